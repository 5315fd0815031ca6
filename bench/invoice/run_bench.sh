#!/usr/bin/env bash
# End-to-end conversion of 10,000- and 100,000-line sales lists: qelvano-cli convert against
# the same conversion in Python (openpyxl read-only + xml.etree), side by side in one run.
# Prints wall and CPU time (best of several runs), the ratios and peak memory; fails when the
# two files differ (see compare.py). A third row per size gives convert --split against the
# same conversion without it (ratios of wall and CPU time; 1.05 is 5 % slower).
#   bench/invoice/run_bench.sh [BUILD_DIR]      (default: build-bench, a Release build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-bench}
# Run from the bench_invoice target, the build has already made qelvano-cli.
if [[ -z ${QELVANO_BENCH_NO_BUILD:-} ]]; then
  if [[ ! -f $build/build.ninja ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQELVANO_BUILD_TESTS=OFF -DQELVANO_BUILD_GUI=OFF >/dev/null
  fi
  cmake --build "$build" --target qelvano-cli >/dev/null
fi
work=$build/bench-invoice
mkdir -p "$work"

printf '%-8s %-12s %9s %9s %9s %11s %10s\n' lines program "wall s" "CPU s" "peak MB" "wall ratio" "CPU ratio"
for lines in 10000 100000; do
  book=$work/sales-$lines.xlsx
  db=$work/data-$lines.dll
  if [[ ! -f $book || ! -f $db ]]; then
    rm -f "$db"
    /usr/bin/python3 bench/invoice/make_sales_list.py "$lines" "$book" "$db" resources/goods/schema.sql
  fi
  /usr/bin/python3 bench/invoice/compare.py "$build/bin/qelvano-cli" "$book" "$db" "$work" "$lines" --split
done
echo "files identical: yes"
