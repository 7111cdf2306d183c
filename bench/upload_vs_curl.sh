#!/bin/sh
# SPDX-License-Identifier: MIT
# The upload engine against the console emulator over loopback, set against
# Python's ftplib (one session: MKD each folder, STOR each file) and `curl -T`
# (one curl for all files of a set, so one connection, folders made by
# --ftp-create-dirs) sending the same files one by one to the same server: the
# 402-file, 355 MB game folder and a folder of 5,000 small files. Interleaved,
# primed rounds (bench/lib/primed_rounds.py), ratios paired within a round.
# On the small folder ftplib also stores each file under a temporary name and
# renames it, which shows what that protocol costs by itself.
# ftplib is the baseline: it is the faster peer. curl spent about 40 ms on
# each file here (202 s for the 5,000 small files, against 20 s for ftplib),
# so it is timed on the game folder only.
# usage: bench/upload_vs_curl.sh BIN_DIR [SCRATCH] [ROUNDS]
#   BIN_DIR  holds upload_driver (a build's bin folder); without it only the
#            peers are timed
#   SCRATCH  benchmark data, outside the repository (default /work/bench-scratch)
#   ROUNDS   default 7
# The console's drives are in memory, under /dev/shm when it exists: what is
# timed is the transfer, not the emulator's writing to this machine's disk.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
BIN=$(cd "$1" && pwd)
SCRATCH=${2:-/work/bench-scratch}/upload
ROUNDS=${3:-7}
if [ -d /dev/shm ]; then DRIVES=/dev/shm/tolvar-upload-bench.$$; else DRIVES=$SCRATCH/drives; fi
mkdir -p "$SCRATCH" "$DRIVES/C" "$DRIVES/D" "$DRIVES/E" "$DRIVES/F/Games"
SCRATCH=$(cd "$SCRATCH" && pwd)
echo "making the source folders (kept between runs)"
python3 "$HERE/upload_peers.py" folders "$SCRATCH"

/usr/bin/python3 "$HERE/../tools/console_emulator/console_emulator.py" --root "$DRIVES" \
    > "$SCRATCH/ready.txt" 2> "$SCRATCH/emulator.log" &
EMULATOR=$!
trap 'kill $EMULATOR 2>/dev/null || true; rm -rf "$DRIVES"' EXIT
for _ in $(seq 100); do grep -q READY "$SCRATCH/ready.txt" && break; sleep 0.1; done
PORT=$(sed -n 's/^READY ftp=\([0-9]*\).*/\1/p' "$SCRATCH/ready.txt")
[ -n "$PORT" ] || { echo "the emulator did not start" >&2; cat "$SCRATCH/emulator.log" >&2; exit 1; }

python3 - "$HERE" "$BIN" "$SCRATCH" "$DRIVES" "$PORT" "$ROUNDS" <<'PY'
import os
import subprocess
import sys

here, binary, scratch, drives, port, rounds = sys.argv[1:]
sys.path.insert(0, os.path.join(here, "lib"))
from primed_rounds import Command, report, run_rounds  # noqa: E402

peers = os.path.join(here, "upload_peers.py")
driver = os.path.join(binary, "upload_driver")
games = os.path.join(drives, "F", "Games")
for name in ("game", "small"):
    source = os.path.join(scratch, name)
    subprocess.run(f"cat $(find '{source}' -type f) > /dev/null", shell=True, check=True)
    # Each command's output is deleted before it is timed.
    commands = [
        Command("ftplib", f"'{sys.executable}' '{peers}' ftplib {port} '{source}' "
                          f"/F:/Games/ftplib-{name}",
                prepare=f"rm -rf '{games}/ftplib-{name}'"),
    ]
    if name == "small":
        # What storing under a temporary name and renaming costs by itself.
        commands.append(Command("ftplib, then rename",
                                f"'{sys.executable}' '{peers}' ftplib-rename {port} '{source}' "
                                f"/F:/Games/ftplib-rename-{name}",
                                prepare=f"rm -rf '{games}/ftplib-rename-{name}'"))
    if name == "game":
        config = os.path.join(scratch, "curl-game.cfg")
        with open(config, "w") as f:
            subprocess.run([sys.executable, peers, "curl-config", source,
                            f"ftp://127.0.0.1:{port}/F:/Games/curl-game"], stdout=f, check=True)
        commands.append(Command("curl -T", f"curl -sS --ftp-create-dirs -u xbox:xbox -K '{config}'",
                                prepare=f"rm -rf '{games}/curl-{name}'"))
    if os.access(driver, os.X_OK):
        commands.append(Command("upload_driver",
                                f"'{driver}' {port} '{source}' /F:/Games/ours-{name}",
                                prepare=f"rm -rf '{games}/ours-{name}'"))
    else:
        print(f"no upload_driver in {binary}: timing the peers only")
    print(f"\n{name}: {sum(len(f) for _, _, f in os.walk(source))} files")
    run_rounds(commands, int(rounds), scratch)
    report(commands, baseline="ftplib")
    if name == "game":
        report(commands, baseline="curl -T")
    for c in commands:
        kind = {"curl -T": "curl", "ftplib": "ftplib", "ftplib, then rename": "ftplib-rename",
                "upload_driver": "ours"}[c.name]
        subprocess.run(["diff", "-r", source, os.path.join(games, f"{kind}-{name}")], check=True)
    print("every side's copy matches the source")
    subprocess.run(f"rm -rf '{games}'/*", shell=True, check=True)
PY
