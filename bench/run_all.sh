#!/bin/sh
# SPDX-License-Identifier: MIT
# Every benchmark, one after the other, with the same protocol (interleaved
# rounds, each timed run primed by writing and deleting a 2 GiB file, ratios
# paired within a round), then one table: work, this project, peer or limit,
# paired median ratio, rounds, and the machine's load during the run.
# usage: bench/run_all.sh [BUILD_DIR] [SCRATCH] [ROUNDS] [BENCHMARK...]
#   BUILD_DIR  a release build (default build); its bench drivers are built first
#   SCRATCH    benchmark data, outside the repository (default /work/bench-scratch)
#   ROUNDS     rounds of every benchmark, at least 7 (default 7)
#   BENCHMARK  run only these (names as in the list below)
# Each benchmark's own output goes to SCRATCH/logs/NAME.log; the table's rows
# to SCRATCH/bench-table.tsv. Run it on a quiet machine: the load column says
# whether it was.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "${1:-$HERE/../build}" && pwd)
SCRATCH=${2:-/work/bench-scratch}
ROUNDS=${3:-7}
[ $# -gt 3 ] && shift 3 || set --
[ "$ROUNDS" -ge 7 ] || { echo "at least 7 rounds, not $ROUNDS" >&2; exit 2; }
mkdir -p "$SCRATCH/logs"
SCRATCH=$(cd "$SCRATCH" && pwd)
BIN=$BUILD/bin

ALL="ironloom ordercreate unloom unloom_compressed md5 download upload xbe_patch layout editor container"
ONLY=${*:-$ALL}
for name in $ONLY; do
  case " $ALL " in *" $name "*) ;; *) echo "no benchmark named $name (one of: $ALL)" >&2; exit 2 ;; esac
done

echo "building the programs and drivers in $BUILD (first time: minutes)"
ninja -C "$BUILD" ironloom unloom make_game_folder tolvarmd5 digest_driver download_driver \
  xbe_patch_driver layout_bench editor_bench container_bench upload_driver > "$SCRATCH/logs/build.log"

export TOLVAR_BENCH_TABLE="$SCRATCH/bench-table.tsv"
: > "$TOLVAR_BENCH_TABLE"

run() {
  name=$1
  shift
  echo "== $name (load $(cut -d' ' -f1 /proc/loadavg)); log: $SCRATCH/logs/$name.log"
  TOLVAR_BENCH_WORK=$name "$@" > "$SCRATCH/logs/$name.log" 2>&1 || {
    echo "$name failed; the end of its log:" >&2
    tail -n 20 "$SCRATCH/logs/$name.log" >&2
    exit 1
  }
}

for name in $ONLY; do
  case $name in
    ironloom) run ironloom python3 "$HERE/ironloom_vs_cat.py" --bin "$BIN" --scratch "$SCRATCH" --rounds "$ROUNDS" ;;
    ordercreate) run ordercreate python3 "$HERE/ordercreate_vs_plain.py" --bin "$BIN" --scratch "$SCRATCH" --rounds "$ROUNDS" ;;
    unloom) run unloom "$HERE/unloom_vs_cp.sh" "$SCRATCH" "$BIN" "$ROUNDS" ;;
    unloom_compressed) run unloom_compressed "$HERE/unloom_compressed.sh" "$SCRATCH" "$BIN" "$ROUNDS" ;;
    md5) run md5 "$HERE/md5_vs_md5sum.sh" "$BIN" "$SCRATCH" "$ROUNDS" ;;
    download) run download "$HERE/download_vs_cp.sh" "$BIN" "$SCRATCH" "$ROUNDS" ;;
    upload) run upload "$HERE/upload_vs_curl.sh" "$BIN" "$SCRATCH" "$ROUNDS" ;;
    xbe_patch) run xbe_patch "$HERE/xbe_patch_vs_cp.sh" "$SCRATCH" "$BIN" "$ROUNDS" ;;
    layout) run layout "$HERE/layout_bench.sh" "$BUILD" "$SCRATCH/layout-bench" "$ROUNDS" ;;
    editor) run editor env QT_QPA_PLATFORM=offscreen "$BIN/editor_bench" "$SCRATCH/editor-bench" --rounds "$ROUNDS" ;;
    container) run container "$HERE/container_bench.sh" "$SCRATCH" "$BIN" "$BIN" 128 "$ROUNDS" ;;
  esac
done

echo
echo "$(nproc) cores; every timed run that writes files primed by writing and deleting a 2 GiB file;"
echo "ratio = median over rounds of (this project / peer), or median / limit."
python3 "$HERE/lib/bench_table.py" "$TOLVAR_BENCH_TABLE"
