#!/bin/sh
# Puts "SPDX-License-Identifier: MIT" at the top of every source file of the
# tree (after a "#!" line), or with --check only lists the files without it.
# Idempotent. The files are those git tracks, else all below the folder but
# build trees.
# usage: spdx-headers.sh [--check] <source dir>
set -eu
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
cd "${1:?usage: spdx-headers.sh [--check] <source dir>}"

list_sources() {
  { git ls-files 2>/dev/null || find . -path './build*' -prune -o -type f -print | sed 's|^\./||'; } |
    grep -E '(^|/)CMakeLists\.txt$|\.(c|cpp|h|inl|py|sh|cmake)$' || true
}

tag="SPDX-License-Identifier: MIT"
missing=0
for f in $(list_sources); do
  [ -f "$f" ] || continue
  if head -n 1 "$f" | grep -q '^#!'; then
    line=2
  else
    line=1
  fi
  sed -n "${line}p" "$f" | grep -q "$tag" && continue
  if $check; then
    echo "no SPDX line: $f" >&2
    missing=1
    continue
  fi
  case "$f" in
    *.c | *.cpp | *.h | *.inl) comment="// $tag" ;;
    *) comment="# $tag" ;;
  esac
  if [ "$line" = 2 ]; then
    sed -i "1a $comment" "$f"
  else
    sed -i "1i $comment" "$f"
  fi
done
exit $missing
