#!/usr/bin/env bash
# The window's heavy commands with 100,000 lines (offscreen): the click on "导入销货清单" until
# the grid shows the list with fitted widths, and "自动赋码" with a 50,000-goods catalogue, each
# against the same work done by the core command without a window, side by side in one run.
#   bench/app/run_bench.sh [BUILD_DIR]      (default: build-bench, a Release build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-bench}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQELVANO_BUILD_TESTS=OFF -DQELVANO_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" --target bench_window >/dev/null
work=$build/bench-app
mkdir -p "$work"
book=$work/sales-100000.xlsx
db=$work/data-100000.dll
if [[ ! -f $book || ! -f $db ]]; then
  rm -f "$db"
  /usr/bin/python3 bench/invoice/make_sales_list.py 100000 "$book" "$db" resources/goods/schema.sql
fi
# Wall time is what the user waits; on a shared machine the CPU column shows the work itself.
QT_QPA_PLATFORM=offscreen "$build/bin/bench_window" --workbook="$book" --database="$db" "${@:2}"
