#!/bin/sh
# Times our Lanczos resize against the reference library's on this machine, one thread each, and prints
# both figures and the speed-up. Both sides are measured in CPU time, so other load on a shared machine
# distorts the ratio less. Usage: bench/compare_resize.sh [build folder]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
bench="$build/bench/bench_resize"
if [ ! -x "$bench" ]; then
    echo "$bench not found: configure with -DTARROWIND_BENCH=ON and build the target bench_resize" >&2
    exit 1
fi
ours=$(mktemp)
theirs=$(mktemp)
trap 'rm -f "$ours" "$theirs"' EXIT
"$bench" --benchmark_format=csv --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -F, '/_median"/ { gsub(/"/, "", $1); sub(/_median$/, "", $1); print $1, $4 }' >"$ours"
/usr/bin/python3 "$here/pillow_resize.py" >"$theirs"
printf '%-32s %12s %12s %9s\n' case "ours (ms)" "Pillow (ms)" speed-up
while read -r name mine; do
    ref=$(awk -v n="$name" '$1 == n { print $2 }' "$theirs")
    awk -v n="$name" -v a="$mine" -v b="$ref" 'BEGIN { printf "%-32s %12.3f %12.3f %8.2fx\n", n, a, b, b / a }'
done <"$ours"
