# Configures the Windows cross build in build-windows/ (sourced by test.sh and package.sh).
windows_flags=(-DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/windows/toolchain.cmake"
               -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/windows/wine-run.sh"
               -DCMAKE_BUILD_TYPE=Release)
if command -v ccache >/dev/null; then
  windows_flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-windows -G Ninja "${windows_flags[@]}" "$@" >/dev/null
