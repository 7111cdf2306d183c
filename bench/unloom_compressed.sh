#!/bin/sh
# SPDX-License-Identifier: MIT
# unloom from a CSO and a CCI image against unloom from the XDVDFS image they
# were made from, on the synthetic folder, with the interleaved, primed
# protocol (bench/lib/primed_rounds.py); and the sizes of both against the
# XDVDFS image, with the time ironloom takes to write each (one run, for
# orientation only).
# usage: bench/unloom_compressed.sh [SCRATCH_DIR] [BIN_DIR] [ROUNDS]
# Scratch data (about 6 GB at peak) goes under SCRATCH_DIR, outside the repo.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
SCRATCH=${1:-/work/bench-scratch}
BIN=$(cd "${2:-$HERE/../build/bin}" && pwd)
ROUNDS=${3:-5}
mkdir -p "$SCRATCH"
SCRATCH=$(cd "$SCRATCH" && pwd)
FOLDER=$SCRATCH/synthetic
WORK=$SCRATCH/unloom-compressed-bench
mkdir -p "$WORK"

"$HERE/make_synthetic_folder.sh" "$BIN" "$FOLDER"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$HERE/lib" "$BIN" "$WORK" "$FOLDER" "$ROUNDS" <<'PY'
import os
import subprocess
import sys

lib, binary, work, folder, rounds = sys.argv[1:]
sys.path.insert(0, lib)
from primed_rounds import Command, report, run_rounds, timed  # noqa: E402

ironloom = os.path.join(binary, "ironloom")
unloom = os.path.join(binary, "unloom")
images = {kind: os.path.join(work, f"synthetic.{kind}") for kind in ("iso", "cso", "cci")}
for kind, image in images.items():
    elapsed, _ = timed(f"'{ironloom}' '{folder}' '{image}' > /dev/null")
    print(f"ironloom to .{kind}: {elapsed:.1f} s (one run)", flush=True)

commands = [
    Command(f"unloom from .{kind}",
            f"'{unloom}' -quiet '{image}' -o '{work}/out-{kind}' > /dev/null 2>&1",
            prepare=f"rm -rf '{work}/out-{kind}'")
    for kind, image in images.items()
]
run_rounds(commands, int(rounds), work)
report(commands, baseline="unloom from .iso")
for kind in ("cso", "cci"):
    subprocess.run(["diff", "-r", folder, os.path.join(work, f"out-{kind}")], check=True)
print("every output matches the folder")

iso_bytes = os.path.getsize(images["iso"])
print()
print(f"{'image':<10}{'bytes':>16}{'of the .iso':>14}")
for kind, image in images.items():
    size = os.path.getsize(image)
    print(f".{kind:<9}{size:>16,}{size / iso_bytes:>13.1%}")
PY
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -rf "$WORK"
