#!/usr/bin/env bash
# Runs the headless demo with the Windows release folder under Wine and with the Linux build, then checks
# that each of the four packages holds the same entries with the same CRC-32 on both.
# Usage: scripts/windows-demo.sh WINDOWS_APP_DIR LINUX_APP_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "Usage: $0 WINDOWS_APP_DIR LINUX_APP_DIR" >&2
  exit 2
fi
SCRIPTS=$(cd "$(dirname "$0")" && pwd)
for dir in "$1" "$2"; do
  [ -d "$dir" ] || { echo "No folder $dir: the Windows one comes from scripts/windows-build.sh, the Linux one from ./test.sh" >&2; exit 1; }
done
WINDOWS_APP=$(cd "$1" && pwd)
LINUX_APP=$(cd "$2" && pwd)
# The demo's application folder has spaces, Latin-1, Cyrillic and CJK letters in its name.
WORK=$(mktemp -d "${TMPDIR:-/tmp}/demo für Моды 日本.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

mkdir -p "$WORK/windows" "$WORK/linux"
(cd "$WORK/linux" && bash "$SCRIPTS/headless-demo.sh" "$LINUX_APP" >demo.log 2>&1) ||
  { cat "$WORK/linux/demo.log"; echo "The Linux demo failed" >&2; exit 1; }
start=$(date +%s)
(cd "$WORK/windows" && bash "$SCRIPTS/headless-demo.sh" "$WINDOWS_APP")
echo "Windows demo under Wine: $(( $(date +%s) - start )) s"

entries() {
  python3 -c 'import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist(): print("%08x %s" % (i.CRC, i.filename))' "$1"
}
status=0
for kind in ICONS-Demo MOE-Demo Damage-Sticker-Demo CapCircle-Demo; do
  win="$WORK/windows/demo-output/$kind.wotmod"
  lin="$WORK/linux/demo-output/$kind.wotmod"
  if [ ! -f "$win" ] || [ ! -f "$lin" ]; then
    echo "  $kind.wotmod: missing"; status=1; continue
  fi
  if diff <(entries "$lin") <(entries "$win") >"$WORK/$kind.diff"; then
    echo "  $kind.wotmod: $(entries "$win" | wc -l) entries, names and CRC-32 identical to the Linux demo"
  else
    echo "  $kind.wotmod differs from the Linux demo (< Linux, > Windows):"
    head -20 "$WORK/$kind.diff"
    status=1
  fi
done
exit $status
