#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The one table of bench/run_all.sh.

Benchmarks append rows with add_row() (Python) or bench::TableRow (C++) to
the file named by TOLVAR_BENCH_TABLE, one tab-separated line each:
    work, this project, its median, peer or limit, its median or the limit,
    paired median ratio, rounds, mean 1-minute load
(medians with their unit: seconds unless a row says otherwise).
Without that variable nothing is written. Run as a program, it prints the
file as a Markdown table.
"""
import os
import sys

COLUMNS = ["work", "this project", "median", "peer or limit", "median or limit",
           "ratio", "rounds", "load"]


def add_row(work, ours, ours_value, peer, peer_value, ratio, rounds, load, unit="s"):
    path = os.environ.get("TOLVAR_BENCH_TABLE")
    if not path:
        return
    fields = [work, ours, f"{ours_value:.3f} {unit}", peer, f"{peer_value:.3f} {unit}",
              f"{ratio:.2f}x", str(rounds), f"{load:.1f}"]
    with open(path, "a", encoding="utf-8") as f:
        f.write("\t".join(x.replace("\t", " ") for x in fields) + "\n")


def print_table(path):
    rows = [line.rstrip("\n").split("\t") for line in open(path, encoding="utf-8") if line.strip()]
    rows = [r for r in rows if len(r) == len(COLUMNS)]
    widths = [max([len(c)] + [len(r[i]) for r in rows]) for i, c in enumerate(COLUMNS)]
    def line(cells):
        return "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"
    print(line(COLUMNS))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: bench_table.py TABLE.tsv")
    print_table(sys.argv[1])
