#!/usr/bin/env bash
# Builds the DDS decoder fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs it. Usage: tests/fuzz/run_fuzz_dds_reader.sh [seconds, default 180] [work folder]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
seconds="${1:-180}"
work="${2:-$root/build-fuzz}"
mkdir -p "$work/corpus"

command -v clang++ >/dev/null || { echo "clang++ is missing (apt-get install clang)" >&2; exit 1; }
python3 "$here/make_dds_seeds.py" "$work/corpus"

clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fPIC \
  -I "$root/src" $(pkg-config --cflags Qt6Core) \
  "$here/fuzz_dds_reader.cpp" "$root/src/core/image/dds_reader.cpp" "$root/src/core/image/image.cpp" \
  "$root/src/core/support/file_read.cpp" \
  $(pkg-config --libs Qt6Core) -o "$work/fuzz_dds_reader"

"$work/fuzz_dds_reader" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$work/corpus"
