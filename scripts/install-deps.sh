#!/usr/bin/env bash
# Installs every Debian package Tarrowind needs to build, test and look at itself.
# With --windows, also the MinGW-w64 cross compilers and Wine that the Windows build and its tests use.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build ccache clang-format
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libqt6opengl6-dev libgl1-mesa-dev
  libzip-dev zipcmp zipmerge ziptool zlib1g-dev libdeflate-dev libstb-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-dejavu-core fonts-noto-color-emoji xvfb xauth imagemagick xdotool unzip python3-pil
)
WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine xz-utils zip
  nsis openssl fonts-noto-color-emoji xvfb xauth imagemagick
)

for arg in "$@"; do
  case "$arg" in
    --windows) PACKAGES+=("${WINDOWS_PACKAGES[@]}") ;;
    *) echo "usage: $0 [--windows]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
