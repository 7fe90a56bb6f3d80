#!/usr/bin/env bash
# Installs the dependencies, builds Tarrowind and starts it. Without a display it runs the headless demo.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j "$(nproc)"
APP_DIR="$BUILD_DIR/bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the headless demo instead of the window."
  exec bash scripts/headless-demo.sh "$APP_DIR"
fi
exec "$APP_DIR/tarrowind"
