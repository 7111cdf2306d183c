#!/bin/sh
# SPDX-License-Identifier: MIT
# unloom of the synthetic image against cp -r of the same folder, with the
# interleaved, primed protocol (bench/lib/primed_rounds.py); then unloom's
# peak memory over an image of about 100,000 entries.
# usage: bench/unloom_vs_cp.sh [SCRATCH_DIR] [BIN_DIR] [ROUNDS]
# Scratch data (about 3 GB per round at peak) goes under SCRATCH_DIR, outside the repo.
# Leave a few minutes between runs: the clean-up at the end frees thousands
# of inodes, which slows making files for a while (see below).
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
SCRATCH=${1:-/work/bench-scratch}
BIN=$(cd "${2:-$HERE/../build/bin}" && pwd)
ROUNDS=${3:-11}
mkdir -p "$SCRATCH"
SCRATCH=$(cd "$SCRATCH" && pwd)
FOLDER=$SCRATCH/synthetic
# This benchmark's own files (image, outputs, primer) stay apart from others'.
WORK=$SCRATCH/unloom-bench
mkdir -p "$WORK"
IMAGE=$WORK/synthetic.iso

"$HERE/make_synthetic_folder.sh" "$BIN" "$FOLDER"
echo "building $IMAGE (untimed)"
"$BIN/ironloom" "$FOLDER" "$IMAGE" > /dev/null

python3 - "$HERE/lib" "$BIN" "$SCRATCH" "$WORK" "$IMAGE" "$FOLDER" "$ROUNDS" <<'PY'
import os
import subprocess
import sys

lib, binary, scratch, work, image, folder, rounds = sys.argv[1:]
sys.path.insert(0, lib)
from many_entries import make_many_entries  # noqa: E402
from primed_rounds import Command, report, run_rounds, timed  # noqa: E402

unloom = os.path.join(binary, "unloom")
# Each round writes new folders and nothing is deleted until the end: this
# file system (ext4 without a journal) passes over inodes freed in the last
# minute whenever it makes a file, so removing the last round's thousands of
# files would charge both sides for the clean-up. About 3 GB per round.
out_cp = os.path.join(work, "cp-out-{round}")
out_unloom = os.path.join(work, "unloom-out-{round}")
commands = [
    Command("cp -r", f"cp -r '{folder}' '{out_cp}'"),
    Command("unloom", f"'{unloom}' '{image}' -o '{out_unloom}' > /dev/null 2>&1"),
]
run_rounds(commands, int(rounds), work)
report(commands, baseline="cp -r")
# The timed runs must have produced the folder itself.
subprocess.run(["diff", "-r", folder, out_unloom.replace("{round}", "0")], check=True)
print("unloom output matches the folder")
for r in range(int(rounds)):
    subprocess.run(["rm", "-rf", out_cp.replace("{round}", str(r)),
                    out_unloom.replace("{round}", str(r))], check=True)

many = make_many_entries(scratch)
many_iso = os.path.join(work, "many.iso")
many_out = os.path.join(work, "many-out")
subprocess.run([os.path.join(binary, "ironloom"), many, many_iso], check=True,
               stdout=subprocess.DEVNULL)
subprocess.run(["rm", "-rf", many_out], check=True)
elapsed, rss = timed(f"'{unloom}' -quiet '{many_iso}' -o '{many_out}' > /dev/null")
print(f"100k entries: {elapsed:.2f} s, peak RSS {rss / 1024:.1f} MiB")
subprocess.run(["rm", "-rf", many_out, many_iso], check=True)
PY
rm -rf "$WORK"
