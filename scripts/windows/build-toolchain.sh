#!/usr/bin/env bash
# Makes everything the Windows build needs on this Debian machine (run as root):
#   - the cross compilers, Wine, NSIS and the CHM compiler, from Debian's packages;
#   - one prefix (default /opt/qelvano-mingw) holding Qt 6 base and the libraries the program
#     links, every one built from Debian's own source package for x86_64-w64-mingw32.
# A library is built only when it is missing or its recipe below changed (a stamp per library
# under PREFIX/.recipes records the recipe it was built from), so a second run costs seconds.
#   scripts/windows/build-toolchain.sh [PREFIX]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"
prefix=${1:-$QELVANO_MINGW_PREFIX}
work=${QELVANO_MINGW_WORK:-/var/tmp/qelvano-mingw-src}
jobs=${QELVANO_MINGW_JOBS:-$(nproc)}
toolchain="$here/toolchain.cmake"
host=x86_64-w64-mingw32

log() { printf '[windows toolchain] %s\n' "$*"; }

install_packages() {
  local wanted=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
    wine64 nsis fp-utils xvfb xauth
    qt6-base-dev qt6-base-dev-tools cmake ninja-build pkg-config dpkg-dev tcl m4 autoconf xz-utils locales qt6-translations-l10n
  )
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null
    apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# Source entries mirroring the machine's own apt sources, so `apt-get source` reaches the same
# archive the binary packages come from.
enable_sources() {
  local list=/etc/apt/sources.list.d/qelvano-deb-src.sources
  if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list; then
    return
  fi
  local made=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    sed -n 's/^Types: deb$/Types: deb-src/;p' "$f" >> "$list.tmp"; echo >> "$list.tmp"; made=1
  done
  if [[ -f /etc/apt/sources.list ]] && grep -q '^deb ' /etc/apt/sources.list; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/qelvano-deb-src.list
    made=1
  fi
  if ((made)) && [[ -f $list.tmp ]]; then mv "$list.tmp" "$list"; fi
  apt-get update -q >/dev/null
}

