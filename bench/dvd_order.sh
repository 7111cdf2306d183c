#!/bin/sh
# SPDX-License-Identifier: MIT
# unloom's copy order from a DVD: the synthetic game folder is built into an
# image by ironloom, then extracted through an emulated drive that charges
# every seek, in the tables' order and in disc order.
# usage: bench/dvd_order.sh BIN_DIR [SCRATCH] [SEEK_MS] [MB_PER_S]
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
BIN=$(cd "$1" && pwd)
SCRATCH=${2:-/work/bench-scratch}
mkdir -p "$SCRATCH"
SCRATCH=$(cd "$SCRATCH" && pwd)
"$HERE/make_synthetic_folder.sh" "$BIN" "$SCRATCH/md5-game"
"$BIN/ironloom" "$SCRATCH/md5-game" "$SCRATCH/dvd-order.iso" >/dev/null
"$BIN/dvd_order_bench" "$SCRATCH/dvd-order.iso" "$SCRATCH" "${3:-100}" "${4:-16}"
rm -f "$SCRATCH/dvd-order.iso"
