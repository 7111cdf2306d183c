#!/bin/sh
# SPDX-License-Identifier: MIT
# The installed desktop entry describes the window the installed program
# opens: TryExec names the program and StartupWMClass is the window's
# WM_CLASS class, by which a desktop matches window and launcher. Runs the
# program on a virtual X screen.
# usage: desktop_identity_test.sh <cmake> <build dir> <source dir>
set -eu
CMAKE=$1
BUILD=$2
SOURCE=$3
. "$SOURCE/tests/packaging/common.sh"

if [ -z "${TOLVAR_ON_VIRTUAL_SCREEN:-}" ]; then
  exec env TOLVAR_ON_VIRTUAL_SCREEN=1 xvfb-run -a -s "-screen 0 1280x1024x24" sh "$0" "$@"
fi

"$CMAKE" --install "$BUILD" --prefix "$WORK/prefix" --component tolvar > "$WORK/install.log" ||
  fail "cmake --install: $(cat "$WORK/install.log")"
P=$WORK/prefix
entry=$P/share/applications/tolvargui.desktop
key() {
  sed -n "s/^$1=//p" "$entry"
}
[ "$(key TryExec)" = TolvarGUI ] || fail "TryExec is '$(key TryExec)', not the program"
[ -x "$P/bin/$(key TryExec)" ] || fail "TryExec names no installed program"

start_desktop_program "$P/bin/TolvarGUI" xcb
tries=0
window=
until [ -n "$window" ]; do
  kill -0 "$GUI_PID" 2>/dev/null || fail "TolvarGUI ended: $(cat "$WORK/gui.log")"
  tries=$((tries + 1))
  [ "$tries" -lt 300 ] || fail "TolvarGUI showed no window"
  sleep 0.1
  window=$(xdotool search --onlyvisible --pid "$GUI_PID" 2>/dev/null | head -n 1) || true
done
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= ".*", "\(.*\)"$/\1/p')
echo "window class: $class; StartupWMClass: $(key StartupWMClass)"
[ -n "$class" ] && [ "$class" = "$(key StartupWMClass)" ] ||
  fail "the window's class '$class' is not the entry's StartupWMClass '$(key StartupWMClass)'"
echo "the window matches its desktop entry"
