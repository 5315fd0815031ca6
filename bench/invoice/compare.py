#!/usr/bin/python3
"""Runs qelvano-cli convert and the Python baseline on the same sales list, side by side,
and prints wall and CPU seconds (best of several runs each), their ratios and the peak
memory of each program. Exits 1 when the two files differ.

    compare.py CLI WORKBOOK DATABASE WORKDIR LINES [--runs N] [--baseline-runs N] [--split]

With --split, qelvano-cli convert --split (the list split over invoices under the limit of
ten million, --limit-index 4, since the generated lines are large, and a cap of --max-lines
1000) also runs side by side with the same conversion without it, and
its row gives the cost of splitting as a ratio (1.05 means 5 % slower).

Wall time is what a user waits (qelvano-cli uses the machine's cores); CPU time (user +
system, all threads) is what the work costs. Each program runs in a process of its own,
its runs alternating with the other's, so that a busy machine slows both alike; one
unmeasured run of qelvano-cli first brings its files into the page cache.
"""
import argparse
import filecmp
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run(command):
    """(wall seconds, CPU seconds, peak resident MB) of one run of command."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    stderr = process.stderr.read().decode("utf-8", "replace")
    process.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed:\n{stderr}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("workbook")
    parser.add_argument("database")
    parser.add_argument("workdir")
    parser.add_argument("lines")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--baseline-runs", type=int, default=3)
    parser.add_argument("--split", action="store_true")
    args = parser.parse_args()

    ours_file = os.path.join(args.workdir, f"ours-{args.lines}.xml")
    base_file = os.path.join(args.workdir, f"baseline-{args.lines}.xml")
    ours_cmd = [args.cli, "convert", args.workbook, "-o", ours_file, "--tax-included", "--database", args.database]
    base_cmd = ["/usr/bin/python3", os.path.join(HERE, "baseline_convert.py"), args.workbook, base_file,
                "--tax-included", args.database]
    run(ours_cmd)
    ours, base = [], []
    for i in range(max(args.runs, args.baseline_runs)):
        if i < args.runs:
            ours.append(run(ours_cmd))
        if i < args.baseline_runs:
            base.append(run(base_cmd))
    if not filecmp.cmp(ours_file, base_file, shallow=False):
        sys.exit(f"files differ for {args.lines} lines")

    best = lambda runs, k: min(r[k] for r in runs)
    peak = lambda runs: max(r[2] for r in runs)
    ow, oc, bw, bc = best(ours, 0), best(ours, 1), best(base, 0), best(base, 1)
    print(f"{args.lines:<8} {'qelvano-cli':<12} {ow:9.3f} {oc:9.3f} {peak(ours):9.0f} {bw / ow:10.1f}x {bc / oc:9.1f}x")
    print(f"{args.lines:<8} {'python':<12} {bw:9.3f} {bc:9.3f} {peak(base):9.0f}")

    if args.split:
        split_file = os.path.join(args.workdir, f"split-{args.lines}.xml")
        split_cmd = [args.cli, "convert", args.workbook, "-o", split_file, "--tax-included", "--database",
                     args.database, "--split", "--limit-index", "4", "--max-lines", "1000"]
        whole, split = [], []
        for _ in range(args.runs):
            whole.append(run(ours_cmd))
            split.append(run(split_cmd))
        ww, wc, sw, sc = best(whole, 0), best(whole, 1), best(split, 0), best(split, 1)
        print(f"{args.lines:<8} {'cli --split':<12} {sw:9.3f} {sc:9.3f} {peak(split):9.0f} {sw / ww:10.3f}  {sc / wc:9.3f}"
              f"  (against {ww:.3f} / {wc:.3f} s, {peak(whole):.0f} MB unsplit)")


if __name__ == "__main__":
    main()
