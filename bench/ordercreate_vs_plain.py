#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""ironloom -ordercreate (layout written, ENTER answered at once, image built
from the layout) against a plain build of the same folder of about 100,000
small entries, in primed, interleaved, paired rounds. The image and the
layout of each round are compared with the first round's, and the two
commands' images with each other.

usage: bench/ordercreate_vs_plain.py [--bin BUILD/bin] [--scratch DIR] [--rounds N]
Prints: work | this project | peer or limit | paired median ratio | rounds
A second line pairs the two commands' CPU time (user + system) over the same
number of rounds, unprimed: on a machine others load, wall time swings with
their work, CPU time much less.
"""
import argparse
import filecmp
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from many_entries import make_many_entries  # noqa: E402
from bench_table import add_row  # noqa: E402
from primed_rounds import Command, add_pair, loads, run_rounds  # noqa: E402


def cpu_seconds(cmd):
    """User and system time of one shell command and its children."""
    before = os.times()
    subprocess.run(["sh", "-c", cmd], check=True, stdout=subprocess.DEVNULL)
    after = os.times()
    return (after.children_user - before.children_user) + (
        after.children_system - before.children_system)

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default=os.path.join(HERE, "..", "build", "bin"))
    ap.add_argument("--scratch", default="/work/bench-scratch")
    ap.add_argument("--rounds", type=int, default=11)
    args = ap.parse_args()
    ironloom = os.path.join(os.path.abspath(args.bin), "ironloom")
    scratch = os.path.abspath(args.scratch)
    os.makedirs(scratch, exist_ok=True)
    many = make_many_entries(scratch)
    out = os.path.join(scratch, "ordercreate-out")
    os.makedirs(out, exist_ok=True)
    plain, created, layout = (os.path.join(out, n) for n in ("plain.iso", "oc.iso", "oc.lyt"))
    commands = [
        Command("plain", f"'{ironloom}' '{many}' '{plain}' > /dev/null", prepare=f"rm -f '{plain}'"),
        Command("-ordercreate",
                f"echo | '{ironloom}' -ordercreate '{layout}' -newlayoutformat '{many}' "
                f"'{created}' > /dev/null",
                prepare=f"rm -f '{created}' '{layout}'"),
    ]
    load_before = os.getloadavg()[0]
    run_rounds(commands, args.rounds, scratch)
    load_after = os.getloadavg()[0]
    if not filecmp.cmp(plain, created, shallow=False):
        sys.exit("the -ordercreate image differs from the plain build's")
    base, oc = commands
    add_pair("ordercreate", oc, base)
    # The console programs' memory goal for 100,000 entries.
    rss_mib = max(base.peak_rss_kb) / 1024
    add_row("ordercreate", "plain build, 100k entries, peak RSS", rss_mib, "limit", 32,
            rss_mib / 32, len(base.times), statistics.mean(loads), unit="MiB")
    ratio = statistics.median(o / b for o, b in zip(oc.times, base.times))
    print(f"ironloom -ordercreate, 100k entries | {statistics.median(oc.times):.2f} s | "
          f"plain build {statistics.median(base.times):.2f} s | {ratio:.2f}x | {args.rounds} "
          f"(load {load_before:.1f} to {load_after:.1f})")
    cpu = {c.name: [] for c in commands}
    for _ in range(args.rounds):
        for c in commands:
            subprocess.run(["sh", "-c", c.prepare], check=True)
            cpu[c.name].append(cpu_seconds(c.run))
    ratio = statistics.median(o / b for o, b in zip(cpu["-ordercreate"], cpu["plain"]))
    print(f"ironloom -ordercreate, 100k entries, CPU time | "
          f"{statistics.median(cpu['-ordercreate']):.2f} s | "
          f"plain build {statistics.median(cpu['plain']):.2f} s | {ratio:.2f}x | {args.rounds} "
          f"(load {os.getloadavg()[0]:.1f})")
    subprocess.run(["rm", "-rf", out], check=True)


if __name__ == "__main__":
    main()
