#!/usr/bin/env bash
# Installs the Windows installer silently under Wine (WINEPREFIX), runs the CLI and the headless demo from
# the installed folder, then uninstalls silently and checks that every installed file went while the
# files the user made stayed.
# Usage: scripts/windows-installer-check.sh SETUP.exe LINUX_APP_DIR
set -euo pipefail
SCRIPTS=$(cd "$(dirname "$0")" && pwd)
SETUP=$1
LINUX_APP=$2
export WINEDEBUG=-all

wine "$SETUP" /S
installed=$(winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')\\Programs\\Tarrowind")
[ -f "$installed/Uninstall.exe" ] || { echo "Not installed: no $installed/Uninstall.exe" >&2; exit 1; }
echo "Installed into $(winepath -w "$installed") ($(find "$installed" -type f | wc -l) files)"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarrowind' /v DisplayName | tr -d '\r' | grep DisplayName
shortcut=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs\\Tarrowind.lnk")
[ -f "$shortcut" ] || { echo "No Start menu entry $shortcut" >&2; exit 1; }
echo "Start menu entry: $(winepath -w "$shortcut")"

bash "$SCRIPTS/wine-run.sh" "$installed/tarrowind-cli.exe" --help | head -3
bash "$SCRIPTS/windows-demo.sh" "$installed" "$LINUX_APP"

# What the user made beside the program: kept by the uninstaller.
mkdir -p "$installed/images/paint" "$installed/json"
echo '{}' >"$installed/json/my settings.json"
echo mine >"$installed/images/paint/mine.png"
echo mine >"$installed/Mine.wotmod"
wine "$installed/Uninstall.exe" /S
# The uninstaller copies itself away and runs from there: wait until it has removed itself.
for _ in $(seq 600); do [ -f "$installed/Uninstall.exe" ] || break; sleep 0.2; done
left=$(cd "$installed" && find . -type f | sort)
want=$(printf '%s\n' ./Mine.wotmod "./images/paint/mine.png" "./json/my settings.json")
if [ "$left" != "$want" ]; then
  echo "After uninstalling, expected only the user's files, found:" >&2
  echo "$left" | head -20 >&2
  exit 1
fi
if wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarrowind' >/dev/null 2>&1; then
  echo "The entry under Installed apps is still there" >&2
  exit 1
fi
[ ! -f "$shortcut" ] || { echo "The Start menu entry is still there" >&2; exit 1; }
echo "Uninstalled: program, Start menu entry and Installed apps entry gone, the user's 3 files kept"
rm -rf "$installed"
