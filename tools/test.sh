#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up the machine, builds, and runs every test.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
BUILD_DIR=${TOLVAR_BUILD_DIR:-build}
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" "$@"
