#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""ironloom (plain and -pad) against cat of the same files into one file.

usage: bench/ironloom_vs_cat.py [--bin BUILD/bin] [--scratch DIR] [--rounds N]

A build of 100,000 small entries, and its peak memory, is timed in rounds by
bench/ordercreate_vs_plain.py.
Scratch data (about 5 GB at peak) goes under --scratch, outside the repo.
"""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from primed_rounds import Command, add_pair, report, run_rounds  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default=os.path.join(HERE, "..", "build", "bin"))
    ap.add_argument("--scratch", default="/work/bench-scratch")
    ap.add_argument("--rounds", type=int, default=11)
    args = ap.parse_args()
    binary = os.path.abspath(args.bin)
    scratch = os.path.abspath(args.scratch)
    os.makedirs(scratch, exist_ok=True)
    folder = os.path.join(scratch, "synthetic")
    subprocess.run([os.path.join(HERE, "make_synthetic_folder.sh"), binary, folder], check=True)

    files = os.path.join(scratch, "files.list")
    with open(files, "wb") as f:
        subprocess.run(["find", folder, "-type", "f", "-print0"], stdout=f, check=True)
    out = os.path.join(scratch, "out")
    os.makedirs(out, exist_ok=True)
    ironloom = os.path.join(binary, "ironloom")
    commands = [
        Command("cat", f"xargs -0 cat < '{files}' > '{out}/cat.bin'", prepare=f"rm -f '{out}/cat.bin'"),
        Command("ironloom", f"'{ironloom}' '{folder}' '{out}/plain.iso' > /dev/null",
                prepare=f"rm -f '{out}/plain.iso'"),
        Command("ironloom -pad", f"'{ironloom}' -pad '{folder}' '{out}/pad.iso' > /dev/null",
                prepare=f"rm -f '{out}/pad.iso'"),
    ]
    run_rounds(commands, args.rounds, scratch)
    report(commands, baseline="cat")
    plain = next(c for c in commands if c.name == "ironloom")
    pad = next(c for c in commands if c.name == "ironloom -pad")
    ratios = sorted(p / q for p, q in zip(pad.times, plain.times))
    print(f"-pad / plain, paired median: {ratios[len(ratios) // 2]:.3f}x")
    add_pair(None, pad, plain)
    subprocess.run(["rm", "-rf", out])


if __name__ == "__main__":
    main()
