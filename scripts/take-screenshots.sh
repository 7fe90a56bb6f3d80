#!/usr/bin/env bash
# Renders every tab in Dark Gold, Light Modern and Glass Sunset at 1280 x 960 and at the minimum size
# 1000 x 750 under a private X server, and stores them, reduced to 256 colours, in docs/screenshots/tabs;
# and in docs/screenshots the Mods window over the demo game (an update to offer, a conflict, an icon
# package's coverage) and the MOE creator's picture slots with pictures picked.
# Usage: scripts/take-screenshots.sh [BUILD_DIR]   (needs xvfb and python3-pil)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$root/docs/screenshots/tabs
cmake --build "$build" --target tarrowind-screenshots tarrowind_assets
mkdir -p "$out"
extra=$root/docs/screenshots
xvfb-run -a -s "-screen 0 1600x1200x24" "$build/bin/tarrowind-screenshots" "$out" "$extra"
"${PYTHON:-/usr/bin/python3}" - "$out" "$extra" <<'PY'
import sys, pathlib
from PIL import Image
extra = pathlib.Path(sys.argv[2])
paths = sorted(pathlib.Path(sys.argv[1]).glob("*.png"))
paths += [extra / "mods-window-update.png"] + sorted(extra.glob("moe-slots-*.png"))
for path in paths:
    Image.open(path).convert("RGB").quantize(256, dither=Image.Dither.NONE).save(path, optimize=True)
PY
echo "saved to $out and $extra"
