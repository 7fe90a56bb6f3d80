#!/usr/bin/env bash
# Fails when a library includes a header of a library above it or beside it (docs/architecture.md).
# Run by the build (target check_layers) and by hand: scripts/check-layers.sh [SOURCE_ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root/src"

# What each folder may include, itself included.
declare -A allowed=(
  [core/support]="core/support"
  [core/image]="core/image core/support"
  [core/packaging]="core/packaging core/image core/support"
  [core/settings]="core/settings core/image core/support"
  [core/icons]="core/icons core/settings core/packaging core/image core/support"
  [core/marks]="core/marks core/packaging core/image core/support"
  [core/insignia]="core/insignia core/packaging core/image core/support"
  [core/stickers]="core/stickers core/packaging core/image core/support"
  [core/capcircle]="core/capcircle core/packaging core/image core/support"
  [core/install]="core/install core/settings core/packaging core/image core/support"
  [app/common]="app/common core"
  [app/tabs/guide]="app/tabs/guide app/common core"
  [app/tabs/marks]="app/tabs/marks app/common core"
  [app/tabs/insignia]="app/tabs/insignia app/common core"
  [app/tabs/stickers]="app/tabs/stickers app/common core"
  [app/tabs/capcircle]="app/tabs/capcircle app/common core"
  [app/tabs/icons]="app/tabs/icons app/common core"
  [app/mods]="app/mods app/common core"
  [app/shell]="app core"
  [cli]="cli core"
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || { echo "check-layers: missing folder src/$folder" >&2; status=1; continue; }
  while IFS= read -r hit; do
    file=${hit%%:*}
    header=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${hit#*:}")
    ok=0
    for prefix in ${allowed[$folder]}; do
      case "$header" in "$prefix"/*) ok=1 ;; esac
    done
    if [ $ok -eq 0 ]; then
      echo "src/$file includes \"$header\": src/$folder may only include from: ${allowed[$folder]}" >&2
      status=1
    fi
  done < <(grep -H -E '^\s*#\s*include "(core|app)/' "$folder"/*.h "$folder"/*.cpp 2>/dev/null || true)
done

# Every folder with sources must be listed above, so that a new one cannot slip past the rules.
while IFS= read -r dir; do
  [ -n "${allowed[$dir]+x}" ] || { echo "check-layers: src/$dir has no rule" >&2; status=1; }
done < <(find core app cli -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%h\n' | sort -u)

exit $status
