#!/usr/bin/env bash
# Makes the Windows setup program QelvanoSetup-<version>.exe in the Windows build folder: the installed
# program folder, the Qt DLLs and plug-ins it needs and the MinGW runtime, wrapped by NSIS.
# Then checks it under Wine: a silent install, a conversion of the sample list with the
# installed qelvano-cli.exe, a screenshot of the installed window under Xvfb
# (docs/window-windows.png), and a silent uninstall that keeps the user's catalogue.
#   scripts/windows/package.sh [--no-check]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source scripts/windows/env.sh
bash scripts/windows/build-toolchain.sh
source scripts/windows/configure.sh
cmake --build "$build"
version=$(sed -n 's/^project(Qelvano VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
prefix=$QELVANO_MINGW_PREFIX
dist=$build/dist
rm -rf "$dist"
cmake --install "$build" --prefix "$dist" --component Runtime >/dev/null

# What the program loads besides its own code: Qt's libraries and plug-ins (Qt finds the
# plug-in folders beside the executable) and the MinGW runtime.
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6Network; do
  cp "$prefix/bin/$dll.dll" "$dist/"
done
for plugin in platforms/qwindows styles/qwindowsvistastyle tls/qschannelbackend tls/qcertonlybackend \
              imageformats/qico networkinformation/qnetworklistmanager; do
  if [[ -f $prefix/plugins/$plugin.dll ]]; then
    mkdir -p "$dist/$(dirname "$plugin")"
    cp "$prefix/plugins/$plugin.dll" "$dist/$plugin.dll"
  fi
done
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)" "$dist/"
done
find "$dist" -name '*.exe' -o -name '*.dll' ! -name data.dll | while read -r f; do
  [[ $f == */data.dll ]] || x86_64-w64-mingw32-strip --strip-unneeded "$f" 2>/dev/null || true
done

# The exact list of installed files, for the setup and for the uninstaller, which removes
# what was installed and nothing else.
files=$build/setup-files.nsh
unfiles=$build/setup-unfiles.nsh
: > "$files"; : > "$unfiles"
(cd "$dist" && find . -type d ! -name . | sort) | while read -r d; do
  printf 'CreateDirectory "$INSTDIR\\%s"\n' "${d#./}" | tr / '\\' >> "$files"
done
(cd "$dist" && find . -type f | sort) | while read -r f; do
  rel=${f#./}; win=${rel//\//\\}
  folder=$(dirname "$rel" | sed 's/^\.$//'); folder=${folder//\//\\}
  printf 'SetOutPath "$INSTDIR\\%s"\nFile "/oname=%s" "%s"\n' "$folder" "$(basename "$rel")" "$dist/$rel" >> "$files"
  printf 'Delete "$INSTDIR\\%s"\n' "$win" >> "$unfiles"
done
echo 'SetOutPath "$INSTDIR"' >> "$files"
(cd "$dist" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
  printf 'RMDir "$INSTDIR\\%s"\n' "$(echo "${d#./}" | tr / '\\')" >> "$unfiles"
done
setup=$build/QelvanoSetup-$version.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$files" -DUNFILES="$unfiles" -DOUTFILE="$setup" \
  resources/windows/setup.nsi
echo "setup program: $setup ($(du -h "$setup" | cut -f1))"

if [[ ${1:-} != --no-check ]]; then
  bash scripts/windows/check-setup.sh "$setup"
fi
