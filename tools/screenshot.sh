#!/bin/sh
# SPDX-License-Identifier: MIT
# Starts TolvarGUI on a virtual X screen at 96 dpi, waits for its main window
# and writes a PNG of the whole screen.
#
#   tools/screenshot.sh [options] [-- TolvarGUI arguments...]
#     --out FILE        the PNG to write (default: screenshot.png)
#     --config FILE     configuration to run with (default: the shipped one)
#     --bin DIR         folder holding the built TolvarGUI (default: build/bin,
#                       or $TOLVAR_BUILD_DIR/bin)
#     --size WxH        screen size (default 1024x700)
#     --settle SECONDS  wait after the window appears (default 1)
#     --xdotool "ARGS"  run "xdotool ARGS" before the picture (repeatable),
#                       for example --xdotool "key alt+f"
#     --windows TEST[:FILTER]
#                       instead, the windows a window test draws, one PNG each,
#                       into the folder --out names (default: screenshots/):
#                       for the upload windows (options, checks, progress,
#                       failures) --windows gui_uploadwindow_tests:UploadFlow*:UploadCheck*
#
# The program runs from a copy in a temporary folder, with the configuration
# beside it and its own lock folder, so a running TolvarGUI and the user's
# settings are never touched.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)

OUT=screenshot.png
CONFIG=""
BIN=${TOLVAR_BUILD_DIR:-build}/bin
SIZE=1024x700
SETTLE=1
ACTIONS=""
WINDOWS=""
while [ $# -gt 0 ]; do
  case "$1" in
    --out) OUT=$2; shift 2 ;;
    --config) CONFIG=$2; shift 2 ;;
    --bin) BIN=$2; shift 2 ;;
    --size) SIZE=$2; shift 2 ;;
    --settle) SETTLE=$2; shift 2 ;;
    --xdotool) ACTIONS="$ACTIONS
xdotool $2; sleep 0.6"; shift 2 ;;
    --windows) WINDOWS=$2; shift 2 ;;
    --) shift; break ;;
    -h|--help) sed -n '2,22p' "$0"; exit 0 ;;
    *) echo "screenshot.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

if [ -n "$WINDOWS" ]; then
  # Window tests draw on Qt's offscreen platform; each picture is the window
  # as it drew itself at that step.
  TESTS=${TOLVAR_BUILD_DIR:-build}/tests
  TEST=${WINDOWS%%:*}
  FILTER=*
  case "$WINDOWS" in *:*) FILTER=${WINDOWS#*:} ;; esac
  [ -x "$TESTS/$TEST" ] || { echo "screenshot.sh: no $TEST in $TESTS (build it first)" >&2; exit 1; }
  [ "$OUT" = screenshot.png ] && OUT=screenshots
  mkdir -p "$OUT"
  OUT=$(cd "$OUT" && pwd)
  TOLVAR_SCREENSHOT_DIR="$OUT" TOLVAR_BIN_DIR="$(cd "$BIN" && pwd)" \
    "$TESTS/$TEST" --gtest_filter="$FILTER" > "$OUT/$TEST.log" 2>&1 ||
    { echo "screenshot.sh: $TEST failed; see $OUT/$TEST.log" >&2; exit 1; }
  ls "$OUT"/*.png
  exit 0
fi

[ -x "$BIN/TolvarGUI" ] || { echo "screenshot.sh: no TolvarGUI in $BIN (build it first)" >&2; exit 1; }
case "$OUT" in /*) ;; *) OUT="$ROOT/$OUT" ;; esac

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tolvar-shot-XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
cp "$BIN/TolvarGUI" "$WORK/"
for companion in ironloom unloom libtolvarmd5.so "TolvarGUI Getting Started.html" \
                 "TolvarGUI Help.html" "TolvarGUI OPT Start-Up First.ini" \
                 "TolvarGUI OPT Demo Remover.ini"; do
  [ -e "$BIN/$companion" ] && ln -s "$(cd "$BIN" && pwd)/$companion" "$WORK/$companion"
done
if [ -n "$CONFIG" ]; then
  cp "$CONFIG" "$WORK/TolvarGUI.xml"
else
  cmake -DSOURCE="$ROOT/gui/core/TolvarGUI.xml" -DTARGET="$WORK/TolvarGUI.xml" \
    -P "$ROOT/gui/core/InstallConfigIfMissing.cmake"
fi
mkdir -m 700 "$WORK/run"

# The arguments, each quoted for the inner shell.
ARGS=""
for a in "$@"; do
  ARGS="$ARGS '$(printf '%s' "$a" | sed "s/'/'\\\\''/g")'"
done

cat > "$WORK/inner.sh" <<INNER
#!/bin/sh
set -u
export XDG_RUNTIME_DIR="$WORK/run"
unset QT_QPA_PLATFORM
"$WORK/TolvarGUI" $ARGS > "$WORK/program.log" 2>&1 &
PROGRAM=\$!
if ! timeout 20 xdotool search --sync --onlyvisible --name '^TolvarGUI v1\.2\.0\$' > /dev/null; then
  echo "screenshot.sh: the main window did not appear" >&2
  cat "$WORK/program.log" >&2
  kill \$PROGRAM 2> /dev/null
  exit 1
fi
sleep $SETTLE
$ACTIONS
import -window root "$OUT"
kill \$PROGRAM 2> /dev/null
wait \$PROGRAM 2> /dev/null
exit 0
INNER
chmod +x "$WORK/inner.sh"

xvfb-run -a -s "-screen 0 ${SIZE}x24 -dpi 96 -nolisten tcp" "$WORK/inner.sh"
echo "$OUT"
