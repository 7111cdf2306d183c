#!/bin/sh
# SPDX-License-Identifier: MIT
# The download engine against the console emulator over loopback: a 5,000-file
# game folder in normal and boost mode, a folder of a few large files in boost
# mode against a local `cp -r`, and the MD5 verification of a 1.5 GB folder,
# whose PC side (the digest through libtolvarmd5) is set against `md5sum` over
# the same files and whose comparison (the console hashing) is shown apart.
# usage: bench/download_vs_cp.sh BIN_DIR [SCRATCH] [ROUNDS]
#   BIN_DIR  holds download_driver and libtolvarmd5.so (a build's bin folder)
#   SCRATCH  benchmark data, outside the repository (default /work/bench-scratch)
#   ROUNDS   of the small- and large-file timings (default 7)
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
BIN=$(cd "$1" && pwd)
SCRATCH=${2:-/work/bench-scratch}/download
ROUNDS=${3:-7}
TARGET=/dev/shm/tolvar-download-bench.$$
[ -x "$BIN/download_driver" ] || { echo "no download_driver in $BIN" >&2; exit 1; }
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH/drives/C" "$SCRATCH/drives/F/Games" "$SCRATCH/drives/Z" "$SCRATCH/pc"
GAMES="$SCRATCH/drives/F/Games"

/usr/bin/python3 - "$GAMES" <<'PY'
import os, random, sys
games = sys.argv[1]
rng = random.Random(21)
small = os.path.join(games, "Small")
for i in range(5000):
    folder = os.path.join(small, "d%02d" % (i % 50))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%04d.bin" % i), "wb") as f:
        f.write(os.urandom(rng.randint(1024, 8192)))
def big(folder, count, mib):
    os.makedirs(folder, exist_ok=True)
    block = os.urandom(1 << 20)
    for i in range(count):
        with open(os.path.join(folder, "part%d.dat" % i), "wb") as f:
            for _ in range(mib):
                f.write(block)
big(os.path.join(games, "Large"), 4, 256)
big(os.path.join(games, "Verify"), 6, 256)
PY

/usr/bin/python3 "$HERE/../tools/console_emulator/console_emulator.py" --root "$SCRATCH/drives" \
    > "$SCRATCH/ready.txt" 2> "$SCRATCH/emulator.log" &
EMULATOR=$!
trap 'kill $EMULATOR 2>/dev/null || true; rm -rf "$TARGET" "$SCRATCH/pc-timed"' EXIT
for _ in $(seq 100); do grep -q READY "$SCRATCH/ready.txt" && break; sleep 0.1; done
PORT=$(sed -n 's/^READY ftp=\([0-9]*\).*/\1/p' "$SCRATCH/ready.txt")
[ -n "$PORT" ] || { echo "the emulator did not start" >&2; cat "$SCRATCH/emulator.log" >&2; exit 1; }

