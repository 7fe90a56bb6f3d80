#!/usr/bin/env bash
# Builds one package of each kind (ICONS-, marks of excellence, Damage-Sticker-, CapCircle-) from the demo
# data with tarrowind-cli, without a window, lists what it made, inspects the packages and installs them
# into a copy of the demo game folder.
# Usage: scripts/headless-demo.sh APP_DIR   (the folder holding tarrowind-cli, texconv and demo/)
# The packages go to demo-output/ in the current folder, which serves as the application folder.
# An APP_DIR holding tarrowind-cli.exe (the Windows release folder) runs its programs under Wine.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "Usage: $0 APP_DIR" >&2
  exit 2
fi
SCRIPTS=$(cd "$(dirname "$0")" && pwd)
APP_DIR=$(cd "$1" && pwd)
OUT="$PWD/demo-output"
if [ -f "$APP_DIR/tarrowind-cli.exe" ]; then
  RUN=(bash "$SCRIPTS/wine-run.sh")
  CLI_PROGRAM="$APP_DIR/tarrowind-cli.exe"
  TEXCONV_PROGRAM="$APP_DIR/Texconv.exe"
  # Wine builds the PATH of Windows programs from WINEPATH, not from the Unix PATH, so the release folder
  # goes there for the steps that look the converter up on PATH.
  WINEPATH="$(WINEDEBUG=-all winepath -w "$APP_DIR")${WINEPATH:+;$WINEPATH}"
  export WINEPATH
else
  RUN=()
  CLI_PROGRAM="$APP_DIR/tarrowind-cli"
  TEXCONV_PROGRAM="$APP_DIR/texconv"
  [ -x "$CLI_PROGRAM" ] || { echo "tarrowind-cli not found in $APP_DIR" >&2; exit 1; }
fi
cli() { "${RUN[@]}" "$CLI_PROGRAM" "$@"; }
texconv() { "${RUN[@]}" "$TEXCONV_PROGRAM" "$@"; }

# The converter is looked up in the application folder first, then on PATH.
export PATH="$APP_DIR:$PATH"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

rm -rf "$OUT"
mkdir -p "$OUT/json" "$OUT/images"
cd "$OUT"  # package build folders are made in the current folder

DEMO="$APP_DIR/demo"
if [ ! -f "$DEMO/gui-part1.pkg" ]; then
  echo "== No shipped demo data: making it"
  cli make-demo-data "$OUT/demo-data" --app-dir "$APP_DIR"
  DEMO="$OUT/demo-data"
fi
for set in nation tier type; do
  [ -d "$APP_DIR/images/$set" ] && cp -r "$APP_DIR/images/$set" "$OUT/images/"
done

echo "== Tank icons: extract, recolour with nation backgrounds, package"
cp "$DEMO/vehicle.json" "$OUT/json/vehicle.json"
# A saved configuration, as the tab's "Save" writes it: gold and steel, the demo nation backgrounds.
cat > "$OUT/json/Tank_Icon_Builder_data.json" <<'JSON'
{"configs": {"Demo": {"premium_mode": "gold", "non_premium_mode": "steel", "background_mode": "nation",
 "nation_folder": "Demo"}}, "mode_presets": {}, "type_creator_presets": []}
JSON
cli extract-icons --pkg-dir "$DEMO" --app-dir "$OUT"
cli batch --app-dir "$OUT" --config Demo --sizes both
cli pack-icons Demo --app-dir "$OUT"

echo "== Marks of excellence: three levels, a DDS set, the game's own sets, the mod"
cat > "$OUT/mark.json" <<'JSON'
{"stripe_color_val": "#d4a017", "stripe_border_color_val": "#202020", "stripe_width": 34,
 "shape_type": "5-Point Star", "shape_color_val": "#ffffff", "use_transparent_bg": true}
JSON
mkdir -p "$OUT/marks" "$OUT/images/Insignia"
for level in 1 2 3; do
  cli mark "$level" "$OUT/marks/Demo_$level.png" --settings "$OUT/mark.json"
  texconv -nologo -y -f dxt5 -m 9 --separate-alpha -o "$OUT/images/Insignia" "$OUT/marks/Demo_$level.png" >/dev/null
done
rm -rf "$OUT/marks" "$OUT/mark.json"
cli insignia-extract "$DEMO" "$OUT/images/Insignia"
cli insignia-mod "$OUT/images/Insignia" Demo MOE-Demo --app-dir "$OUT"

echo "== Damage sticker: a seeded splat, recoloured per hit type"
mkdir -p "$OUT/images/paint"
cli splat "$OUT/images/paint/demo_splat.png" --seed 4242 --size Large --splatter Many --drips Few
cli sticker-mod "$OUT/images/paint/demo_splat.png" Demo --app-dir "$OUT"

echo "== Cap circle: hex grid with weathered edges"
cli capcircle-mod Demo --pattern "Hex Grid" --edge-style "Tank Tracks" --app-dir "$OUT"

echo
echo "Packages made in $OUT:"
status=0
for kind in "ICONS-Demo" "MOE-Demo" "Damage-Sticker-Demo" "CapCircle-Demo"; do
  pkg="$OUT/$kind.wotmod"
  if [ ! -f "$pkg" ]; then
    echo "  MISSING  $kind.wotmod"
    status=1
    continue
  fi
  if command -v unzip >/dev/null; then
    entries=$(unzip -Z1 "$pkg" | grep -vc '/$' || true)
  elif command -v python3 >/dev/null; then
    entries=$(python3 -c 'import sys, zipfile; print(sum(not n.endswith("/") for n in zipfile.ZipFile(sys.argv[1]).namelist()))' "$pkg")
  else
    entries="?"
  fi
  printf '  %-28s %5s files  %9s bytes\n' "$kind.wotmod" "$entries" "$(stat -c %s "$pkg")"
done
[ $status -eq 0 ] || exit $status

echo "== Inspect and install into a copy of the demo game folder"
mkdir -p "$OUT/game/mods"
cp "$DEMO/game/version.xml" "$OUT/game/version.xml"
for kind in "ICONS-Demo" "MOE-Demo" "Damage-Sticker-Demo" "CapCircle-Demo"; do
  printf '  %-28s %s\n' "$kind.wotmod" "$(cli inspect "$OUT/$kind.wotmod" | tail -1)"
done
cli install "$OUT"/*.wotmod --game-dir "$OUT/game"