# Unpacks Debian's source package NAME (with Debian's patches) under $work and prints its folder.
# The archive may have dropped the newest version's files (a security update replaced it), so
# each version apt knows is tried, newest first.
fetch_source() {
  local name=$1 dir="$work/$1"
  if [[ ! -f $dir/.unpacked ]]; then
    rm -rf "$dir" && mkdir -p "$dir"
    local ok=0
    for v in $(apt-cache showsrc "$name" | awk '/^Version:/{print $2}' | sort -rV | uniq); do
      if (cd "$dir" && apt-get source -q "$name=$v" >/dev/null 2>&1); then ok=1; break; fi
    done
    ((ok)) || { echo "apt-get source $name failed" >&2; exit 1; }
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# Runs recipe_NAME unless the stamp says the same recipe already built it.
build() {
  local name=$1
  local recipe stamp="$prefix/.recipes/$name"
  recipe=$( { declare -f "recipe_$name"; cat "$toolchain"; } | sha256sum | cut -c1-16)
  if [[ -f $stamp && $(cat "$stamp") == "$recipe" ]]; then
    return
  fi
  log "building $name"
  local started=$SECONDS
  "recipe_$name"
  mkdir -p "$prefix/.recipes"
  echo "$recipe" > "$stamp"
  log "$name built in $((SECONDS - started)) s"
}

cmake_library() { # SOURCE_DIR BUILD_DIR extra args...
  local src=$1 bld=$2; shift 2
  cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQELVANO_MINGW_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" > "$bld.configure.log" 2>&1
  cmake --build "$bld" -j"$jobs" > "$bld.build.log" 2>&1
  cmake --install "$bld" > "$bld.install.log" 2>&1
}

# Qt 6 base. The shared tarball is unpacked when it is the one this recipe made (its checksum
# is listed in qt-tarball.sha256 beside this script); otherwise Qt is built from source, which
# takes one to two hours on two cores.
recipe_qt() {
  local tarball=${QELVANO_QT_TARBALL:-$here/../../../shared/windows/qt6.4.2-mingw64-posix.tar.xz}
  if [[ -f $tarball ]] && grep -q "$(sha256sum "$tarball" | cut -d' ' -f1)" "$here/qt-tarball.sha256"; then
    log "unpacking $tarball"
    local tmp; tmp=$(mktemp -d)
    tar -C "$tmp" -xJf "$tarball"
    mkdir -p "$prefix"
    cp -a "$tmp"/qelvano-mingw/. "$prefix"/
    rm -rf "$tmp"
  else
    local src; src=$(fetch_source qt6-base)
    cmake -S "$src" -B "$work/qt-build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQELVANO_MINGW_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
      -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=ON \
      -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
      -DFEATURE_icu=OFF -DFEATURE_system_zlib=OFF -DFEATURE_sql_sqlite=OFF \
      -DFEATURE_tabletevent=OFF > "$work/qt-configure.log" 2>&1
    cmake --build "$work/qt-build" -j"$jobs" > "$work/qt-build.log" 2>&1
    cmake --install "$work/qt-build" > "$work/qt-install.log" 2>&1
  fi
  # Qt's own toolchain file (used by qt-cmake) loads a toolchain kept inside the prefix.
  cp "$toolchain" "$prefix/mingw.cmake"
  sed -i 's|^set(__qt_initially_configured_toolchain_file ".*")|set(__qt_initially_configured_toolchain_file "${CMAKE_CURRENT_LIST_DIR}/../../../mingw.cmake")|' \
    "$prefix/lib/cmake/Qt6/qt.toolchain.cmake"
}

# SQLite: Debian's source tree makes the amalgamation (with the host's tclsh), which is then
# compiled for Windows with the options Debian's own package builds with.
recipe_sqlite3() {
  local src; src=$(fetch_source sqlite3)
  local bld="$work/sqlite3-build"
  rm -rf "$bld" && mkdir -p "$bld"
  (cd "$bld" && "$src/configure" --disable-tcl > configure.log 2>&1 && make sqlite3.c > amalgamation.log 2>&1)
  local flags=(-O2 -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_FTS4 -DSQLITE_ENABLE_FTS5
               -DSQLITE_ENABLE_JSON1 -DSQLITE_ENABLE_RTREE -DSQLITE_ENABLE_COLUMN_METADATA
               -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_SECURE_DELETE
               -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION)
  $host-gcc-posix "${flags[@]}" -c "$bld/sqlite3.c" -o "$bld/sqlite3.o"
  $host-ar rcs "$bld/libsqlite3.a" "$bld/sqlite3.o"
  install -D -m644 "$bld/sqlite3.h" "$prefix/include/sqlite3.h"
  install -D -m644 "$bld/sqlite3ext.h" "$prefix/include/sqlite3ext.h"
  install -D -m644 "$bld/libsqlite3.a" "$prefix/lib/libsqlite3.a"
}

recipe_expat() {
  local src; src=$(fetch_source expat)
  local dir=$src; [[ -f $dir/CMakeLists.txt ]] || dir=$src/expat
  local bld="$work/expat-build"
  rm -rf "$bld"
  cmake -S "$dir" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQELVANO_MINGW_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF > "$bld.configure.log" 2>&1
  # Debian's security patches test `XML_DTD == 1`, as the autotools header defines it; the
  # CMake header defines it empty.
  sed -i 's/^#define XML_DTD$/#define XML_DTD 1/; s/^#define XML_NS$/#define XML_NS 1/' "$bld/expat_config.h"
  cmake --build "$bld" -j"$jobs" > "$bld.build.log" 2>&1
  cmake --install "$bld" > "$bld.install.log" 2>&1
}

recipe_pugixml() {
  local src; src=$(fetch_source pugixml)
  rm -rf "$work/pugixml-build"
  cmake_library "$src" "$work/pugixml-build" -DPUGIXML_BUILD_TESTS=OFF
}

# libzip with zlib only (from Debian's mingw zlib package): no other compression methods and
# no encryption, which workbooks never use.
recipe_libzip() {
  local src; src=$(fetch_source libzip)
  rm -rf "$work/libzip-build"
  cmake_library "$src" "$work/libzip-build" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
}

recipe_googletest() {
  local src; src=$(fetch_source googletest)
  rm -rf "$work/googletest-build"
  cmake_library "$src" "$work/googletest-build" -Dgtest_disable_pthreads=OFF
}

# nettle's symmetric ciphers and hashes only: the public-key half needs GMP, which nothing uses.
recipe_nettle() {
  local src; src=$(fetch_source nettle)
  local bld="$work/nettle-build"
  rm -rf "$bld" && mkdir -p "$bld"
  (cd "$bld" && "$src/configure" --host=$host --prefix="$prefix" --libdir="$prefix/lib" \
      CC=$host-gcc-posix --disable-shared --enable-static --disable-public-key --disable-documentation \
      --disable-openssl --disable-assembler > configure.log 2>&1 \
    && make -j"$jobs" > build.log 2>&1 && make install > install.log 2>&1)
}

# Wine takes the Windows code page from the Unix locale: zh_CN.UTF-8 makes it 936, a Chinese
# Windows.
enable_chinese_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    log "generating the zh_CN.UTF-8 locale"
    sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
  fi
}

install_packages
enable_chinese_locale
enable_sources
mkdir -p "$work" "$prefix"
started=$SECONDS
for name in qt sqlite3 expat pugixml libzip googletest nettle; do
  build "$name"
done
log "prefix $prefix ready ($((SECONDS - started)) s)"
