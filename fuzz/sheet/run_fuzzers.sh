#!/usr/bin/env bash
# Runs each sheet fuzz target for a bounded time, one after the other, starting from the
# committed seed corpus (copied, so new inputs stay out of the repository).
#   fuzz/sheet/run_fuzzers.sh [--threaded] <fuzz-build-dir> [seconds-per-target] ["xls xlsx biff ooxml ole2"]
# --threaded reads the .xlsx parts in slices of a few dozen bytes in a second thread, as
# the program reads parts over 64 KB (the xlsx and ooxml targets).
# The build: CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQELVANO_FUZZ=ON \
#            -DQELVANO_BUILD_GUI=OFF -DQELVANO_BUILD_TESTS=OFF && cmake --build build-fuzz
set -euo pipefail
if [[ "${1:-}" == "--threaded" ]]; then
  export QELVANO_FUZZ_THREADED=1
  shift
fi
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?fuzz build folder}
seconds=${2:-240}
work=$here/../corpus-run/sheet
mkdir -p "$work/artifacts"
targets=${3:-xls xlsx biff ooxml ole2}
for target in $targets; do
  mkdir -p "$work/$target"
  cp -n "$here/corpus-$target"/* "$work/$target/" 2>/dev/null || true
  echo "== sheet_${target}_fuzzer for ${seconds}s"
  "$build/bin/sheet_${target}_fuzzer" "$work/$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/artifacts/${target}-" \
      2>&1 | grep -E "^#[0-9]+.*(DONE|pulse)|^stat::|ERROR|SUMMARY|Test unit written" || true
done
ls "$work/artifacts"
