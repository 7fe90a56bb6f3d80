#!/bin/sh
# Times the recolour filter against the same steps in Pillow (single-threaded, CPU time per call) and
# prints the speed-up per case. Usage: bench/compare_filter.sh [build folder], default build.
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
bench="$build/bench/bench_filter"
if [ ! -x "$bench" ]; then
    echo "missing $bench: configure with -DTARROWIND_BENCH=ON and build the target bench_filter" >&2
    exit 1
fi
ours=$(mktemp)
theirs=$(mktemp)
trap 'rm -f "$ours" "$theirs"' EXIT
"$bench" --benchmark_filter='BM_ApplyFilter' --benchmark_format=json --benchmark_min_time=0.5 >"$ours"
/usr/bin/python3 "$here/pillow_filter.py" >"$theirs"
/usr/bin/python3 - "$ours" "$theirs" <<'PY'
import json
import sys

ours = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    ours[b["label"]] = b["cpu_time"] * {"ms": 1, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
print(f"{'case':<20}{'Pillow ms':>12}{'ours ms':>10}{'ratio':>8}")
for line in open(sys.argv[2]):
    label, pillow = line.rstrip("\n").split("\t")
    if label in ours:
        print(f"{label:<20}{float(pillow):>12.2f}{ours[label]:>10.2f}{float(pillow) / ours[label]:>7.1f}x")
PY
