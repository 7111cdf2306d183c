# SPDX-License-Identifier: MIT
# Shared steps of the install and package tests. Sourced; sets WORK.
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tolvar-install-XXXXXX")
GUI_PID=
cleanup() {
  [ -z "$GUI_PID" ] || kill "$GUI_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# ironloom -h and unloom -h print their usage and succeed.
check_command_line_programs() {
  "$1/ironloom" -h > "$WORK/ironloom.txt" 2>&1 || fail "ironloom -h exits with $?"
  grep -q "USAGE: ironloom" "$WORK/ironloom.txt" || fail "ironloom -h: $(cat "$WORK/ironloom.txt")"
  "$1/unloom" -h > "$WORK/unloom.txt" 2>&1 || fail "unloom -h exits with $?"
  grep -q "^unloom \[Options\]" "$WORK/unloom.txt" || fail "unloom -h: $(cat "$WORK/unloom.txt")"
}

# A C program built against the installed header and library writes the
# digest file of a one-file folder: MD5, length byte, "\hello.txt".
# usage: check_digest_program <compiler flags> <library folder>
check_digest_program() {
  mkdir -p "$WORK/game"
  printf 'abc' > "$WORK/game/hello.txt"
  cat > "$WORK/digest.c" <<'CODE'
#include <stdio.h>
#include <tolvarmd5.h>
int main(int argc, char** argv) {
  (void)argc;
  int32_t result = CreateMD5FromPath(argv[1], argv[2], NULL);
  printf("%d\n", (int)result);
  return result == kDigestOk ? 0 : 1;
}
CODE
  # shellcheck disable=SC2086
  cc -std=c99 -Wall -Werror -o "$WORK/digest" "$WORK/digest.c" $1 || fail "cc against the digest library"
  LD_LIBRARY_PATH="$2" "$WORK/digest" "$WORK/game.md5" "$WORK/game" > /dev/null ||
    fail "the digest program fails"
  expected=$(printf '900150983cd24fb0d6963f7d28e17f72 0a 5c68656c6c6f2e747874')
  actual=$(od -An -tx1 -v "$WORK/game.md5" | tr -d ' \n')
  [ "$actual" = "$(echo "$expected" | tr -d ' ')" ] || fail "digest file holds $actual"
}

# Starts the desktop program in the background (GUI_PID) with a user folder
# and runtime folder of its own, so no running copy or user file is touched.
# usage: start_desktop_program <TolvarGUI> <Qt platform>
start_desktop_program() {
  mkdir -p "$WORK/config" "$WORK/runtime"
  chmod 700 "$WORK/runtime"
  XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=$2 \
    "$1" > "$WORK/gui.log" 2>&1 &
  GUI_PID=$!
}

# The desktop program starts offscreen from its installed place, copies the
# shipped configuration into the user's folder and keeps running.
# usage: check_desktop_program <TolvarGUI> <shipped configuration>
check_desktop_program() {
  start_desktop_program "$1" offscreen
  tries=0
  until [ -f "$WORK/config/TolvarGUI/TolvarGUI.xml" ]; do
    kill -0 "$GUI_PID" 2>/dev/null || fail "TolvarGUI ended: $(cat "$WORK/gui.log")"
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || fail "TolvarGUI made no configuration in the user's folder"
    sleep 0.1
  done
  cmp -s "$WORK/config/TolvarGUI/TolvarGUI.xml" "$2" || fail "the user's configuration differs from the shipped one"
  kill -0 "$GUI_PID" 2>/dev/null || fail "TolvarGUI ended: $(cat "$WORK/gui.log")"
  kill "$GUI_PID"
  wait "$GUI_PID" 2>/dev/null || true
  GUI_PID=
}
