#!/bin/sh
# SPDX-License-Identifier: MIT
# The built programs and the digest library carry the hardening a release
# build promises: full RELRO, position independence, the stack protector and
# the checked variants of fortifiable calls. Read from the ELF files alone.
# usage: hardening_test.sh <bin folder>
set -u
BIN=$1
. "$(dirname "$0")/failures.sh"

# usage: check <file> <executable|library> [unchecked]
# "unchecked": every fortifiable call of the file has a size the compiler
# either proves safe or cannot know, so no *_chk call can show.
check() {
  file=$BIN/$1
  if [ ! -f "$file" ]; then
    fail "$1 is not built"
    return
  fi
  headers=$(readelf -hlW "$file") || { fail "$1: readelf cannot read it"; return; }
  dynamic=$(readelf -dW "$file")
  symbols=$(readelf --dyn-syms -W "$file")

  echo "$headers" | grep -q 'GNU_RELRO' || fail "$1: no GNU_RELRO segment (-z relro)"
  echo "$dynamic" | grep -Eq '\(FLAGS\).*BIND_NOW' || fail "$1: no BIND_NOW (-z now)"
  echo "$dynamic" | grep -Eq '\(FLAGS_1\).*NOW' || fail "$1: no FLAGS_1 NOW (-z now)"
  echo "$headers" | grep -Eq 'Type:[[:space:]]+DYN' || fail "$1: not position independent"
  if [ "$2" = executable ]; then
    echo "$dynamic" | grep -Eq '\(FLAGS_1\).*PIE' || fail "$1: not linked as PIE"
  fi
  echo "$symbols" | grep -q '__stack_chk_fail' ||
    fail "$1: __stack_chk_fail not referenced (-fstack-protector-strong)"
  if [ "${3:-}" != unchecked ]; then
    echo "$symbols" | grep -Eq ' __[a-z0-9_]+_chk(@|$)' ||
      fail "$1: no checked (*_chk) call referenced (_FORTIFY_SOURCE)"
  fi
}

check ironloom executable
check unloom executable
check TolvarGUI executable
check libtolvarmd5.so library unchecked

finish "hardened: ironloom unloom TolvarGUI libtolvarmd5.so"
