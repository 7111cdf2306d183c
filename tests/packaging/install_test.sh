#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix and uses it as a user would:
# the two command-line programs, the digest library through pkg-config and a
# small C program, the desktop program offscreen, and the desktop files,
# metainfo and man pages through their validators.
# Installed with --strip, as the README suggests for a system-wide install:
# no program or library keeps its debug sections.
# usage: install_test.sh <cmake> <build dir> <source dir> <libdir>
set -eu
CMAKE=$1
BUILD=$2
SOURCE=$3
L=$4
. "$SOURCE/tests/packaging/common.sh"

"$CMAKE" --install "$BUILD" --prefix "$WORK/prefix" --strip > "$WORK/install.log" ||
  fail "cmake --install: $(cat "$WORK/install.log")"
P=$WORK/prefix

for f in bin/ironloom bin/unloom bin/TolvarGUI "$L/libtolvarmd5.so" "$L/libtolvarmd5.so.1" \
         include/tolvarmd5.h "$L/pkgconfig/tolvarmd5.pc" \
         share/applications/tolvargui.desktop \
         share/icons/hicolor/scalable/apps/tolvargui.svg \
         share/icons/hicolor/48x48/apps/tolvargui.png \
         share/mime/packages/tolvargui-layout.xml \
         share/metainfo/org.tolvar.tolvargui.metainfo.xml \
         "share/tolvar/guide/TolvarGUI Help.html" "share/tolvar/guide/TolvarGUI Getting Started.html" \
         "share/doc/tolvar/guide/TolvarGUI Help.html" \
         share/tolvar/TolvarGUI.xml share/man/man1/ironloom.1.gz share/man/man1/unloom.1.gz \
         share/man/man1/TolvarGUI.1.gz share/doc/tolvar/changelog.gz share/doc/tolvar/copyright; do
  [ -e "$P/$f" ] || fail "not installed: $f"
done

for elf in "$P"/bin/* "$P/$L"/libtolvarmd5.so.*.*; do
  if readelf -SW "$elf" | grep -q ' \.debug_'; then
    fail "cmake --install --strip left debug sections in $(basename "$elf")"
  fi
done
[ "$(readlink "$P/share/doc/tolvar/guide")" = "../../tolvar/guide" ] ||
  fail "share/doc/tolvar/guide is no relative link to the guide"

check_command_line_programs "$P/bin"

# The digest library as another program links it.
export PKG_CONFIG_PATH="$P/$L/pkgconfig"
flags=$(pkg-config --cflags --libs tolvarmd5) || fail "pkg-config finds no tolvarmd5"
check_digest_program "$flags" "$P/$L"

for f in "$P"/share/applications/*.desktop; do
  desktop-file-validate "$f" || fail "desktop-file-validate $f"
done
metainfo=$P/share/metainfo/org.tolvar.tolvargui.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli validate --pedantic"
# Who makes it (AppStream 1.0 and the older name), a description for every
# release, the newest being this version, and an age rating.
xpath() {
  xmllint --xpath "$1" "$2" 2>/dev/null
}
[ "$(xpath 'string(/component/developer/name)' "$metainfo")" = "The Tolvar developers" ] ||
  fail "metainfo names no developer"
[ "$(xpath 'string(/component/developer_name)' "$metainfo")" = "The Tolvar developers" ] ||
  fail "metainfo names no developer_name"
[ "$(xpath 'count(/component/releases/release)' "$metainfo")" -ge 1 ] || fail "metainfo has no release"
[ "$(xpath 'count(/component/releases/release[not(description/p)])' "$metainfo")" = 0 ] ||
  fail "a release in the metainfo has no description"
[ "$(xpath 'string(/component/releases/release[1]/@version)' "$metainfo")" = "$("$P/bin/unloom" --version | sed 's/.* //')" ] ||
  fail "the newest release in the metainfo is not this version"
[ "$(xpath 'string(/component/content_rating/@type)' "$metainfo")" = oars-1.1 ] ||
  fail "metainfo has no content rating"

# The MIME package compiles into a database, without complaint, with the
# layout type's icon installed under the name it gives.
mime=$P/share/mime/packages/tolvargui-layout.xml
xmllint --noout "$mime" || fail "xmllint $mime"
cp -r "$P/share/mime" "$WORK/mime"
XDG_DATA_HOME="$WORK" update-mime-database "$WORK/mime" > "$WORK/mime.log" 2>&1 || fail "update-mime-database"
[ ! -s "$WORK/mime.log" ] || fail "update-mime-database: $(cat "$WORK/mime.log")"
grep -q 'application/x-tolvar-layout' "$WORK/mime/globs2" || fail "*.lyt not in the MIME globs"
icon=$(sed -n 's|^application/x-tolvar-layout:||p' "$WORK/mime/icons")
[ -n "$icon" ] || fail "the layout type names no icon"
xmllint --noout "$P/share/icons/hicolor/scalable/mimetypes/$icon.svg" ||
  fail "no icon $icon.svg for layout files"

for page in ironloom unloom TolvarGUI; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$P/share/man/man1/$page.1.gz" 2>&1 >/dev/null) ||
    fail "man -l $page.1.gz"
  [ -z "$warnings" ] || fail "man -l $page.1.gz: $warnings"
  man -l "$P/share/man/man1/$page.1.gz" 2>/dev/null | grep -q "^SYNOPSIS" || fail "$page.1.gz shows no SYNOPSIS"
done

check_desktop_program "$P/bin/TolvarGUI" "$P/share/tolvar/TolvarGUI.xml"
echo "installed prefix works"
