# CMake toolchain for x86_64-w64-mingw32 with posix threads (Debian's g++-mingw-w64-x86-64-posix).
# The libraries of the Windows build live in one prefix (QELVANO_MINGW_PREFIX, default
# /opt/qelvano-mingw): Qt and everything scripts/windows/build-toolchain.sh builds.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
if(NOT QELVANO_MINGW_PREFIX)
  if(DEFINED ENV{QELVANO_MINGW_PREFIX})
    set(QELVANO_MINGW_PREFIX $ENV{QELVANO_MINGW_PREFIX})
  else()
    set(QELVANO_MINGW_PREFIX /opt/qelvano-mingw)
  endif()
endif()
# Try-compile projects get the same toolchain and must find the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QELVANO_MINGW_PREFIX)
set(CMAKE_FIND_ROOT_PATH ${QELVANO_MINGW_PREFIX} /usr/x86_64-w64-mingw32)
set(CMAKE_PREFIX_PATH ${QELVANO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config answers for the prefix's libraries, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} ${QELVANO_MINGW_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# Qt's host tools (moc, rcc, uic) come from the machine's own Qt of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
