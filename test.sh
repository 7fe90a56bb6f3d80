#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test through ctest.
#   ./test.sh              the Release build in build/ (or $BUILD_DIR)
#   ./test.sh --sanitize   the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer in
#                          build-sanitize/ (CMake preset linux-sanitize)
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
if [ "${1:-}" = "--sanitize" ]; then
  cmake --preset linux-sanitize
  cmake --build --preset linux-sanitize -j "$(nproc)"
  ctest --preset linux-sanitize -j "$(nproc)"
  exit 0
fi
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARROWIND_TESTS=ON
cmake --build "$BUILD_DIR" -j "$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
