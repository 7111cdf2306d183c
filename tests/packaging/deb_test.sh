#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package, unpacks it into a scratch root and runs the
# programs from there; lintian checks it when installed.
# usage: deb_test.sh <cpack> <build dir> <source dir>
set -eu
CPACK=$1
BUILD=$2
SOURCE=$3
. "$SOURCE/tests/packaging/common.sh"

"$CPACK" --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/out" > "$WORK/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$WORK/cpack.log")"
deb=$(ls "$WORK"/out/*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Depends
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//')
# Every library a packaged program or library links comes from a package it
# depends on; the platform plugins are loaded at run time.
dpkg -x "$deb" "$WORK/root"
echo "$depends" | grep -qxF qt6-qpa-plugins || fail "Depends lacks qt6-qpa-plugins"
for elf in "$WORK"/root/usr/bin/* "$WORK"/root/usr/lib/libtolvarmd5.so.*.*; do
  for lib in $(objdump -p "$elf" | awk '$1 == "NEEDED" { print $2 }'); do
    [ -e "$WORK/root/usr/lib/$lib" ] && continue
    owners=$(dpkg -S "*/$lib" 2>/dev/null | cut -d: -f1 | tr ', ' '\n\n' | sed '/^$/d')
    [ -n "$owners" ] || fail "no installed package holds $lib"
    echo "$depends" | grep -qxF "$owners" ||
      fail "$(basename "$elf") needs $lib from $(echo $owners), none of which Depends names"
  done
done
R=$WORK/root/usr
check_command_line_programs "$R/bin"
check_digest_program "-I$R/include -L$R/lib -ltolvarmd5" "$R/lib"
check_desktop_program "$R/bin/TolvarGUI" "$R/share/tolvar/TolvarGUI.xml"

if command -v lintian > /dev/null; then
  lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" || fail "lintian reports errors"
else
  echo "lintian is not installed: not run"
fi
echo "package works"
