#!/usr/bin/env bash
# Checks a setup program under Wine, in a Wine prefix of its own: silent install, a conversion
# with the installed qelvano-cli.exe, the installed window under Xvfb (docs/window-windows.png),
# silent uninstall keeping the user's catalogue. Exit 1 at the first step that fails.
#   scripts/windows/check-setup.sh SETUP.exe
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
setup=$(realpath "$1")
export WINEPREFIX=$(dirname "$setup")/wine-setup WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
export LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8
rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || true
wineserver -w
fail() { echo "setup check FAILED: $*" >&2; exit 1; }
step() { echo "setup check: $*"; }

# The installed folder as Windows names it (for running its programs) and as Linux reaches it.
installed='C:\Program Files\Qelvano'
program=$(winepath -u "$installed")
work=$(mktemp -d)
trap 'rm -rf "$work"; wineserver -k 2>/dev/null || true' EXIT

step "silent install"
wine "$setup" /S || fail "the setup program exited with $?"
wineserver -w
for f in qelvano.exe qelvano-cli.exe data.dll data.dll.dist Qt6Core.dll platforms/qwindows.dll \
         styles/qwindowsvistastyle.dll tls/qschannelbackend.dll libstdc++-6.dll uninstall.exe \
         "Qelvano操作说明.chm" "开票清单模板.xlsx" "开票清单模板.xls" "批量开票-导入开票模板.xlsx"; do
  [[ -f $program/$f ]] || fail "$f is not installed"
done
start_menu=$(winepath -u 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Qelvano')
ls "$start_menu"/*.lnk >/dev/null 2>&1 || fail "no Start-menu entry"

step "qelvano-cli.exe convert of a sales list at a path with Chinese characters and blanks"
cp tests/fixtures/invoice/basic.xlsx "$work/销货 清单.xlsx"
wine "$installed\\qelvano-cli.exe" convert "$(winepath -w "$work/销货 清单.xlsx")" \
  -o "$(winepath -w "$work/开票 文件.xml")" --tax-included > "$work/convert.log" 2>&1 \
  || { cat "$work/convert.log"; fail "convert exited with an error"; }
head -c 38 "$work/开票 文件.xml" | grep -q 'encoding="GBK"' || fail "the invoice file is not the GBK XML file"
echo "  $(wc -c < "$work/开票 文件.xml") bytes written"

step "qelvano-cli.exe convert into the digital platform's batch-import workbook"
cp tests/fixtures/invoice/digital.xlsx "$work/数电 清单.xlsx"
wine "$installed\\qelvano-cli.exe" convert "$(winepath -w "$work/数电 清单.xlsx")" \
  -o "$(winepath -w "$work/数电 票.xlsx")" --tax-included --format digital --buyer-name 示例公司 > "$work/digital.log" 2>&1 \
  || { cat "$work/digital.log"; fail "convert --format digital exited with an error"; }
head -c 2 "$work/数电 票.xlsx" | grep -q 'PK' || fail "the digital workbook is not an .xlsx"
echo "  $(wc -c < "$work/数电 票.xlsx") bytes written"

step "goods import into the installed catalogue"
wine "$installed\\qelvano-cli.exe" goods import "$(winepath -w "$root/tests/fixtures/goods/goods-export.txt")" \
  > "$work/goods.log" 2>&1 || { cat "$work/goods.log"; fail "goods import failed"; }
wine "$installed\\qelvano-cli.exe" goods list > "$work/before.txt" 2>&1
[[ -s $work/before.txt ]] || fail "the catalogue is empty after the import"
catalogue=$(sha256sum < "$program/data.dll")

step "the installed window under Xvfb"
if command -v xvfb-run >/dev/null && command -v import >/dev/null; then
  # Wine's desktop process started without a display would keep windows off the X server.
  wineserver -k 2>/dev/null || true
  wineserver -w
  cat > "$work/shot.sh" <<SHOT
QT_QPA_PLATFORM=windows wine "$installed\\qelvano.exe" > "$work/window.log" 2>&1 &
# The first window in a new Wine prefix waits for Wine to index the fonts.
for i in \$(seq 1 120); do sleep 1; xwininfo -root -tree 2>/dev/null | grep -q 'Qelvano（金税盘版）' && break; done
xwininfo -root -tree > "$work/windows.txt" 2>&1
sleep 3
import -window root "$root/docs/window-windows.png"
wineserver -k
SHOT
  xvfb-run -a -s "-screen 0 1100x780x24" bash "$work/shot.sh" || fail "no screenshot"
  grep -q 'Qelvano' "$work/windows.txt" || { cat "$work/window.log"; fail "the window did not open"; }
  echo "  docs/window-windows.png"
else
  echo "  skipped: xvfb-run or ImageMagick's import is not installed"
fi

step "silent uninstall keeps the catalogue"
wine "$installed\\uninstall.exe" /S
for i in $(seq 1 60); do [[ -f $program/qelvano.exe ]] || break; sleep 1; done
wineserver -w
[[ ! -f $program/qelvano.exe && ! -f $program/Qt6Core.dll ]] || fail "program files are left after the uninstall"
[[ -f $program/data.dll ]] || fail "the uninstall removed the catalogue"
[[ $(sha256sum < "$program/data.dll") == "$catalogue" ]] || fail "the uninstall changed the catalogue"

step "install again over the kept catalogue"
wine "$setup" /S
wineserver -w
[[ $(sha256sum < "$program/data.dll") == "$catalogue" ]] || fail "the setup replaced the user's catalogue"
wine "$installed\\qelvano-cli.exe" goods list > "$work/after.txt" 2>&1
cmp -s "$work/before.txt" "$work/after.txt" || fail "the goods differ after reinstalling"
echo "setup check passed"
