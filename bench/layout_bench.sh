#!/bin/sh
# SPDX-License-Identifier: MIT
# Opening, checking and verifying a 100,000-entry layout in the desktop
# program's logic, against a matching game folder.
#   bench/layout_bench.sh BUILD_DIR [WORKDIR] [ROUNDS]
# The folder (about 100,000 small files) is generated once into WORKDIR and
# reused; the driver prints the median of each step over ROUNDS rounds.
set -eu
build=${1:?usage: layout_bench.sh BUILD_DIR [WORKDIR] [ROUNDS]}
work=${2:-${TMPDIR:-/tmp}/tolvar-layout-bench}
rounds=${3:-11}
ninja -C "$build" layout_bench >/dev/null
exec "$build/bin/layout_bench" "$work" --entries 100000 --rounds "$rounds"
