#!/usr/bin/env bash
# Starts tarrowind.exe under Wine on the real windows platform (its own default: DirectWrite fonts) in a
# private X server with the host's colour emoji font, sends Ctrl+Tab to step through the tabs, takes a
# screenshot and closes the window the way Windows does (WM_CLOSE), failing on a crash.
# Usage: scripts/windows-gui-check.sh APP_DIR SCREENSHOT.png   (WINEPREFIX selects the prefix)
set -euo pipefail
# Inside the private X server this script runs again with --inside.
if [ "${1:-}" != "--inside" ]; then exec xvfb-run -a -s '-screen 0 1600x1000x24' bash "$0" --inside "$@"; fi
shift
SCRIPTS=$(cd "$(dirname "$0")" && pwd)
APP=$(cd "$1" && pwd)
SHOT=$(realpath -m "$2")
export WINEDEBUG=-all
fc-list | grep -qi "Noto Color Emoji" || { echo "The colour emoji font is missing (fonts-noto-color-emoji)" >&2; exit 1; }

run() {
  # An empty QT_QPA_PLATFORM lets the program choose the platform itself.
  (cd "$APP" && QT_QPA_PLATFORM= bash "$SCRIPTS/wine-run.sh" "$APP/tarrowind.exe" >"$APP/gui.log" 2>&1) &
  local pid=$!
  local window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Tarrowind' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "No window appeared" >&2; cat "$APP/gui.log" >&2; return 1; }
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  # Ctrl+Tab, six times round the six tabs (Instructions among them) and two more.
  for _ in $(seq 8); do
    xdotool key --window "$window" ctrl+Tab
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || { echo "tarrowind.exe ended while its tabs were opened" >&2; return 1; }
  done
  import -window root "$SHOT"
  wine taskkill /im tarrowind.exe >/dev/null 2>&1 || true
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { echo "tarrowind.exe ended with status $status" >&2; cat "$APP/gui.log" >&2; return 1; }
  echo "tarrowind.exe on the windows platform: started, Ctrl+Tab sent 8 times, closed with status 0; screenshot $SHOT"
}
run
