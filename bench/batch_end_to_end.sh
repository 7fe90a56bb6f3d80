#!/bin/bash
# The tank icon road from the command line, end to end: COUNT carousel icons (380 x 304) in four generated
# game packages are extracted at twice their size, rendered by the batch into both standard sizes and
# packaged. Prints the wall clock and processor time of each step and of the whole road.
#   bench/batch_end_to_end.sh [BUILD_DIR] [COUNT]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
COUNT=${2:-1000}
CLI="$BUILD/bin/tarrowind-cli"
PYTHON=/usr/bin/python3  # the system Python, which has Pillow
[ -x "$CLI" ] || { echo "No $CLI: build the project first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app/json" "$work/packages"
echo '{"data": {"1": {"tag": "bench_premium", "is_premium": true}}}' > "$work/app/json/vehicle.json"

# The packages: stored ZIP members below the game's carousel icon folder, spread over gui-part1..4.pkg.
# Sixteen distinct icons (the Pillow yardstick's synthetic ones, reduced to 380 x 304) serve every name.
"$PYTHON" - "$work/packages" "$COUNT" <<'EOF'
import io, os, sys, zipfile
sys.path.insert(0, "bench")
from PIL import Image
from pillow_batch import make_icon

out, count = sys.argv[1], int(sys.argv[2])
icons = []
for seed in range(16):
    buffer = io.BytesIO()
    make_icon(seed).resize((380, 304), Image.LANCZOS).save(buffer, "PNG")
    icons.append(buffer.getvalue())
packages = [zipfile.ZipFile(os.path.join(out, "gui-part%d.pkg" % (n + 1)), "w", zipfile.ZIP_STORED)
            for n in range(4)]
for i in range(count):
    packages[i % 4].writestr("gui/maps/icons/vehicle/x380x304/icon_%04d.png" % i, icons[i % len(icons)])
for package in packages:
    package.close()
EOF

# Runs one step and prints "wall user+system".
step() {
    local usage
    usage=$( { /usr/bin/env TIMEFORMAT='%R %U %S' bash -c 'time "$@" > /dev/null 2>&1' _ "$@"; } 2>&1 )
    awk -v u="$usage" 'BEGIN { split(u, t, " "); printf "%.3f %.3f\n", t[1], t[2] + t[3] }'
}
read -r extract_wall extract_cpu < <(step "$CLI" extract-icons --pkg-dir "$work/packages" --app-dir "$work/app")
extracted=$(find "$work/app/images/extracted" -name '*.png' | wc -l)
read -r batch_wall batch_cpu < <(step "$CLI" batch --app-dir "$work/app" --sizes both)
rendered=$(find "$work/app/res" -name '*.png' | wc -l)
read -r pack_wall pack_cpu < <(step "$CLI" pack-icons bench --app-dir "$work/app")
[ -f "$work/app/ICONS-bench.wotmod" ] || { echo "No package was written" >&2; exit 1; }
[ "$extracted" -eq "$COUNT" ] && [ "$rendered" -eq $((2 * COUNT)) ] ||
    { echo "Expected $COUNT extracted and $((2 * COUNT)) rendered icons, got $extracted and $rendered" >&2; exit 1; }

awk -v n="$COUNT" -v ew="$extract_wall" -v ec="$extract_cpu" -v bw="$batch_wall" -v bc="$batch_cpu" \
    -v pw="$pack_wall" -v pc="$pack_cpu" 'BEGIN {
    printf "%d icons, %d logical processors\n", n, '"$(nproc)"'
    printf "extract-icons: %7.2f s wall, %7.2f s processor\n", ew, ec
    printf "batch:         %7.2f s wall, %7.2f s processor\n", bw, bc
    printf "pack-icons:    %7.2f s wall, %7.2f s processor\n", pw, pc
    printf "total:         %7.2f s wall, %7.2f s processor\n", ew + bw + pw, ec + bc + pc
}'
