#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when missing.
# Usage: scripts/install-deps.sh [build|test|run]   (idempotent; uses sudo when not root)
set -euo pipefail

purpose="${1:-build}"
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-charts-dev libqt6svg6 qt6-svg-dev  # charts saved as SVG drawings
  libqt6opengl6-dev libxkbcommon-dev  # Qt Charts' CMake package looks for both
  libquazip1-qt6-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-open-sans qt6-qpa-plugins
  dpkg-dev file gzip  # the Debian package: dpkg-shlibdeps finds its library dependencies
)
case "$purpose" in
  # python3-openpyxl reads the results workbook back; desktop-file-validate and groff check the
  # desktop entry and the manual pages of the installed package; clang builds the fuzz targets;
  # pdftotext and pdfinfo read the printed report back.
  test) packages+=(python3 python3-dbfread python3-openpyxl clang-format clang libclang-rt-14-dev
    desktop-file-utils groff-base poppler-utils) ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
