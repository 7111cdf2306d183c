#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ (or $TOLVAR_SANITIZE_DIR) and runs every test there.
# Arguments go to ctest. Run tools/setup.sh first (tools/test.sh does).
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${TOLVAR_SANITIZE_DIR:-build-sanitize}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # -O1 and line tables only: reports keep their lines, the build stays quick.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLVAR_SANITIZE=ON -DTOLVAR_BUILD_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
fi
cmake --build "$BUILD_DIR" -j "$(nproc)"

supp="$PWD/tools/sanitizer"
# The copy-fallback tests preload a library of their own, which the runtime
# would otherwise refuse to follow.
export ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=1:halt_on_error=1:suppressions=$supp/asan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" --timeout 900 "$@"
