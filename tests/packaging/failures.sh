# SPDX-License-Identifier: MIT
# Failures collected, so that a check lists every one before it fails.
# Sourced.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# usage: finish <message when all passed>
finish() {
  [ "$failures" -eq 0 ] || exit 1
  echo "$1"
}
