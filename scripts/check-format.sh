#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format makes of it (.clang-format at the
# root), and prints the command that fixes it.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format > /dev/null || { echo "clang-format not found" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
differ=()
for f in "${files[@]}"; do
  clang-format --style=file "$f" | cmp -s - "$f" || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  echo "These files differ from .clang-format:"
  printf '  %s\n' "${differ[@]}"
  echo "Fix with: clang-format -i ${differ[*]}"
  exit 1
fi
echo "All ${#files[@]} C++ files match .clang-format"
