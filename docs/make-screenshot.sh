#!/usr/bin/env bash
# Takes docs/window.png (the main window with the sample sales list imported) and
# docs/window-split.png (the same with splitting on), under Xvfb.
#   docs/make-screenshot.sh [BUILD_DIR]     (default: build; needs xvfb, see install-deps.sh --dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target window_screenshot qelvano >/dev/null
# docs/window-digital.png: the digital platform's workbook chosen as the file format; the help
# page shows it too.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$build/bin/window_screenshot" docs/window-digital.png --digital
cp docs/window-digital.png resources/help/images/window-digital.png
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$build/bin/window_screenshot" docs/window.png
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$build/bin/window_screenshot" docs/window-split.png --split
echo "docs/window.png and docs/window-split.png written"
