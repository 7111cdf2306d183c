#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command on a virtual X screen (96 dpi) with a window manager that
# frames windows, as a desktop does: title bars, and frame sizes the program
# learns only after its windows are up. Window places are tested this way;
# offscreen, a window's frame is known at once.
#
#   tools/with_window_manager.sh COMMAND [ARGS...]
#
# The command runs with QT_QPA_PLATFORM=xcb (a program that sets another
# platform itself takes "-platform xcb"); its exit status is returned.
set -eu
command -v openbox > /dev/null || { echo "with_window_manager.sh: openbox is not installed" >&2; exit 1; }
command -v xvfb-run > /dev/null || { echo "with_window_manager.sh: xvfb-run is not installed" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tolvar-wm-XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
cat > "$WORK/inner.sh" <<INNER
#!/bin/sh
set -u
openbox --sm-disable > "$WORK/wm.log" 2>&1 &
WM=\$!
# The manager is up once it names itself on the root window.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; do
  tries=\$((tries + 1))
  if [ \$tries -gt 100 ]; then
    echo "with_window_manager.sh: the window manager did not start" >&2
    cat "$WORK/wm.log" >&2
    kill \$WM 2> /dev/null
    exit 1
  fi
  sleep 0.1
done
QT_QPA_PLATFORM=xcb "\$@"
status=\$?
kill \$WM 2> /dev/null
wait \$WM 2> /dev/null
exit \$status
INNER
chmod +x "$WORK/inner.sh"
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" "$WORK/inner.sh" "$@"
