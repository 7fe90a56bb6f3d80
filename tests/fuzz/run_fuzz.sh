#!/usr/bin/env bash
# Builds one of the reader fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs it on a seed corpus. Usage: tests/fuzz/run_fuzz.sh TARGET [seconds, default 180] [work folder]
#   TARGET: png_codec | settings_document | vehicle_json | zip_reader | dds_reader | package_inspection
# libzip and zlib are the system's (not instrumented); our readers are.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
target="${1:?usage: run_fuzz.sh png_codec|settings_document|vehicle_json|zip_reader|dds_reader|package_inspection [seconds] [work folder]}"
seconds="${2:-180}"
work="${3:-$root/build-fuzz}/$target"
mkdir -p "$work/corpus"
command -v clang++ >/dev/null || { echo "clang++ is missing (apt-get install clang)" >&2; exit 1; }
# The settings and vehicle.json targets write each input to a file before reading it; on a disk file
# system those writes, not the readers, set the pace (under 1000 inputs a second instead of about 9000).
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

src="$root/src/core"
support=("$src/support/file_read.cpp" "$src/support/json_writer.cpp" "$src/support/interaction.cpp")
settings=("$src/settings/file_manager_configs.cpp" "$src/settings/file_manager_document.cpp"
          "$src/settings/file_manager_presets.cpp" "$src/settings/file_manager_sections.cpp")
modules=(Qt6Core)
options=()
case "$target" in
  png_codec)
    sources=("$src/image/png_codec.cpp" "$src/image/image.cpp")
    libs=(-lz -ldeflate)
    max_len=65536
    # Seeds: small plain PNGs in both layouts from the golden pictures.
    n=0
    for f in $(find "$root/tests/data" -name '*.png' -size -8k | head -40); do
      cp "$f" "$work/corpus/seed$((n++)).png"
    done
    ;;
  settings_document)
    sources=("${settings[@]}" "${support[@]}" "$src/image/image.cpp")
    libs=()
    max_len=16384
    find "$root/tests/data/settings" -name '*.json' | xargs -r cp -t "$work/corpus"
    ;;
  vehicle_json)
    sources=("$src/icons/vehicle_data.cpp" "${settings[@]}" "${support[@]}" "$src/image/image.cpp")
    libs=()
    modules+=(Qt6Network)
    max_len=16384
    printf '%s' '{"status":"ok","data":{"1":{"tag":"R04_T-34","is_premium":false,"nation":"ussr","type":"mediumTank","tier":5,"short_name":"T-34"},"2":{"tag":"a-b_c"},"3":{"tag":null}}}' \
      > "$work/corpus/seed.json"
    cp "$root/assets/demo/vehicle.json" "$work/corpus/demo.json"
    ;;
  zip_reader)
    sources=("$src/packaging/zip_reader.cpp")
    libs=()
    modules+=(libzip zlib)
    max_len=8192
    options=(-rss_limit_mb=2048)
    python3 "$here/make_zip_seeds.py" "$work/corpus"
    ;;
  dds_reader)
    sources=("$src/image/dds_reader.cpp" "$src/image/image.cpp" "$src/support/file_read.cpp")
    libs=()
    max_len=4096
    python3 "$here/make_dds_seeds.py" "$work/corpus"
    ;;
  package_inspection)
    sources=("$src/install/package_inspection.cpp" "$src/install/zip_directory.cpp"
             "$src/packaging/zip_reader.cpp" "$src/image/dds_reader.cpp" "$src/image/image.cpp"
             "$src/image/image_io.cpp" "$src/image/image_resize.cpp" "$src/image/image_resize_kernels.cpp" "$src/image/simd_switch.cpp"
             "$src/image/png_codec.cpp"
             "$src/support/file_read.cpp")
    libs=(-lz -ldeflate)
    modules+=(Qt6Gui libzip zlib)
    max_len=16384
    options=(-rss_limit_mb=2048)
    python3 "$here/make_zip_seeds.py" "$work/corpus"
    ;;
  *) echo "unknown target $target" >&2; exit 2 ;;
esac

clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fPIC \
  -I "$root/src" $(pkg-config --cflags "${modules[@]}") \
  "$here/fuzz_$target.cpp" "${sources[@]}" \
  $(pkg-config --libs "${modules[@]}") "${libs[@]}" -o "$work/fuzz_$target"

"$work/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" "${options[@]}" -print_final_stats=1 \
  "$work/corpus"
