#!/bin/sh
# SPDX-License-Identifier: MIT
# unloom of the synthetic image against cp -r of the same folder, with the
# interleaved, primed protocol (bench/lib/primed_rounds.py); then the same for
# an image of about 100,000 entries, with unloom's peak memory.
# usage: bench/unloom_vs_cp.sh [SCRATCH_DIR] [BIN_DIR] [ROUNDS]
# Scratch data (about 5 GB at peak) goes under SCRATCH_DIR, outside the repo.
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
import statistics
import subprocess
import sys

lib, binary, scratch, work, image, folder, rounds = sys.argv[1:]
sys.path.insert(0, lib)
from many_entries import make_many_entries  # noqa: E402
from bench_table import add_row  # noqa: E402
from primed_rounds import Command, loads, report, run_rounds  # noqa: E402

unloom = os.path.join(binary, "unloom")
# Each timed run follows the untimed removal of its previous output.
out_cp = os.path.join(work, "cp-out")
out_unloom = os.path.join(work, "unloom-out")


def unloom_against_cp(source, image_file, options, name):
    commands = [
        Command("cp -r", f"cp -r '{source}' '{out_cp}'", prepare=f"rm -rf '{out_cp}'"),
        Command("unloom", f"'{unloom}' {options} '{image_file}' -o '{out_unloom}' > /dev/null 2>&1",
                prepare=f"rm -rf '{out_unloom}'"),
    ]
    run_rounds(commands, int(rounds), work)
    report(commands, baseline="cp -r", work=name)
    return commands


unloom_against_cp(folder, image, "", "unloom, 1.5 GB")
# The timed runs must have produced the folder itself.
subprocess.run(["diff", "-r", folder, out_unloom], check=True)
print("unloom output matches the folder")
subprocess.run(["rm", "-rf", out_cp, out_unloom], check=True)

many = make_many_entries(scratch)
many_iso = os.path.join(work, "many.iso")
subprocess.run([os.path.join(binary, "ironloom"), many, many_iso], check=True,
               stdout=subprocess.DEVNULL)
commands = unloom_against_cp(many, many_iso, "-quiet", "unloom, 100k entries")
rss_mib = max(commands[1].peak_rss_kb) / 1024
add_row("unloom, 100k entries", "unloom peak RSS", rss_mib, "limit", 32, rss_mib / 32,
        int(rounds), statistics.mean(loads), unit="MiB")
subprocess.run(["rm", "-rf", out_cp, out_unloom, many_iso], check=True)
PY
rm -rf "$WORK"
