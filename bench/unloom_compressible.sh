#!/bin/sh
# SPDX-License-Identifier: MIT
# unloom from a CSO and a CCI image of compressible data (text and a file of
# zeros, about 1 GB) against unloom from the XDVDFS image they were made
# from, with the interleaved, primed protocol (bench/lib/primed_rounds.py).
# One line per comparison: work | this project | peer or limit | paired
# median ratio | rounds.
# usage: bench/unloom_compressible.sh [SCRATCH_DIR] [BIN_DIR] [ROUNDS]
# Scratch data (about 4 GB at peak) goes under SCRATCH_DIR, outside the repo.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
SCRATCH=${1:-/work/bench-scratch}
BIN=$(cd "${2:-$HERE/../build/bin}" && pwd)
ROUNDS=${3:-7}
mkdir -p "$SCRATCH"
SCRATCH=$(cd "$SCRATCH" && pwd)
FOLDER=$SCRATCH/compressible
WORK=$SCRATCH/unloom-compressible-bench
mkdir -p "$WORK"

if [ ! -f "$FOLDER/default.xbe" ]; then
  "$BIN/make_game_folder" "$FOLDER.tmp" --files 200 --folders 20 --min-size 1024 \
    --max-size 65536 --seed 5 > /dev/null
  # Lines of words from a small vocabulary: LZ4 keeps about 60% of a block.
  python3 - "$FOLDER.tmp" <<'PY'
import os
import random
import sys

folder = sys.argv[1]
random.seed(11)
letters = "abcdefghijklmnopqrstuvwxyz"
words = ["".join(random.choice(letters) for _ in range(random.randint(2, 9)))
         for _ in range(2000)]
os.makedirs(os.path.join(folder, "text"), exist_ok=True)
for i, mib in enumerate([100, 150, 350]):
    with open(os.path.join(folder, "text", f"script{i + 1}.txt"), "w") as f:
        written = 0
        while written < mib << 20:
            line = " ".join(random.choices(words, k=12)) + f" {written % 99991}\n"
            f.write(line)
            written += len(line)
with open(os.path.join(folder, "zeros.bin"), "wb") as f:
    block = bytes(1 << 20)
    for _ in range(400):
        f.write(block)
PY
  mv "$FOLDER.tmp" "$FOLDER"
fi
for kind in iso cso cci; do
  "$BIN/ironloom" "$FOLDER" "$WORK/compressible.$kind" > /dev/null
done
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$HERE/lib" "$BIN" "$WORK" "$FOLDER" "$ROUNDS" "$LOAD_BEFORE" <<'PY'
import os
import statistics
import subprocess
import sys

lib, binary, work, folder, rounds, load_before = sys.argv[1:]
sys.path.insert(0, lib)
from primed_rounds import Command, run_rounds  # noqa: E402

unloom = os.path.join(binary, "unloom")
commands = {
    kind: Command(f"unloom from .{kind}",
                  f"'{unloom}' -quiet '{work}/compressible.{kind}' -o '{work}/out-{kind}'"
                  " > /dev/null 2>&1",
                  prepare=f"rm -rf '{work}/out-{kind}'")
    for kind in ("iso", "cso", "cci")
}
run_rounds(list(commands.values()), int(rounds), work)
for kind in ("cso", "cci"):
    subprocess.run(["diff", "-r", folder, os.path.join(work, f"out-{kind}")], check=True)
with open("/proc/loadavg") as f:
    load_after = " ".join(f.read().split()[:3])
iso = commands["iso"].times
for kind in ("cso", "cci"):
    ratio = statistics.median(t / b for t, b in zip(commands[kind].times, iso))
    print(f"unloom of compressible data | from .{kind} | from .iso (limit 1.5x) | "
          f"{ratio:.2f}x | {rounds}")
print(f"(load {load_before} before, {load_after} after; outputs match the folder)")
PY
rm -rf "$WORK"
