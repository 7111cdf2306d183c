#!/bin/sh
# SPDX-License-Identifier: MIT
# Size of a CSO and a CCI image against the XDVDFS image of the same folder,
# at the default level, for the synthetic folder (pseudo-random data), a
# 4 GB folder that is mostly zeros (sparse files) and a compressible one.
# One line per comparison: work | this project | peer or limit | ratio | runs.
# usage: bench/container_sizes.sh [SCRATCH_DIR] [BIN_DIR]
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
SCRATCH=${1:-/work/bench-scratch}
BIN=$(cd "${2:-$HERE/../build/bin}" && pwd)
mkdir -p "$SCRATCH"
SCRATCH=$(cd "$SCRATCH" && pwd)
WORK=$SCRATCH/container-sizes
mkdir -p "$WORK"
"$HERE/make_synthetic_folder.sh" "$BIN" "$SCRATCH/synthetic"
"$HERE/make_sparse_folder.sh" "$SCRATCH/sparse"
"$HERE/make_compressible_folder.py" "$SCRATCH/compressible"
for name in synthetic sparse compressible; do
  "$BIN/ironloom" "$SCRATCH/$name" "$WORK/$name.iso" > /dev/null
  iso=$(stat -c %s "$WORK/$name.iso")
  for format in cso cci; do
    "$BIN/ironloom" "$SCRATCH/$name" "$WORK/$name.$format" > /dev/null
    size=$(stat -c %s "$WORK/$name.$format")
    echo "$format size, $name folder, default level | $size bytes | XDVDFS $iso bytes |" \
      "$(awk "BEGIN { printf \"%.4f\", $size / $iso }") | 1"
    rm -f "$WORK/$name.$format"
  done
  rm -f "$WORK/$name.iso"
done
