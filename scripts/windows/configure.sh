# Configures the Windows cross build (sourced by test.sh and package.sh) in $build:
# build-windows/ unless QELVANO_WINDOWS_BUILD names another folder.
build=${QELVANO_WINDOWS_BUILD:-$PWD/build-windows}
windows_flags=(-DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/windows/toolchain.cmake"
               -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/windows/wine-run.sh"
               -DCMAKE_BUILD_TYPE=RelWithDebInfo) # debug information stripped when packaged
if command -v ccache >/dev/null; then
  windows_flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja "${windows_flags[@]}" >/dev/null
