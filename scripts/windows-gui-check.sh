#!/usr/bin/env bash
# Starts tarrowind.exe under Wine on the real windows platform (its own default: DirectWrite fonts) in a
# private X server with the host's colour emoji font, opens every tab and the Mods window, takes a
# screenshot and closes the program the way Windows does (WM_CLOSE), failing on a crash.
# Usage: scripts/windows-gui-check.sh APP_DIR SCREENSHOT.png   (WINEPREFIX selects the prefix)
#
# The X server has no window manager, so Wine never takes the keyboard focus: the tabs and the Mods button
# are clicked at their places in the 1280x960 window (measured from a screenshot), and each click is
# checked by its effect: a tab changes the picture, the button opens a window named "Mods".
set -euo pipefail
# Inside the private X server this script runs again with --inside.
if [ "${1:-}" != "--inside" ]; then exec xvfb-run -a -s '-screen 0 1600x1000x24' bash "$0" --inside "$@"; fi
shift
SCRIPTS=$(cd "$(dirname "$0")" && pwd)
APP=$(cd "$1" && pwd)
SHOT=$(realpath -m "$2")
export WINEDEBUG=-all
fc-list | grep -qi "Noto Color Emoji" || { echo "The colour emoji font is missing (fonts-noto-color-emoji)" >&2; exit 1; }
# A Wine server that already runs keeps the display it started with (none, for the tests): this program's
# windows must go to this X server.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

# Tab centres in the window, left to right; the row is at y 75. Instructions comes last, for the picture.
TABS=("MOE Creator:86" "Damage Stickers:243" "Cap Circle:389" "Tank Icon Builder:539" "Change Log:827"
  "Instructions:692")
TAB_ROW=75
MODS_BUTTON=(1015 21)

picture() { import -window root png:- | md5sum | cut -d' ' -f1; }
alive() { kill -0 "$1" 2>/dev/null || { echo "tarrowind.exe ended while $2" >&2; cat "$APP/gui.log" >&2; exit 1; }; }
wait_for_window() {  # NAME_PATTERN PID: prints the window id
  local window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && { echo "$window"; return 0; }
    alive "$2" "waiting for its window"
    sleep 0.2
  done
  return 1
}

# An empty QT_QPA_PLATFORM lets the program choose the platform itself.
(cd "$APP" && QT_QPA_PLATFORM= bash "$SCRIPTS/wine-run.sh" "$APP/tarrowind.exe" >"$APP/gui.log" 2>&1) &
pid=$!
window=$(wait_for_window '^Tarrowind' "$pid") || { echo "No window appeared" >&2; cat "$APP/gui.log" >&2; exit 1; }
# The tabs are built after the first paint: wait until the picture holds still.
last=""
for _ in $(seq 60); do
  now=$(picture)
  [ "$now" = "$last" ] && break
  last=$now
  sleep 1
done
previous=$last
opened=()
for tab in "${TABS[@]}"; do
  xdotool mousemove --window "$window" "${tab##*:}" "$TAB_ROW" click 1
  now=""
  for _ in $(seq 50); do
    sleep 0.2
    alive "$pid" "opening the tab ${tab%%:*}"
    now=$(picture)
    [ "$now" != "$previous" ] && break
  done
  # The first tab is the one shown at start: clicking it changes nothing.
  if [ "$now" = "$previous" ] && [ "$tab" != "${TABS[0]}" ]; then
    echo "Clicking the tab ${tab%%:*} changed nothing" >&2
    exit 1
  fi
  previous=$now
  opened+=("${tab%%:*}")
done
xdotool mousemove --window "$window" "${MODS_BUTTON[@]}" click 1
mods=$(wait_for_window '^Mods$' "$pid") || { echo "The Mods window did not open" >&2; exit 1; }
# Moved aside so that the picture shows the guide's emoji and the Mods window both.
xdotool windowmove "$mods" 420 300
sleep 1
alive "$pid" "showing the Mods window"
import -window root "$SHOT"
wine taskkill /im tarrowind.exe >/dev/null 2>&1 || true
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "tarrowind.exe ended with status $status" >&2; cat "$APP/gui.log" >&2; exit 1; }
printf -v tabs '%s, ' "${opened[@]}"
echo "tarrowind.exe on the windows platform: tabs opened: ${tabs%, }; the Mods window opened; closed with status 0; screenshot $SHOT"
