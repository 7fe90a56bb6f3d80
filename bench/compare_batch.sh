#!/bin/bash
# The batch export against the same per-icon work in Pillow: COUNT synthetic 760 x 608 icons rendered into
# both standard sizes, by tarrowind-cli batch with one and with two threads and by bench/pillow_batch.py.
# Prints icons per second (wall clock and processor time) and the ratios.
#   bench/compare_batch.sh [BUILD_DIR] [COUNT]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
COUNT=${2:-200}
CLI="$BUILD/bin/tarrowind-cli"
PYTHON=/usr/bin/python3  # the system Python, which has Pillow
[ -x "$CLI" ] || { echo "No $CLI: build the project first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app/json"
echo '{"data": {"1": {"tag": "bench_premium", "is_premium": true}}}' > "$work/app/json/vehicle.json"
"$PYTHON" bench/pillow_batch.py make-icons "$work/app/images/extracted" "$COUNT"

read -r pil_wall pil_cpu < <("$PYTHON" bench/pillow_batch.py render "$work/app/images/extracted" "$work/pillow")

# Runs the batch and prints "wall-rate cpu-rate".
run_batch() {
    local start end usage
    rm -rf "$work/app/res"
    start=$(date +%s.%N)
    usage=$( { /usr/bin/env TIMEFORMAT='%U %S' bash -c 'time "$@" > /dev/null 2>&1' _ \
        "$CLI" batch --app-dir "$work/app" --sizes both --threads "$1"; } 2>&1 )
    end=$(date +%s.%N)
    awk -v n="$COUNT" -v s="$start" -v e="$end" -v u="$usage" \
        'BEGIN { split(u, t, " "); printf "%.3f %.3f\n", n / (e - s), n / (t[1] + t[2]) }'
}
read -r one_wall one_cpu < <(run_batch 1)
read -r two_wall two_cpu < <(run_batch 2)

awk -v pw="$pil_wall" -v pc="$pil_cpu" -v ow="$one_wall" -v oc="$one_cpu" -v tw="$two_wall" -v tc="$two_cpu" 'BEGIN {
    printf "Pillow:              %8.2f icons/s wall, %8.2f icons/s per processor second\n", pw, pc
    printf "Tarrowind, 1 thread: %8.2f icons/s wall, %8.2f icons/s per processor second\n", ow, oc
    printf "Tarrowind, 2 threads:%8.2f icons/s wall, %8.2f icons/s per processor second\n", tw, tc
    printf "Per thread vs Pillow: %.2fx (wall), %.2fx (processor time)\n", ow / pw, oc / pc
    printf "2 threads vs 1:       %.2fx (wall)\n", tw / ow
}'
