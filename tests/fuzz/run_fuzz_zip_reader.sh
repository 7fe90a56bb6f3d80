#!/usr/bin/env bash
# Builds the ZIP member reader fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it. Usage: tests/fuzz/run_fuzz_zip_reader.sh [seconds, default 180]
# [work folder]. libzip and zlib are the system's (not instrumented); the reader's own code is.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
seconds="${1:-180}"
work="${2:-$root/build-fuzz-zip}"
mkdir -p "$work/corpus"

command -v clang++ >/dev/null || { echo "clang++ is missing (apt-get install clang)" >&2; exit 1; }
python3 "$here/make_zip_seeds.py" "$work/corpus"

clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fPIC \
  -I "$root/src" $(pkg-config --cflags Qt6Core libzip zlib) \
  "$here/fuzz_zip_reader.cpp" "$root/src/core/packaging/zip_reader.cpp" \
  $(pkg-config --libs Qt6Core libzip zlib) -o "$work/fuzz_zip_reader"

"$work/fuzz_zip_reader" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -print_final_stats=1 \
  "$work/corpus"
