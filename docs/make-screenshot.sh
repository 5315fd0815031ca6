#!/usr/bin/env bash
# Takes docs/window.png (the main window with the sample sales list imported),
# docs/window-split.png (the same with splitting on), docs/window-findings.png (the findings
# shown before "生成开票文件"), docs/window-code-search.png ("查找编码"), docs/window-bad-cells.png
# (a list with cells the import could not take, marked in the grid), docs/window-large.png (the
# window enlarged) and docs/window-digital.png (the digital platform's workbook chosen), under Xvfb.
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
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$build/bin/window_screenshot" docs/window-findings.png --findings
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$build/bin/window_screenshot" docs/window-code-search.png --code-search
# The help page shows the two dialogs as well.
cp docs/window-findings.png resources/help/images/findings.png
cp docs/window-code-search.png resources/help/images/code-search.png
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$build/bin/window_screenshot" docs/window-bad-cells.png --bad-cells
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$build/bin/window_screenshot" docs/window-large.png --large
# The help page shows the marked cells as well.
cp docs/window-bad-cells.png resources/help/images/window-bad-cells.png
echo "docs/window*.png written"
