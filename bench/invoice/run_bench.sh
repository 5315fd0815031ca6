#!/usr/bin/env bash
# End-to-end conversion of 10,000- and 100,000-line sales lists: qelvano-cli convert against
# the same conversion in Python (openpyxl read-only + xml.etree), side by side in one run.
# Prints wall time, the ratio and peak memory; fails when the two files differ.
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

measure() { # command... ; prints "wall_seconds cpu_seconds peak_kb"
  local log=$work/time.log
  /usr/bin/time -v -o "$log" "$@" >/dev/null 2>"$work/stderr.log" || { cat "$work/stderr.log" >&2; return 1; }
  /usr/bin/python3 - "$log" <<'PY'
import sys
fields = dict(line.strip().split(": ", 1) for line in open(sys.argv[1]) if ": " in line)
wall = sum(float(x) * 60 ** i for i, x in enumerate(reversed(fields["Elapsed (wall clock) time (h:mm:ss or m:ss)"].split(":"))))
cpu = float(fields["User time (seconds)"]) + float(fields["System time (seconds)"])
print(f"{wall:.2f} {cpu:.2f} {fields['Maximum resident set size (kbytes)']}")
PY
}

# The machine may be shared: wall time is what a user waits, CPU time (user + system) is
# what the work costs; both ratios are printed.
printf '%-8s %-12s %9s %9s %9s %11s %10s\n' lines program "wall s" "CPU s" "peak MB" "wall ratio" "CPU ratio"
for lines in 10000 100000; do
  book=$work/sales-$lines.xlsx
  db=$work/data-$lines.dll
  if [[ ! -f $book || ! -f $db ]]; then
    rm -f "$db"
    /usr/bin/python3 bench/invoice/make_sales_list.py "$lines" "$book" "$db" resources/goods/schema.sql
  fi
  read -r ours_s ours_cpu ours_kb < <(measure "$build/bin/qelvano-cli" convert "$book" -o "$work/ours-$lines.xml" \
    --tax-included --database "$db")
  read -r base_s base_cpu base_kb < <(measure /usr/bin/python3 bench/invoice/baseline_convert.py "$book" \
    "$work/baseline-$lines.xml" --tax-included "$db")
  cmp -s "$work/ours-$lines.xml" "$work/baseline-$lines.xml" || { echo "files differ for $lines lines" >&2; exit 1; }
  wall_ratio=$(/usr/bin/python3 -c "print(f'{$base_s/$ours_s:.1f}x')")
  cpu_ratio=$(/usr/bin/python3 -c "print(f'{$base_cpu/$ours_cpu:.1f}x')")
  printf '%-8s %-12s %9s %9s %9s %11s %10s\n' "$lines" qelvano-cli "$ours_s" "$ours_cpu" "$((ours_kb / 1024))" "$wall_ratio" "$cpu_ratio"
  printf '%-8s %-12s %9s %9s %9s %11s %10s\n' "$lines" python "$base_s" "$base_cpu" "$((base_kb / 1024))" "" ""
done
echo "files identical: yes"
