#!/bin/sh
# Sets up the machine, builds, and runs the demo: a generated game folder and
# its layout in demo-workspace/, built into an image by ironloom.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
BIN=${TOLVAR_BUILD_DIR:-build}/bin
WS=demo-workspace
rm -rf "$WS"
mkdir -p "$WS"
"$BIN/make_game_folder" "$WS/Demo Game" --files 40 --folders 6 --max-size 200000 \
  --title "Tolvar Demo" --title-id 4D530004 --layout "$WS/Demo Game.lyt"
echo "== Building $WS/Demo Game.iso from the layout"
"$BIN/ironloom" -order "$WS/Demo Game.lyt" -newlayoutformat "$WS/Demo Game" "$WS/Demo Game.iso" |
  tr '\r' '\n' | grep -v '^\[' | grep -v '^ *$'
echo "== Written"
ls -l "$WS/Demo Game.iso" "$WS/Demo Game.lyt"
