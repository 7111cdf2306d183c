#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up the machine, builds, and runs every test: the suite as shipped,
# then the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (TOLVAR_SANITIZED=0 leaves that second run out, for a quick loop).
# Arguments go to ctest in both runs.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
BUILD_DIR=${TOLVAR_BUILD_DIR:-build}
(cd "$BUILD_DIR" && ctest --output-on-failure -j "$(nproc)" "$@")
if [ "${TOLVAR_SANITIZED:-1}" != 0 ]; then
  tools/test-sanitized.sh "$@"
fi
