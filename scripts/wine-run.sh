#!/usr/bin/env bash
# Runs a Windows program under Wine the way the tests expect: without a display unless one is asked for,
# without Wine's debug chatter, and with the QT_ variables that Wine would drop passed on as WINEQT_.
# ctest uses it as the cross-compiling emulator.
#
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
#   scripts/wine-run.sh --prepare      create the Wine prefix and give it an Arial (Liberation Sans)
#
# WINEPREFIX selects the prefix (default ~/.wine).
set -euo pipefail

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}  # no Mono / Gecko installer prompts

if [ "${1:-}" = "--prepare" ]; then
  prefix=${WINEPREFIX:-$HOME/.wine}
  if [ ! -f "$prefix/system.reg" ]; then
    echo "Creating the Wine prefix $prefix"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  # Wine has no Arial; Liberation Sans has the same metrics and is what the Linux build draws with.
  fonts="$prefix/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp -u /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf "$fonts/arial.ttf"
  exit 0
fi

while IFS='=' read -r name value; do
  case "$name" in QT_*) export "WINE$name=$value" ;; esac
done < <(env)
# Offscreen unless a platform is asked for; an empty QT_QPA_PLATFORM leaves the choice to the program.
export WINEQT_QPA_PLATFORM=${WINEQT_QPA_PLATFORM-offscreen}
# Qt finds the plugins beside a program only once the program has made its application object; test
# programs without one (JPEG decoding in the core tests) are given the folder (Wine's drive Z: is /).
if [ -z "${WINEQT_PLUGIN_PATH:-}" ] && [ -f "${1:-}" ]; then
  export WINEQT_PLUGIN_PATH="Z:$(cd "$(dirname "$1")" && pwd)"
fi
exec wine "$@"
