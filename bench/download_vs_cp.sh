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
#   ROUNDS   of the small- and large-file timings (default 5)
# The timed copies (downloads and cp -r) land in memory, under /dev/shm when
# it exists: on this machine's disk (ext4 without a journal) making a file
# passes over inodes freed in the last minutes, so creating thousands of files
# there takes 3-5 times longer or not depending on what was deleted before.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
BIN=$(cd "$1" && pwd)
SCRATCH=${2:-/work/bench-scratch}/download
ROUNDS=${3:-5}
if [ -d /dev/shm ]; then TARGET=/dev/shm/tolvar-download-bench.$$; else TARGET=$SCRATCH/pc-timed; fi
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
trap 'kill $EMULATOR 2>/dev/null || true; rm -rf "$TARGET"' EXIT
for _ in $(seq 100); do grep -q READY "$SCRATCH/ready.txt" && break; sleep 0.1; done
PORT=$(sed -n 's/^READY ftp=\([0-9]*\).*/\1/p' "$SCRATCH/ready.txt")
[ -n "$PORT" ] || { echo "the emulator did not start" >&2; cat "$SCRATCH/emulator.log" >&2; exit 1; }

# Each timing starts with nothing left to write back (the disk's flushing of
# what came before would otherwise land in whichever step runs meanwhile) and
# after the primer the other benchmarks use (bench/lib/primed_rounds.py): this
# machine's write-heavy timings swing several times over without it.
settle() {
  sync
  /usr/bin/python3 -c "import sys; sys.path.insert(0, '$HERE/lib'); import primed_rounds; primed_rounds.prime('$SCRATCH')"
}
same() { diff -r "$1" "$2" >/dev/null || { echo "$2 differs from $1" >&2; exit 1; }; }

# Seconds of a driver line ("boost 0.27 s, ...") and of a command.
seconds() { echo "$1" | awk '{print $2}'; }
clock() { START=$(date +%s.%N); "$@"; echo "$(date +%s.%N) - $START" | bc; }
# Median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

cat "$GAMES"/Large/* > /dev/null  # both sides read from the page cache and leave their copy there
: > "$SCRATCH/times.txt"
for ROUND in $(seq "$ROUNDS"); do
  rm -rf "$TARGET"
  mkdir -p "$TARGET"
  settle
  NORMAL=$("$BIN/download_driver" download "$PORT" 'F:\Games\Small' "$TARGET/small-normal" normal)
  settle
  BOOST=$("$BIN/download_driver" download "$PORT" 'F:\Games\Small' "$TARGET/small-boost" boost)
  settle
  CP=$(clock cp -r "$GAMES/Large" "$TARGET/large-cp")
  settle
  LARGE=$("$BIN/download_driver" download "$PORT" 'F:\Games\Large' "$TARGET/large-boost" boost)
  echo "round $ROUND: small normal $(seconds "$NORMAL") s, boost $(seconds "$BOOST") s;" \
       "large cp -r $CP s, boost $(seconds "$LARGE") s"
  echo "$(seconds "$NORMAL") $(seconds "$BOOST") $CP $(seconds "$LARGE")" >> "$SCRATCH/times.txt"
  same "$GAMES/Small" "$TARGET/small-normal"
  same "$GAMES/Small" "$TARGET/small-boost"
  same "$GAMES/Large" "$TARGET/large-boost"
done
rm -rf "$TARGET"
echo "5,000 small files: boost is $(awk '{ print $1 / $2 }' "$SCRATCH/times.txt" | median)x" \
     "faster than normal mode (median of the rounds' ratios)"
echo "4 files of 256 MiB: boost / cp -r = $(awk '{ print $4 / $3 }' "$SCRATCH/times.txt" | median)" \
     "(median of the rounds' ratios)"

echo "MD5 verification of 1.5 GiB (6 files):"
cp -r "$GAMES/Verify" "$SCRATCH/pc/verify"
cat "$SCRATCH/pc/verify"/* > /dev/null
settle
START=$(date +%s.%N)
md5sum "$SCRATCH/pc/verify"/* > /dev/null
MD5SUM=$(echo "$(date +%s.%N) - $START" | bc)
VERIFY=$("$BIN/download_driver" md5 "$PORT" 'F:\Games\Verify' "$SCRATCH/pc/verify" "$BIN" "$SCRATCH/MD5_PC.bin")
echo "  md5sum $MD5SUM s"
echo "  $VERIFY (the comparison is the console hashing its copies)"
awk -v d="$(echo "$VERIFY" | awk '{print $3}')" -v m="$MD5SUM" \
  'BEGIN { printf "  PC side / md5sum = %.2f\n", d / m }'
