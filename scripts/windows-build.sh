#!/usr/bin/env bash
# Cross-builds Tarrowind for 64-bit Windows with MinGW-w64 and lays out the release folder.
#
#   scripts/windows-build.sh            build everything, make the release folder, its zip and the installer
#                                       in build-windows/
#   scripts/windows-build.sh --test     the same, then run the test suite and the headless demo under Wine
#                                       from folders named with non-ASCII letters, a TLS handshake, the
#                                       installer's silent install and uninstall, and the window on the
#                                       real windows platform under Xvfb
#
# Environment:
#   TARROWIND_WINDOWS_TOOLCHAIN  folder holding tw-mingw-toolchain.tar.xz (default: the first of
#                                ../shared/windows, ../../shared/windows, .. from the repository, then
#                                /work/shared/windows, that holds it)
#   TARROWIND_MINGW_ROOT         where the toolchain is unpacked (default /opt/tw-mingw, as its files expect)
#   OUT_DIR                      the release folder, zip, installer and Wine prefix (default build-windows)
#   BUILD_DIR                    the CMake build folder (default OUT_DIR/"build für Моды 日本": a name with
#                                spaces, Latin-1, Cyrillic and CJK letters, so the suite runs from one)
#   JOBS                         parallel compile jobs and Wine tests (default: the number of cores)
#   WINEPREFIX                   the Wine prefix for the tests (default OUT_DIR/wineprefix, made once)
#   LINUX_APP_DIR                the Linux build's program folder the demo is compared with (default build/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

RUN_TESTS=0
for arg in "$@"; do
  case "$arg" in
    --test) RUN_TESTS=1 ;;
    *) echo "usage: $0 [--test]" >&2; exit 2 ;;
  esac
done

OUT_DIR=${OUT_DIR:-build-windows}
BUILD_DIR=${BUILD_DIR:-$OUT_DIR/build für Моды 日本}
OUT_DIR=$(realpath -m "$OUT_DIR")
BUILD_DIR=$(realpath -m "$BUILD_DIR")
JOBS=${JOBS:-$(nproc)}
MINGW=${TARROWIND_MINGW_ROOT:-/opt/tw-mingw}

# Wall time of each step, printed as it ends and again at the end of the run.
STEP_NAME=""
STEP_START=0
STEP_TIMES=()
step() {
  local now
  now=$(date +%s)
  if [ -n "$STEP_NAME" ]; then
    STEP_TIMES+=("$(printf '%-34s %5d s' "$STEP_NAME" $((now - STEP_START)))")
    echo "== $STEP_NAME: $((now - STEP_START)) s"
  fi
  STEP_NAME=$1
  STEP_START=$now
  if [ -n "$STEP_NAME" ]; then echo "== $STEP_NAME"; fi
}
RUN_START=$(date +%s)

step "Installing compilers and Wine"
bash scripts/install-deps.sh --windows

# ---- the toolchain ------------------------------------------------------------------------------
# Unpacked again whenever the archive beside the repository differs from the one unpacked (its checksum
# is kept in the toolchain folder), so a machine with an older toolchain does not build without parts.
if [ -n "${TARROWIND_WINDOWS_TOOLCHAIN:-}" ]; then
  candidates=("$TARROWIND_WINDOWS_TOOLCHAIN")
else
  candidates=("$ROOT/../shared/windows" "$ROOT/../../shared/windows" "$ROOT/.." /work/shared/windows)
fi
ARCHIVE=""
for candidate in "${candidates[@]}"; do
  if [ -f "$candidate/tw-mingw-toolchain.tar.xz" ]; then
    ARCHIVE=$(cd "$candidate" && pwd)/tw-mingw-toolchain.tar.xz
    break
  fi
