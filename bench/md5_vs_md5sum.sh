#!/bin/sh
# SPDX-License-Identifier: MIT
# tolvarmd5 (through digest_driver) against md5sum over the same files of the
# synthetic game folder, interleaved primed rounds; prints medians and ratios.
# usage: bench/md5_vs_md5sum.sh BIN_DIR [SCRATCH] [ROUNDS]
#   BIN_DIR  holds digest_driver and make_game_folder (a build's bin folder)
#   SCRATCH  benchmark data, outside the repository (default /work/bench-scratch)
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
BIN=$(cd "$1" && pwd)
SCRATCH=${2:-/work/bench-scratch}
ROUNDS=${3:-11}
[ -x "$BIN/digest_driver" ] || { echo "no digest_driver in $BIN" >&2; exit 1; }
mkdir -p "$SCRATCH"
SCRATCH=$(cd "$SCRATCH" && pwd)
"$HERE/make_synthetic_folder.sh" "$BIN" "$SCRATCH/md5-game"

# Both sides must have digested the same files with the same results.
"$BIN/digest_driver" "$SCRATCH/digest.bin" "$SCRATCH/md5-game" >/dev/null
python3 - "$SCRATCH" <<'PY'
import hashlib, os, sys
scratch = sys.argv[1]
data = open(os.path.join(scratch, "digest.bin"), "rb").read()
records, at = {}, 0
while at < len(data):
    n = data[at + 16]
    records[data[at + 17:at + 17 + n].decode("cp1252")] = data[at:at + 16].hex()
    at += 17 + n
root = os.path.join(scratch, "md5-game")
files = 0
for folder, _, names in os.walk(root):
    for name in names:
        files += 1
        path = os.path.join(folder, name)
        key = "\\" + os.path.relpath(path, root).replace(os.sep, "\\")
        if records.get(key) != hashlib.md5(open(path, "rb").read()).hexdigest():
            sys.exit(f"digest of {key} differs")
if files != len(records):
    sys.exit(f"{len(records)} records for {files} files")
print(f"{files} files, digests agree")
PY

cd "$SCRATCH"
PYTHONPATH="$HERE/lib" python3 - "$BIN" "$SCRATCH" "$ROUNDS" <<'PY'
import sys
from primed_rounds import Command, run_rounds, report
bin_dir, scratch, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
commands = [
    Command("md5sum", "find md5-game -type f -print0 | xargs -0 md5sum > /dev/null"),
    Command("tolvarmd5", f"'{bin_dir}/digest_driver' digest.bin md5-game > /dev/null",
            prepare="rm -f digest.bin"),
]
report(run_rounds(commands, rounds, scratch), baseline="md5sum")
PY
