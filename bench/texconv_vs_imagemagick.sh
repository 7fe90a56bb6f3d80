#!/usr/bin/env bash
# Times our texconv against ImageMagick's DXT5 writer on 256x256 and 1024x1024 RGBA pictures (8 mip
# levels each) and compares the RGB PSNR of the top level. Usage: bench/texconv_vs_imagemagick.sh [texconv]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
texconv="${1:-}"
if [ -z "$texconv" ]; then
  for candidate in "$root"/build*/bin/texconv; do
    if [ -x "$candidate" ]; then texconv="$candidate"; break; fi
  done
fi
[ -x "$texconv" ] || { echo "texconv not found; build it or pass its path" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick's convert is missing" >&2; exit 1; }
python=/usr/bin/python3
"$python" -c 'import PIL' 2>/dev/null || { echo "Python 3 with Pillow is missing" >&2; exit 1; }
helper="$here/texconv_bench_helper.py"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Best wall-clock and best CPU (user + system) seconds of a command run REPEATS times. On a busy machine
# the CPU time is the steadier figure; texconv compresses large levels on several threads, which the
# wall-clock time shows and the CPU time does not.
best_times() {
  local best_wall="" best_cpu="" measured
  local TIMEFORMAT='%R %U %S'
  for _ in $(seq "$REPEATS"); do
    measured=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    read -r best_wall best_cpu <<<"$(echo "$measured" | awk -v bw="$best_wall" -v bc="$best_cpu" \
      '{ w = $1; c = $2 + $3; if (bw == "" || w < bw) bw = w; if (bc == "" || c < bc) bc = c; print bw, bc }')"
  done
  echo "$best_wall $best_cpu"
}

echo "texconv: $texconv"
echo "ImageMagick: $(convert -version | head -1)"
printf '\n%-10s %9s %9s %8s %9s %9s %8s %10s %10s %8s\n' size "ours s" "IM s" "IM/ours" \
  "ours cpu" "IM cpu" "IM/ours" "ours dB" "IM dB" "gain dB"
for size in 256 1024; do
  src="$work/pic$size.png"
  "$python" "$helper" make "$size" "$size" "$src"
  mkdir -p "$work/ours$size"
  REPEATS=$([ "$size" = 256 ] && echo 10 || echo 3)
  read -r ours ours_cpu <<<"$(best_times "$texconv" -nologo -y -f dxt5 -m 8 -o "$work/ours$size" "$src")"
  read -r theirs theirs_cpu <<<"$(best_times convert "$src" -define dds:compression=dxt5 \
    -define dds:mipmaps=8 "$work/im$size.dds")"
  ours_db=$("$python" "$helper" psnr "$src" "$work/ours$size/pic$size.dds")
  theirs_db=$("$python" "$helper" psnr "$src" "$work/im$size.dds")
  awk -v n="${size}x$size" -v o="$ours" -v t="$theirs" -v oc="$ours_cpu" -v tc="$theirs_cpu" \
    -v od="$ours_db" -v td="$theirs_db" 'BEGIN {
      printf "%-10s %9.3f %9.3f %8.2f %9.3f %9.3f %8.2f %10s %10s %+8.2f\n",
             n, o, t, t / o, oc, tc, tc / oc, od, td, od - td }'
done
echo
echo "Times are the best of several runs; IM/ours > 1 means ours is faster; gain is ours minus ImageMagick."