done
if [ -z "$ARCHIVE" ] && [ ! -f "$MINGW/qt6/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
  looked=$(for c in "${candidates[@]}"; do realpath -m "$c"; done | paste -sd, | sed 's/,/, /g')
  echo "The Windows lane cannot run: tw-mingw-toolchain.tar.xz is not in $looked (set TARROWIND_WINDOWS_TOOLCHAIN to its folder)" >&2
  exit 1
fi
if [ -n "$ARCHIVE" ]; then
  checksum=$(sha256sum "$ARCHIVE" | cut -d' ' -f1)
  if [ ! -f "$MINGW/qt6/lib/cmake/Qt6/qt.toolchain.cmake" ] ||
     [ "$(cat "$MINGW/.archive-sha256" 2>/dev/null)" != "$checksum" ]; then
    step "Unpacking the toolchain"
    echo "Unpacking $ARCHIVE (sha256 $checksum) into $MINGW"
    SUDO=""
    if [ ! -w "$(dirname "$MINGW")" ] && [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    # Into a scratch folder first, so that an interrupted unpack leaves no half toolchain behind.
    unpack=$($SUDO mktemp -d "$(dirname "$MINGW")/.tw-mingw.XXXXXX")
    $SUDO tar -C "$unpack" -xJf "$ARCHIVE"
    echo "$checksum" | $SUDO tee "$unpack/tw-mingw/.archive-sha256" >/dev/null
    $SUDO rm -rf "$MINGW"
    $SUDO mv "$unpack/tw-mingw" "$MINGW"
    $SUDO rmdir "$unpack"
  fi
fi

# ---- the cross build ----------------------------------------------------------------------------
step "Cross-building into $BUILD_DIR"
export PKG_CONFIG_LIBDIR="$MINGW/pkgconfig"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARROWIND_TESTS=ON \
  -DCMAKE_TOOLCHAIN_FILE="$MINGW/qt6/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_PREFIX_PATH="$MINGW/googletest;$MINGW/nlohmann" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$ROOT/scripts/wine-run.sh" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

# Every folder holding executables gets the DLLs and plugins they load, so each runs in place.
deploy_runtime() {
  local dest=$1
  mkdir -p "$dest/platforms" "$dest/imageformats" "$dest/tls"
  cp -u "$MINGW"/runtime/*.dll "$dest/"
  cp -u "$MINGW"/qt6/bin/Qt6{Core,Gui,Widgets,Network}.dll "$dest/"
  cp -u "$MINGW"/qt6/plugins/platforms/{qwindows,qoffscreen,qminimal}.dll "$dest/platforms/"
  cp -u "$MINGW"/qt6/plugins/imageformats/{qgif,qico,qjpeg,qwebp}.dll "$dest/imageformats/"
  # Downloads over HTTPS need a TLS backend: Windows' own Schannel.
  cp -u "$MINGW"/qt6/plugins/tls/qschannelbackend.dll "$dest/tls/"
}
deploy_runtime "$BUILD_DIR/bin"
deploy_runtime "$BUILD_DIR/tests"
cp -u "$MINGW/qt6/bin/Qt6Test.dll" "$BUILD_DIR/tests/"
# The DLLs alone, for the search path of programs that tests copy into temporary folders (a folder
# without executables, so that no converter is found on PATH by accident).
deploy_runtime "$BUILD_DIR/runtime"

# ---- the release folder, its zip and the installer -------------------------------------------------
RELEASE="$OUT_DIR/Tarrowind"
ZIP="$OUT_DIR/Tarrowind-windows-x64.zip"
SETUP="$OUT_DIR/Tarrowind-Setup-x64.exe"
step "Laying out $RELEASE"
rm -rf "$RELEASE" "$ZIP" "$SETUP"
mkdir -p "$RELEASE"
(cd assets && tar --exclude=./windows --exclude=./.keep -cf - .) | tar -C "$RELEASE" -xf -
mkdir -p "$RELEASE/demo/game/mods"  # git keeps no empty folders
sed 's/$/\r/' assets/windows/README.txt >"$RELEASE/README.txt"  # Notepad of older Windows wants CR LF
cp -r assets/windows/licences "$RELEASE/licences"
cp "$BUILD_DIR/bin/tarrowind.exe" "$BUILD_DIR/bin/tarrowind-cli.exe" "$RELEASE/"
# Our converter ships under the name the program runs; Microsoft's Texconv.exe can replace it.
cp "$BUILD_DIR/bin/texconv.exe" "$RELEASE/Texconv.exe"
deploy_runtime "$RELEASE"
rm -f "$RELEASE/platforms/qminimal.dll"  # tarrowind-cli draws offscreen
find "$RELEASE" -name '*.exe' -exec x86_64-w64-mingw32-strip --strip-all {} +
find "$RELEASE" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-debug {} +
(cd "$OUT_DIR" && zip -qr9 "$(basename "$ZIP")" Tarrowind)
echo "Release folder: $RELEASE"
echo "Archive:        $ZIP ($(stat -c %s "$ZIP") bytes)"
(cd "$OUT_DIR" && unzip -l "$(basename "$ZIP")" | sed 's/^/  /')

step "Making the installer $SETUP"
version=$(sed -n 's/^project(Tarrowind VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
files="$OUT_DIR/installer-files.nsh"
# The uninstaller deletes exactly the files installed, then the folders only when empty, deepest first.
(cd "$RELEASE" &&
  find . -type f | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|' &&
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|') >"$files"
makensis -V2 -DSOURCE="$RELEASE" -DFILES="$files" -DVERSION="$version" -DOUTFILE="$SETUP" \
  assets/windows/installer.nsi
echo "Installer:      $SETUP ($(stat -c %s "$SETUP") bytes)"

# Prints the wall time of every step and of the whole run.
summary() {
  step ""
  echo "== Wall time of the Windows lane"
  printf '  %s\n' "${STEP_TIMES[@]}"
  printf '  %-34s %5d s\n' "whole run" $(($(date +%s) - RUN_START))
}

if [ "$RUN_TESTS" -ne 1 ]; then
  summary
  exit 0
fi

# ---- the tests under Wine -----------------------------------------------------------------------
step "Preparing the Wine prefix"
export WINEPREFIX=${WINEPREFIX:-$OUT_DIR/wineprefix}
export WINEDEBUG=-all
bash scripts/wine-run.sh --prepare
# One Wine server for the whole run instead of one per test program; it is started before any other Wine
# program, which would start a server of its own (and then -p only reports that one runs).
wineserver -p120 || true
CLEANUP=("wineserver -k 2>/dev/null || true")
trap 'for c in "${CLEANUP[@]}"; do eval "$c"; done' EXIT
# Windows programs take their temporary folder from the prefix's registry, not from TMPDIR: one whose
# name has spaces, Latin-1, Cyrillic and CJK letters, as users' folders do.
TEMP_DIR="$OUT_DIR/temp für Моды 日本"
mkdir -p "$TEMP_DIR"
for name in TEMP TMP; do
  wine reg add 'HKCU\Environment' /v "$name" /t REG_SZ /d "$(winepath -w "$TEMP_DIR")" /f >/dev/null
done
echo "Temporary folder of the Windows programs: $(winepath -w "$TEMP_DIR")"

# A small file system for the test that fills a disk while a package is written (mounting needs root).
SMALL_DISK="$OUT_DIR/small disk für 日本"
mkdir -p "$SMALL_DISK"
if mountpoint -q "$SMALL_DISK" || mount -t tmpfs -o size=2m tmpfs "$SMALL_DISK" 2>/dev/null; then
  CLEANUP+=("umount '$SMALL_DISK' 2>/dev/null || true")
  TARROWIND_SMALL_DISK=$(winepath -w "$SMALL_DISK")
  export TARROWIND_SMALL_DISK
fi

# The TLS handshake test's server: Wine starts a Linux program but cannot wait for it, so it runs here,
# with a certificate made for it.
TLS_DIR="$OUT_DIR/tls-server"
rm -rf "$TLS_DIR" && mkdir -p "$TLS_DIR"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost \
  -keyout "$TLS_DIR/key.pem" -out "$TLS_DIR/cert.pem" 2>/dev/null
TARROWIND_TLS_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export TARROWIND_TLS_PORT
openssl s_server -accept "127.0.0.1:$TARROWIND_TLS_PORT" -cert "$TLS_DIR/cert.pem" -key "$TLS_DIR/key.pem" -www \
  </dev/null >"$TLS_DIR/server.log" 2>&1 &
CLEANUP+=("kill $! 2>/dev/null || true")
for _ in $(seq 100); do grep -q ACCEPT "$TLS_DIR/server.log" && break; sleep 0.1; done
echo "TLS test server on 127.0.0.1:$TARROWIND_TLS_PORT: $(head -1 "$TLS_DIR/server.log")"
WINEPATH=$(winepath -w "$BUILD_DIR/runtime")
export WINEPATH

# The offscreen platform of a Windows Qt ships no fonts and draws with whatever it finds; the widget tests
# that measure layouts get the font the Linux lane draws with (the real windows platform, with the prefix's
# fonts, is looked at by the GUI check below).
export QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu
step "Test suite under Wine (ctest -j $JOBS)"
ctest_status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" || ctest_status=$?
unset QT_QPA_FONTDIR
# Checks that a test skipped under Windows, each with its reason (from the tests' own output; Windows
# programs end their lines with CR LF).
echo "Checks not run under Wine:"
awk '
  { sub(/\r$/, "") }
  /^[0-9]+\/[0-9]+ Testing: / { program = $3 }
  /: Skipped$/ { getline reason; sub(/\r$/, "", reason); pending = reason; next }
  /^\[  SKIPPED \] / && pending != "" { printf "  %s %s: %s\n", program, $4, pending; pending = "" }
  /^SKIP   : / { sub(/^SKIP   : /, ""); printf "  %s %s\n", program, $0 }
' "$BUILD_DIR/Testing/Temporary/LastTest.log" | sort -u

step "Headless demo under Wine from a non-ASCII folder, compared with the Linux demo"
demo_status=0
APP_COPY="$OUT_DIR/Моды für Panzer 日本/Tarrowind"
rm -rf "$(dirname "$APP_COPY")" && mkdir -p "$(dirname "$APP_COPY")" && cp -r "$RELEASE" "$APP_COPY"
echo "Application folder: $(winepath -w "$APP_COPY")"
bash scripts/windows-demo.sh "$APP_COPY" "${LINUX_APP_DIR:-build/bin}" || demo_status=$?

step "Installer: silent install, the CLI and the demo from the installed folder, uninstall"
installer_status=0
bash scripts/windows-installer-check.sh "$SETUP" "${LINUX_APP_DIR:-build/bin}" || installer_status=$?

step "The window on the windows platform under Xvfb"
gui_status=0
bash scripts/windows-gui-check.sh "$APP_COPY" "$OUT_DIR/windows-wine.png" || gui_status=$?

summary
[ "$ctest_status" -eq 0 ] || { echo "The test suite under Wine failed" >&2; exit "$ctest_status"; }
[ "$demo_status" -eq 0 ] || { echo "The headless demo under Wine differs from the Linux one or failed" >&2; exit "$demo_status"; }
[ "$installer_status" -eq 0 ] || { echo "The installer's install, demo or uninstall failed" >&2; exit "$installer_status"; }
[ "$gui_status" -eq 0 ] || { echo "The window on the windows platform failed" >&2; exit "$gui_status"; }
