#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian packages (tolvar, libtolvarmd5-1, libtolvarmd5-dev),
# checks what each holds, unpacks them into a scratch root and runs the
# programs from there: the desktop program without the development package.
# lintian (installed by tools/setup.sh) must find no error and no warning in
# the packages of a release build.
# usage: deb_test.sh <cpack> <build dir> <source dir> <version> <libdir> <release|sanitized>
set -eu
CPACK=$1
BUILD=$2
SOURCE=$3
VERSION=$4
LIBDIR=$5
KIND=$6
. "$SOURCE/tests/packaging/common.sh"

"$CPACK" --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/out" > "$WORK/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$WORK/cpack.log")"
program=$WORK/out/tolvar_${VERSION}_amd64.deb
runtime=$WORK/out/libtolvarmd5-1_${VERSION}_amd64.deb
dev=$WORK/out/libtolvarmd5-dev_${VERSION}_amd64.deb
built=$(cd "$WORK/out" && ls ./*.deb | sed 's|^\./||' | tr '\n' ' ')
[ "$built" = "libtolvarmd5-1_${VERSION}_amd64.deb libtolvarmd5-dev_${VERSION}_amd64.deb tolvar_${VERSION}_amd64.deb " ] ||
  fail "packages built: $built"
for deb in "$program" "$runtime" "$dev"; do
  echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"
  dpkg-deb -f "$deb" Depends
done

# What each package holds: files (and links) only, with the leading "./usr".
contents() {
  dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort
}
L=${LIBDIR#/usr/}
[ "$(contents "$runtime")" = "$(printf '%s\n' "$L/libtolvarmd5.so.1" "$L/libtolvarmd5.so.$VERSION" \
  share/doc/libtolvarmd5-1/changelog.gz share/doc/libtolvarmd5-1/copyright | sort)" ] ||
  fail "libtolvarmd5-1 holds: $(contents "$runtime")"
[ "$(contents "$dev")" = "$(printf '%s\n' include/tolvarmd5.h "$L/libtolvarmd5.so" \
  "$L/pkgconfig/tolvarmd5.pc" share/doc/libtolvarmd5-dev/changelog.gz \
  share/doc/libtolvarmd5-dev/copyright | sort)" ] ||
  fail "libtolvarmd5-dev holds: $(contents "$dev")"
contents "$program" | grep -E '^(include/|lib/)' && fail "tolvar holds library files"
contents "$program" | grep -qxF "bin/TolvarGUI" || fail "tolvar holds no TolvarGUI"

# Both ask for the library of this very build; the library package brings
# its shlibs entry and the ldconfig trigger, and no package runs ldconfig
# from maintainer scripts.
for deb in "$program" "$dev"; do
  dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//' | grep -qxF "libtolvarmd5-1 (= $VERSION)" ||
    fail "$(basename "$deb") does not depend on libtolvarmd5-1 (= $VERSION)"
done
mkdir "$WORK/control"
dpkg-deb -e "$runtime" "$WORK/control/runtime"
[ "$(cat "$WORK/control/runtime/shlibs")" = "libtolvarmd5 1 libtolvarmd5-1 (>= $VERSION)" ] ||
  fail "shlibs: $(cat "$WORK/control/runtime/shlibs")"
grep -qx 'activate-noawait ldconfig' "$WORK/control/runtime/triggers" || fail "no ldconfig trigger"
for deb in "$program" "$runtime" "$dev"; do
  dpkg-deb -e "$deb" "$WORK/control/all"
  for script in preinst postinst prerm postrm; do
    [ ! -e "$WORK/control/all/$script" ] || fail "$(basename "$deb") has a $script script"
  done
  rm -rf "$WORK/control/all"
done

# The programs and the library without the development package.
dpkg -x "$program" "$WORK/root"
dpkg -x "$runtime" "$WORK/root"
R=$WORK/root/usr
depends=$( (dpkg-deb -f "$program" Depends; echo ,; dpkg-deb -f "$runtime" Depends) | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//')
echo "$depends" | grep -qxF qt6-qpa-plugins || fail "Depends lacks qt6-qpa-plugins"
# Every library a packaged program or library links comes from a package it
# depends on; the platform plugins are loaded at run time. None carries
# debug sections.
for elf in "$R"/bin/* "$R/$L"/libtolvarmd5.so.*.*; do
  if readelf -SW "$elf" | grep -q ' \.debug_'; then
    fail "$(basename "$elf") is not stripped of its debug sections"
  fi
  for lib in $(objdump -p "$elf" | awk '$1 == "NEEDED" { print $2 }'); do
    [ -e "$R/$L/$lib" ] && continue
    owners=$(dpkg -S "*/$lib" 2>/dev/null | cut -d: -f1 | tr ', ' '\n\n' | sed '/^$/d')
    [ -n "$owners" ] || fail "no installed package holds $lib"
    echo "$depends" | grep -qxF "$owners" ||
      fail "$(basename "$elf") needs $lib from $(echo $owners), none of which Depends names"
  done
done
check_command_line_programs "$R/bin"
check_desktop_program "$R/bin/TolvarGUI" "$R/share/tolvar/TolvarGUI.xml"
[ -f "$R/share/doc/tolvar/guide/TolvarGUI Help.html" ] || fail "share/doc/tolvar/guide shows no guide"

dpkg -x "$dev" "$WORK/root"
check_digest_program "-I$R/include -L$R/$L -ltolvarmd5" "$R/$L"

command -v lintian > /dev/null || fail "lintian is not installed (tools/setup.sh installs it)"
if [ "$KIND" = release ]; then
  lintian --pedantic -I -E --fail-on error,warning "$program" "$runtime" "$dev" ||
    fail "lintian reports errors or warnings"
else
  # Sanitized programs are never shipped; the release build's run holds them
  # to lintian's warnings.
  lintian --fail-on error "$program" "$runtime" "$dev" || fail "lintian reports errors"
fi
echo "packages work"
