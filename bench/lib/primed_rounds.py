#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times shell commands over interleaved rounds, each run preceded by a primer.

This machine returns freed memory to its host, so write-heavy timings swing
2-8x unless each timed run follows writing and deleting a 2 GiB file. Every
round runs each command once, in order, after the primer (and after the
command's own untimed `prepare` step, such as removing the previous output).
Ratios are paired within a round and their median reported. The 1-minute
load average is sampled before every round and reported with the ratios.

When TOLVAR_BENCH_TABLE names a file, every ratio reported is also appended
to it as one row of the table bench/run_all.sh prints (see bench_table.py).

Usage from another script:
    from primed_rounds import Command, run_rounds, report
    results = run_rounds([Command("cat", "cat ... > out", prepare="rm -f out"), ...],
                         rounds=11, scratch="/path/on/same/disk")
    report(results, baseline="cat")
"""
import os
import statistics

from bench_table import add_row
import subprocess
import sys
import time
from dataclasses import dataclass, field


@dataclass
class Command:
    name: str
    run: str  # "{round}" in it becomes the round's number
    prepare: str = ""
    times: list = field(default_factory=list)
    peak_rss_kb: list = field(default_factory=list)


def prime(scratch, size_mib=2048):
    path = os.path.join(scratch, "primer.bin")
    block = os.urandom(1 << 20)
    with open(path, "wb") as f:
        for _ in range(size_mib):
            f.write(block)
        f.flush()
        os.fsync(f.fileno())
    os.remove(path)


def timed(cmd):
    """Wall time and peak RSS (KiB) of one shell command, via GNU time."""
    t0 = time.monotonic()
    proc = subprocess.run(["/usr/bin/time", "-f", "%M", "sh", "-c", cmd],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    elapsed = time.monotonic() - t0
    if proc.returncode != 0:
        sys.exit(f"command failed ({proc.returncode}): {cmd}\n{proc.stderr}")
    rss = int(proc.stderr.strip().splitlines()[-1])
    return elapsed, rss


# 1-minute load averages sampled before each round of the last run_rounds.
loads = []


def run_rounds(commands, rounds, scratch, primer_mib=2048):
    loads.clear()
    for r in range(rounds):
        loads.append(os.getloadavg()[0])
        for c in commands:
            if c.prepare:
                subprocess.run(["sh", "-c", c.prepare], check=True)
            prime(scratch, primer_mib)
            elapsed, rss = timed(c.run.replace("{round}", str(r)))
            c.times.append(elapsed)
            c.peak_rss_kb.append(rss)
        line = "  ".join(f"{c.name}={c.times[-1]:.2f}s" for c in commands)
        print(f"round {r + 1}/{rounds}: {line}", flush=True)
    return commands


def paired_ratio(ours, peer):
    """Median of the per-round ratios ours / peer."""
    return statistics.median(t / b for t, b in zip(ours.times, peer.times))


def report(commands, baseline, work=None):
    """Prints each command's median and paired ratio against `baseline`;
    adds one table row per command under `work` (default: the script)."""
    base = next(c for c in commands if c.name == baseline)
    print()
    print(f"{'command':<24}{'median s':>10}{'ratio':>9}{'peak RSS MiB':>14}")
    for c in commands:
        print(f"{c.name:<24}{statistics.median(c.times):>10.2f}"
              f"{paired_ratio(c, base):>8.2f}x{max(c.peak_rss_kb) / 1024:>14.1f}")
    print(f"(ratio = median of per-round time / {baseline} time; "
          f"load {min(loads):.1f}-{max(loads):.1f})")
    for c in commands:
        if c is not base:
            add_pair(work, c, base)


def add_pair(work, ours, peer):
    """One table row: `ours` against `peer`, paired by round."""
    work = work or os.environ.get("TOLVAR_BENCH_WORK") or os.path.basename(sys.argv[0])
    add_row(work, ours.name, statistics.median(ours.times),
            peer.name, statistics.median(peer.times), paired_ratio(ours, peer),
            len(ours.times), statistics.mean(loads))
