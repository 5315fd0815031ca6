#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, as CMake's cross-compiling emulator:
# a scratch Wine prefix of the build's own, code page 936 (a Chinese Windows), Qt's DLLs and
# the MinGW runtime on the DLL path, Qt's offscreen platform unless a display is asked for.
#   wine-run.sh PROGRAM.exe [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"
: "${WINEPREFIX:=${QELVANO_WINEPREFIX:-/var/tmp/qelvano-wine}}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
# Wine reads WINEPATH with Windows separators; Z: is the Unix root.
to_win() { printf 'Z:%s' "${1//\//\\}"; }
export WINEPATH="$(to_win "$QELVANO_MINGW_PREFIX/bin");$(to_win "$runtime");$(to_win "$pthread")"
export QT_PLUGIN_PATH="$(to_win "$QELVANO_MINGW_PREFIX/plugins")"
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
exec wine "$@"
