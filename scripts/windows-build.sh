#!/usr/bin/env bash
# Cross-builds Tarrowind for 64-bit Windows with MinGW-w64 and lays out the release folder.
#
#   scripts/windows-build.sh            build everything into build-windows/, make the release folder and zip
#   scripts/windows-build.sh --test     the same, then run the test suite and the headless demo under Wine
#
# Environment:
#   TARROWIND_WINDOWS_TOOLCHAIN  folder holding tw-mingw-toolchain.tar.xz (default: shared/windows found
#                                beside the repository, or two levels up from a worktree)
#   TARROWIND_MINGW_ROOT         where the toolchain is unpacked (default /opt/tw-mingw, as its files expect)
#   BUILD_DIR                    build folder (default build-windows)
#   JOBS                         parallel compile jobs (default: the number of cores)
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

BUILD_DIR=${BUILD_DIR:-build-windows}
JOBS=${JOBS:-$(nproc)}
MINGW=${TARROWIND_MINGW_ROOT:-/opt/tw-mingw}

bash scripts/install-deps.sh --windows

# ---- the toolchain ------------------------------------------------------------------------------
if [ ! -f "$MINGW/qt6/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
  TOOLCHAIN_DIR=${TARROWIND_WINDOWS_TOOLCHAIN:-}
  if [ -z "$TOOLCHAIN_DIR" ]; then
    for candidate in "$ROOT/../shared/windows" "$ROOT/../../shared/windows"; do
      if [ -f "$candidate/tw-mingw-toolchain.tar.xz" ]; then TOOLCHAIN_DIR=$candidate; break; fi
    done
  fi
  ARCHIVE="${TOOLCHAIN_DIR:-.}/tw-mingw-toolchain.tar.xz"
  if [ ! -f "$ARCHIVE" ]; then
    echo "tw-mingw-toolchain.tar.xz not found; set TARROWIND_WINDOWS_TOOLCHAIN to its folder" >&2
    exit 1
  fi
  echo "== Unpacking $ARCHIVE into $(dirname "$MINGW")"
  SUDO=""
  if [ ! -w "$(dirname "$MINGW")" ] && [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO tar -C "$(dirname "$MINGW")" -xJf "$ARCHIVE"
fi

# ---- the cross build ----------------------------------------------------------------------------
echo "== Cross-building into $BUILD_DIR"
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
  mkdir -p "$dest/platforms" "$dest/imageformats"
  cp -u "$MINGW"/runtime/*.dll "$dest/"
  cp -u "$MINGW"/qt6/bin/Qt6{Core,Gui,Widgets,Network}.dll "$dest/"
  cp -u "$MINGW"/qt6/plugins/platforms/{qwindows,qoffscreen,qminimal}.dll "$dest/platforms/"
  cp -u "$MINGW"/qt6/plugins/imageformats/*.dll "$dest/imageformats/" 2>/dev/null || true
}
deploy_runtime "$BUILD_DIR/bin"
deploy_runtime "$BUILD_DIR/tests"
cp -u "$MINGW/qt6/bin/Qt6Test.dll" "$BUILD_DIR/tests/"
# The DLLs alone, for the search path of programs that tests copy into temporary folders (a folder
# without executables, so that no converter is found on PATH by accident).
deploy_runtime "$BUILD_DIR/runtime"

# ---- the release folder -------------------------------------------------------------------------
RELEASE="$BUILD_DIR/Tarrowind"
echo "== Laying out $RELEASE"
rm -rf "$RELEASE" "$BUILD_DIR/Tarrowind-windows-x64.zip"
mkdir -p "$RELEASE"
cp -r assets/. "$RELEASE/"
cp "$BUILD_DIR/bin/tarrowind.exe" "$BUILD_DIR/bin/tarrowind-cli.exe" "$RELEASE/"
# Our converter ships under the name the program runs; Microsoft's Texconv.exe can replace it.
cp "$BUILD_DIR/bin/texconv.exe" "$RELEASE/Texconv.exe"
deploy_runtime "$RELEASE"
rm -f "$RELEASE/platforms/qminimal.dll"  # tarrowind-cli draws offscreen
(cd "$BUILD_DIR" && zip -qr9 Tarrowind-windows-x64.zip Tarrowind)
echo "Release folder: $RELEASE"
echo "Archive:        $BUILD_DIR/Tarrowind-windows-x64.zip ($(stat -c %s "$BUILD_DIR/Tarrowind-windows-x64.zip") bytes)"

[ "$RUN_TESTS" -eq 1 ] || exit 0

# ---- the tests under Wine -----------------------------------------------------------------------
echo "== Test suite under Wine"
export WINEPREFIX=${WINEPREFIX:-$ROOT/$BUILD_DIR/wineprefix}
bash scripts/wine-run.sh --prepare
WINEPATH=$(WINEDEBUG=-all winepath -w "$ROOT/$BUILD_DIR/runtime")
export WINEPATH
# One Wine server for the whole run instead of one per test program.
wineserver -p60
trap 'wineserver -k 2>/dev/null || true' EXIT
ctest_status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" || ctest_status=$?
# Checks that a test skipped under Windows, each with its reason (from the tests' own output).
echo "Checks not run under Wine:"
awk '
  /^[0-9]+\/[0-9]+ Testing: / { program = $3 }
  /: Skipped$/ { getline reason; pending = reason; next }
  /^\[  SKIPPED \] / && pending != "" { printf "  %s %s: %s\n", program, $4, pending; pending = "" }
  /^SKIP   : / { sub(/^SKIP   : /, ""); printf "  %s %s\n", program, $0 }
' "$BUILD_DIR/Testing/Temporary/LastTest.log" | sort -u
[ "$ctest_status" -eq 0 ] || exit "$ctest_status"

echo "== Headless demo under Wine, compared with the Linux demo"
bash scripts/windows-demo.sh "$RELEASE" "${LINUX_APP_DIR:-build/bin}"
