#!/bin/sh
# SPDX-License-Identifier: MIT
# Patching a large XBE (its find bytes near the end, so all of it is
# searched) against copies of the same file, with the interleaved, primed
# protocol (bench/lib/primed_rounds.py). The patcher reads the file, writes
# its backup and the patched file and flushes both to the disk: the
# baseline is two copies by cat, flushed by sync; cp (which may copy inside
# the kernel without flushing) is shown for scale. The peak RSS column shows
# that the patcher's memory does not grow with the XBE (most of it is the
# program's libraries).
# usage: bench/xbe_patch_vs_cp.sh [SCRATCH_DIR] [BIN_DIR] [ROUNDS] [SIZE_MIB]
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
SCRATCH=${1:-/work/bench-scratch}
BIN=$(cd "${2:-$HERE/../build/bin}" && pwd)
ROUNDS=${3:-11}
SIZE_MIB=${4:-300}
WORK=$SCRATCH/xbe-patch-bench
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)

python3 - "$HERE/lib" "$BIN" "$WORK" "$ROUNDS" "$SIZE_MIB" <<'PY'
import os
import sys

lib, binary, work, rounds, size_mib = sys.argv[1:]
sys.path.insert(0, lib)
from primed_rounds import Command, report, run_rounds  # noqa: E402

original = os.path.join(work, "original.xbe")
size = int(size_mib) << 20
if not os.path.exists(original) or os.path.getsize(original) != size:
    block = os.urandom(1 << 20).replace(b"\xCA\xFE\xF0\x0D", b"\0\0\0\0")
    with open(original, "wb") as f:
        f.write(b"XBEH" + block[4:])
        for _ in range(int(size_mib) - 2):
            f.write(block)
        f.write(block[:-4096] + b"\xCA\xFE\xF0\x0D" + block[-4092:])
game = os.path.join(work, "default.xbe")
copied = os.path.join(work, "copied.xbe")
second = os.path.join(work, "second.xbe")
driver = os.path.join(binary, "xbe_patch_driver")
commands = [
    Command("cp", f"cp '{original}' '{copied}'", prepare=f"rm -f '{copied}'"),
    Command("2 cat + sync", f"cat '{original}' > '{copied}' && cat '{original}' > '{second}'"
            f" && sync '{copied}' '{second}'", prepare=f"rm -f '{copied}' '{second}'"),
    Command("patch", f"'{driver}' '{game}' CAFEF00D 90909090",
            prepare=f"rm -f '{game}' '{game}_orig' && cp '{original}' '{game}' && sync"),
]
print(f"{size_mib} MiB XBE, {rounds} rounds")
run_rounds(commands, int(rounds), work)
report(commands, baseline="2 cat + sync")
for path in (copied, second, game, game + "_orig"):
    os.remove(path)
PY
