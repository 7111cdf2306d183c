#!/bin/sh
# SPDX-License-Identifier: MIT
# tolvarmd5 on every core against md5sum over the same files, the folder in
# the page cache (read once before timing, no primer): hyperfine means and
# the ratio. Also prints the cores and the load, since other work on the
# machine takes cores away from both sides.
# usage: bench/digest_cores.sh BIN_DIR [SCRATCH] [RUNS]
#   BIN_DIR  holds digest_driver and make_game_folder (a build's bin folder)
#   SCRATCH  benchmark data, outside the repository (default /work/bench-scratch)
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
BIN=$(cd "$1" && pwd)
SCRATCH=${2:-/work/bench-scratch}
RUNS=${3:-7}
[ -x "$BIN/digest_driver" ] || { echo "no digest_driver in $BIN" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is needed" >&2; exit 1; }
mkdir -p "$SCRATCH"
SCRATCH=$(cd "$SCRATCH" && pwd)
"$HERE/make_synthetic_folder.sh" "$BIN" "$SCRATCH/md5-game"
cd "$SCRATCH"
find md5-game -type f -print0 | xargs -0 cat >/dev/null
echo "cores: $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine --warmup 1 --runs "$RUNS" -N \
  -n md5sum "sh -c 'find md5-game -type f -print0 | xargs -0 md5sum > /dev/null'" \
  -n tolvarmd5 "'$BIN/digest_driver' digest-cores.bin md5-game"
rm -f digest-cores.bin
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