# Interleaved, primed rounds (bench/lib/primed_rounds.py), ratios paired
# within a round. The copies land on this machine's disk, as a user's would;
# the same pair into tmpfs stands beside it, labelled, where /dev/shm exists.
# Each timing is the whole driver run: log-in, the folder info, the
# transfer and every file under its name.
same() { diff -r "$1" "$2" >/dev/null || { echo "$2 differs from $1" >&2; exit 1; }; }
cat "$GAMES"/Large/* > /dev/null  # both sides read from the page cache
DISK=$SCRATCH/pc-timed
SHM=
[ -d /dev/shm ] && SHM=$TARGET
/usr/bin/python3 - "$HERE/lib" "$BIN" "$SCRATCH" "$ROUNDS" "$PORT" "$GAMES" "$DISK" "$SHM" <<'PY'
import os
import sys

lib, binary, scratch, rounds, port, games, disk, shm = sys.argv[1:]
sys.path.insert(0, lib)
from primed_rounds import Command, report, run_rounds  # noqa: E402

driver = os.path.join(binary, "download_driver")


def download(name, folder, target, mode):
    return Command(name, f"'{driver}' download {port} 'F:\\Games\\{folder}' '{target}' {mode}",
                   prepare=f"rm -rf '{target}' && sync")


def copy(name, target):
    return Command(name, f"cp -r '{games}/Large' '{target}'", prepare=f"rm -rf '{target}' && sync")


os.makedirs(disk, exist_ok=True)
small = [download("small normal", "Small", f"{disk}/small-normal", "normal"),
         download("small boost", "Small", f"{disk}/small-boost", "boost")]
large = [copy("cp -r to disk", f"{disk}/large-cp"),
         download("boost to disk", "Large", f"{disk}/large-boost", "boost")]
memory = []
if shm:
    os.makedirs(shm, exist_ok=True)
    memory = [copy("cp -r to tmpfs", f"{shm}/large-cp"),
              download("boost to tmpfs", "Large", f"{shm}/large-boost", "boost")]
run_rounds(small + large + memory, int(rounds), scratch)
print("\n5,000 small files, per-file FTP against boost (ratio = how many times faster boost is):")
report(small, baseline="small boost")
print("\n4 files of 256 MiB to disk (the main figure):")
report(large, baseline="cp -r to disk")
if memory:
    print("\n4 files of 256 MiB into tmpfs (beside it):")
    report(memory, baseline="cp -r to tmpfs")
PY
same "$GAMES/Small" "$DISK/small-normal"
same "$GAMES/Small" "$DISK/small-boost"
same "$GAMES/Large" "$DISK/large-boost"
same "$GAMES/Large" "$DISK/large-cp"
rm -rf "$DISK"
if [ -n "$SHM" ]; then
  same "$GAMES/Large" "$SHM/large-boost"
  rm -rf "$SHM"
fi
echo

# The MD5 verification in rounds: md5sum over the files, then the whole
# verification, whose PC side (the digest) is the figure set against it; each
# run starts after a sync and the primer, reading from the disk.
echo "MD5 verification of 1.5 GiB (6 files):"
cp -r "$GAMES/Verify" "$SCRATCH/pc/verify"
/usr/bin/python3 - "$HERE/lib" "$BIN" "$SCRATCH" "$ROUNDS" "$PORT" <<'PY'
import os
import statistics
import subprocess
import sys
import time

lib, binary, scratch, rounds, port = sys.argv[1:]
sys.path.insert(0, lib)
from bench_table import add_row  # noqa: E402
from primed_rounds import prime  # noqa: E402

verify = os.path.join(scratch, "pc", "verify")
files = sorted(os.path.join(verify, n) for n in os.listdir(verify))
driver = os.path.join(binary, "download_driver")
digest = os.path.join(scratch, "MD5_PC.bin")
pc, md5sum, loads = [], [], []
for r in range(int(rounds)):
    loads.append(os.getloadavg()[0])
    subprocess.run(["sync"], check=True)
    prime(scratch)
    start = time.monotonic()
    subprocess.run(["md5sum", *files], check=True, stdout=subprocess.DEVNULL)
    md5sum.append(time.monotonic() - start)
    subprocess.run(["sync"], check=True)
    prime(scratch)
    out = subprocess.run([driver, "md5", port, "F:\\Games\\Verify", verify, binary, digest],
                         check=True, capture_output=True, text=True).stdout.strip()
    pc.append(float(out.split()[2]))
    print(f"round {r + 1}/{rounds}: md5sum {md5sum[-1]:.2f} s; {out}", flush=True)
ratio = statistics.median(p / m for p, m in zip(pc, md5sum))
print(f"  PC side / md5sum, paired median: {ratio:.2f}x (the comparison is the console "
      f"hashing its copies)")
work = os.environ.get("TOLVAR_BENCH_WORK", "download")
add_row(work, "MD5 verification, PC side", statistics.median(pc), "md5sum",
        statistics.median(md5sum), ratio, len(pc), statistics.mean(loads))
PY
