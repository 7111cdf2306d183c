#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up the machine, builds, and runs the demo in demo-workspace/: a
# generated game folder and its layout, an image built from them by ironloom,
# and TolvarGUI started on that layout from its own copy in the workspace,
# with its own configuration (the user's settings are never touched).
# Without a display the window is pictured on a virtual screen instead.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
BUILD_DIR=${TOLVAR_BUILD_DIR:-build}
BIN=$BUILD_DIR/bin
# Only what the demo runs: no tests, no benchmarks.
TARGETS="ironloom unloom tolvarmd5 TolvarGUI make_game_folder tolvar_gui_help_pages
  tolvar_gui_custom_scripts"
echo "== Building the demo's programs into $BUILD_DIR/ (ironloom, unloom, libtolvarmd5,"
echo "   TolvarGUI, the game folder maker). The first build takes several minutes;"
echo "   the line [done/total] shows how far it is. Later runs take seconds."
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$BUILD_DIR.configure.log" 2>&1 ||
    { cat "$BUILD_DIR.configure.log" >&2; exit 1; }
  rm -f "$BUILD_DIR.configure.log"
fi
# shellcheck disable=SC2086
NINJA_STATUS="[%f/%t] " cmake --build "$BUILD_DIR" -j "$(nproc)" --target $TARGETS
WS=demo-workspace
rm -rf "$WS"
mkdir -p "$WS/program"
WS_ABS=$(cd "$WS" && pwd)

"$BIN/make_game_folder" "$WS/Demo Game" --files 40 --folders 6 --max-size 200000 \
  --title "Tolvar Demo" --title-id 4D530004 --layout "$WS/Demo Game.lyt"
echo "== Building $WS/Demo Game.iso from the layout"
"$BIN/ironloom" -order "$WS/Demo Game.lyt" -newlayoutformat "$WS/Demo Game" "$WS/Demo Game.iso" |
  tr '\r' '\n' | grep -v '^\[' | grep -v '^ *$'
echo "== Written"
ls -l "$WS/Demo Game.iso" "$WS/Demo Game.lyt"

# The program with its companions and a configuration of its own whose
# remembered folders point into the workspace.
for f in TolvarGUI ironloom unloom libtolvarmd5.so libtolvarmd5.so.1 "TolvarGUI Getting Started.html" \
         "TolvarGUI Help.html" "TolvarGUI OPT Start-Up First.ini" "TolvarGUI OPT Demo Remover.ini"; do
  [ -e "$BIN/$f" ] && cp "$BIN/$f" "$WS/program/"
done
# The game folder menu offers the game folders beside the remembered one.
FOLDERS="<folders><previousgamefolder>$WS_ABS/Demo Game</previousgamefolder>"
for key in previouslayoutfolder previousisofolder previousextractfolder; do
  FOLDERS="$FOLDERS<$key>$WS_ABS</$key>"
done
FOLDERS="$FOLDERS</folders>"
sed "s|<folders/>|$FOLDERS|" gui/core/TolvarGUI.xml > "$WS/program/TolvarGUI.template.xml"
cmake -DSOURCE="$WS/program/TolvarGUI.template.xml" -DTARGET="$WS/program/TolvarGUI.xml" \
  -P gui/core/InstallConfigIfMissing.cmake
rm "$WS/program/TolvarGUI.template.xml"

# The console emulator as the default console: drives with game folders and
# layouts, and the active connection profile pointing at it.
PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
UDP_PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(type=socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 tools/console_emulator/make_console_drives.py "$WS_ABS/xbox-drives" \
  --make-game-folder "$BIN/make_game_folder" --config "$WS/program/TolvarGUI.xml" --port "$PORT" \
  --discovery-port "$UDP_PORT"
/usr/bin/python3 tools/console_emulator/console_emulator.py --root "$WS_ABS/xbox-drives" \
  --port "$PORT" --udp-port "$UDP_PORT" --event-log "$WS_ABS/console-events.log" \
  > "$WS_ABS/console.out" 2>&1 &
CONSOLE=$!
trap 'kill $CONSOLE 2>/dev/null || true' EXIT INT TERM
echo "== Emulated console on 127.0.0.1:$PORT (profile 'Emulated Xbox', log-in xbox/xbox;"
echo "   discovery on UDP $UDP_PORT; launches and shutdowns land in $WS/console-events.log)"
echo "   Its drives take uploads: Upload... in the Xbox explorer or Upload Game... in the"
echo "   game list sends $WS/Demo Game (or its image) to F:\\Games on the console."

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # A runtime folder of its own holds the demo's instance lock, so a
  # TolvarGUI the user already runs cannot take the demo's layout over. The
  # desktop's Wayland socket stays where it is.
  if [ -n "${WAYLAND_DISPLAY:-}" ] && [ "${WAYLAND_DISPLAY#/}" = "$WAYLAND_DISPLAY" ]; then
    WAYLAND_DISPLAY=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$WAYLAND_DISPLAY
    export WAYLAND_DISPLAY
  fi
  mkdir -p "$WS_ABS/runtime"
  chmod 700 "$WS_ABS/runtime"
  echo "== Starting $WS/program/TolvarGUI with $WS/Demo Game.lyt"
  echo "   Make ISO: the game folder and the layout are chosen; the image button"
  echo "   proposes \"Demo Game.iso\" in $WS/ (or name a .cso or .cci image)."
  status=0
  XDG_RUNTIME_DIR="$WS_ABS/runtime" "$WS/program/TolvarGUI" --game-folder "$WS_ABS/Demo Game" \
    "$WS_ABS/Demo Game.lyt" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "== TolvarGUI could not start or ended with status $status; its messages are above." >&2
    exit "$status"
  fi
else
  echo "== No display: picturing TolvarGUI on a virtual screen"
  tools/screenshot.sh --bin "$WS/program" --config "$WS/program/TolvarGUI.xml" \
    --out "$WS/TolvarGUI.png" -- --game-folder "$WS_ABS/Demo Game" "$WS_ABS/Demo Game.lyt"
fi
