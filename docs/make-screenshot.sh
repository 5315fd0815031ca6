#!/usr/bin/env bash
# Takes docs/window.png (the main window with the sample sales list imported),
# docs/window-split.png (the same with splitting on), docs/window-bad-cells.png (a list with
# cells the import could not take, marked in the grid) and docs/window-large.png (the window
# enlarged), under Xvfb.
#   docs/make-screenshot.sh [BUILD_DIR]     (default: build; needs xvfb, see install-deps.sh --dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target window_screenshot qelvano >/dev/null
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$build/bin/window_screenshot" docs/window.png
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$build/bin/window_screenshot" docs/window-split.png --split
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$build/bin/window_screenshot" docs/window-bad-cells.png --bad-cells
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$build/bin/window_screenshot" docs/window-large.png --large
# The help page shows the marked cells as well.
cp docs/window-bad-cells.png resources/help/images/window-bad-cells.png
echo "docs/window.png, docs/window-split.png, docs/window-bad-cells.png and docs/window-large.png written"
