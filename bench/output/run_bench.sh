#!/usr/bin/env bash
# The digital platform's batch-import workbook of 10,000 goods lines: our writer against the
# same filling done with openpyxl (load the template, write the rows, save), side by side in
# one run, alternating. Prints the best time of each, their ratio, and checks that both
# workbooks hold the same cells.
#   bench/output/run_bench.sh [BUILD_DIR] [LINES]     (default: build-bench, a Release build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-bench}
lines=${2:-10000}
if [[ -z ${QELVANO_BENCH_NO_BUILD:-} ]]; then
  if [[ ! -f $build/build.ninja ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQELVANO_BUILD_TESTS=OFF -DQELVANO_BUILD_GUI=OFF \
      -DQELVANO_BUILD_BENCH=ON >/dev/null
  fi
  cmake --build "$build" --target digital_workbook_bench >/dev/null
fi
template=resources/templates/批量开票-导入开票模板.xlsx
work=$build/bench-digital
mkdir -p "$work"
ours=() ; theirs=()
for round in 1 2 3; do
  read -r best _ rows invoices < <("$build/bin/digital_workbook_bench" "$lines" "$template" "$work/ours.xlsx" "$work/rows.tsv" 5)
  ours+=("$best")
  theirs+=("$(/usr/bin/python3 bench/output/baseline_fill.py "$template" "$work/rows.tsv" "$work/openpyxl.xlsx")")
done
/usr/bin/python3 - "$work/ours.xlsx" "$work/openpyxl.xlsx" "$lines" "$rows/$invoices" "${ours[*]}" "${theirs[*]}" <<'PY'
import sys, warnings
import openpyxl
ours, theirs, lines, rows = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
a = min(map(float, sys.argv[5].split()))
b = min(map(float, sys.argv[6].split()))
print(f"{'lines':>7} {'goods/invoices':>14} {'program':<28} {'best s':>8}")
print(f"{lines:>7} {rows:>14} {'qelvano (rows+rules+write)':<28} {a:8.3f}")
print(f"{lines:>7} {rows:>14} {'openpyxl (load+fill+save)':<28} {b:8.3f}")
print(f"ratio (openpyxl / qelvano): {b / a:.1f}x")
with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    x, y = openpyxl.load_workbook(ours, read_only=True), openpyxl.load_workbook(theirs, read_only=True)
    for name in ["1-发票基本信息", "2-发票明细信息"]:
        cells = lambda book: [tuple(c for c in row) for row in book[name].iter_rows(min_row=4, values_only=True)]
        if cells(x) != cells(y):
            sys.exit(f"the two workbooks differ on {name}")
print("same cells: yes")
PY
