#!/usr/bin/env bash
# Builds Qelvano for Windows on this Debian machine and runs its whole test suite under Wine.
# The first run makes the toolchain prefix (scripts/windows/build-toolchain.sh); later runs
# reuse it. Prints ctest's summary.
#   scripts/windows/test.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/env.sh
bash scripts/windows/build-toolchain.sh
source scripts/windows/configure.sh
export QELVANO_WINEPREFIX=${QELVANO_WINEPREFIX:-$build/wine}
cmake --build "$build"
# One Wine server for the whole run, started before the tests so that the first few do not
# each wait for the prefix to be made.
scripts/windows/wine-run.sh cmd /c exit >/dev/null 2>&1 || true
export QT_QPA_PLATFORM=offscreen
# One test at a time: the tests share the Wine prefix's registry, where a test home sets the
# user's Desktop folder.
ctest --test-dir "$build" --output-on-failure "$@"
