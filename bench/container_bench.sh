#!/bin/sh
# SPDX-License-Identifier: MIT
# The container writer's speed and size by LZ4 HC level and by workers
# (bench/container_bench.cpp), on the synthetic folder's image and on an
# image of shared libraries, whose content compresses as executables do (the
# synthetic folder's files are pseudo-random and stay raw at every level),
# and on a folder of text and records that compresses about 2x
# (make_compressible_folder.py). Then the builder's whole compressed path,
# one worker against two, one line per image.
# usage: bench/container_bench.sh [SCRATCH_DIR] [BIN_DIR] [BENCH_BIN_DIR] [SAMPLE_MIB] [ROUNDS]
# BIN_DIR holds ironloom and make_game_folder; BENCH_BIN_DIR container_bench.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
SCRATCH=${1:-/work/bench-scratch}
BIN=$(cd "${2:-$HERE/../build/bin}" && pwd)
BENCH_BIN=$(cd "${3:-$HERE/../build/bin}" && pwd)
SAMPLE=${4:-128}
ROUNDS=${5:-3}
mkdir -p "$SCRATCH"
SCRATCH=$(cd "$SCRATCH" && pwd)
FOLDER=$SCRATCH/synthetic
WORK=$SCRATCH/container-bench
mkdir -p "$WORK"

"$HERE/make_synthetic_folder.sh" "$BIN" "$FOLDER"
[ -f "$WORK/synthetic.iso" ] || "$BIN/ironloom" "$FOLDER" "$WORK/synthetic.iso" > /dev/null

LIBS=$WORK/libraries
if [ ! -f "$LIBS/default.xbe" ]; then
  mkdir -p "$LIBS/lib"
  cp "$FOLDER/default.xbe" "$LIBS/"
  # About 300 MB of the machine's shared libraries, largest first.
  find /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -name '*.so*' -size +100k -printf '%s %p\n' |
    sort -rn | awk '{ total += $1; if (total > 300000000) exit; print $2 }' |
    while read -r lib; do cp "$lib" "$LIBS/lib/"; done
fi
[ -f "$WORK/libraries.iso" ] || "$BIN/ironloom" "$LIBS" "$WORK/libraries.iso" > /dev/null
"$HERE/make_compressible_folder.py" "$SCRATCH/compressible"
[ -f "$WORK/compressible.iso" ] ||
  "$BIN/ironloom" "$SCRATCH/compressible" "$WORK/compressible.iso" > /dev/null

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
"$BENCH_BIN/container_bench" "$WORK/synthetic.iso" "$WORK/libraries.iso" \
  "$WORK/compressible.iso" --sample-mib "$SAMPLE" --rounds "$ROUNDS" --work "$WORK"
"$BENCH_BIN/container_bench" "$WORK/synthetic.iso" "$WORK/libraries.iso" \
  "$WORK/compressible.iso" --rounds "$((ROUNDS > 7 ? ROUNDS : 7))" --pipeline "$WORK"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
