#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs every Debian package the build, the tests, the benchmarks and the demo need.
# Idempotent; run as root (or through sudo) on a fresh Debian 12 machine.
set -eu

PACKAGES="
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libpugixml-dev libarchive-dev libssl-dev liblz4-dev
  python3 python3-pyftpdlib
  xvfb xauth xdotool imagemagick x11-utils xterm openbox
  hyperfine time clang libclang-rt-14-dev
  desktop-file-utils appstream man-db python3-debian lintian libxml2-utils
"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done

if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  # shellcheck disable=SC2086
  $SUDO apt-get install -y --no-install-recommends $missing
fi
