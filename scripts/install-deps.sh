#!/usr/bin/env bash
# Installs what building, running and testing Qelvano needs on Debian (run as root).
#   scripts/install-deps.sh          build + run + test
#   scripts/install-deps.sh --dev    also the tools that regenerate fixtures, run benchmarks and fuzzers
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6svg6
  libzip-dev nettle-dev libsqlite3-dev libexpat1-dev libpugixml-dev
  libgtest-dev libgmock-dev
  # The test that reads the digital platform's workbook back with an independent reader.
  python3 python3-openpyxl
  fonts-noto-cjk
)
dev_packages=(
  clang libclang-rt-14-dev
  libbenchmark-dev
  python3 python3-openpyxl python3-xlsxwriter python3-xlwt python3-xlrd python3-msoffcrypto-tool python3-numpy
  gnumeric libreoffice-calc-nogui locales
  xvfb x11-apps imagemagick sqlite3 valgrind time linux-perf
)

if [[ "${1:-}" == "--dev" ]]; then
  packages+=("${dev_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages: ${missing[*]} (run this script as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
