#!/bin/bash
# Time from the start of the program to its first painted main window, with the demo data in place (the
# demo packages' icons extracted, so the Tank Icon Builder has its icon and vehicle data). Runs the window
# RUNS times (offscreen unless QT_QPA_PLATFORM says otherwise) and prints each time and the median.
#   bench/startup_time.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
RUNS=${2:-5}
PROGRAM="$BUILD/bench/bench_startup"
CLI="$BUILD/bin/tarrowind-cli"
[ -x "$PROGRAM" ] && [ -x "$CLI" ] || { echo "Build bench_startup and tarrowind-cli first" >&2; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$BUILD/bin/." "$work/"
mkdir -p "$work/json"
cp "$work/demo/vehicle.json" "$work/json/vehicle.json"
"$CLI" extract-icons --pkg-dir "$work/demo" --app-dir "$work" > /dev/null

times=()
for _ in $(seq "$RUNS"); do
    ms=$(TARROWIND_LAUNCH_NS=$(date +%s%N) "$PROGRAM" "$work" 2> /dev/null | tail -1)
    times+=("$ms")
    echo "start to first paint: $ms ms"
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "median of %d runs: %.1f ms\n", NR, v[int((NR + 1) / 2)] }'
