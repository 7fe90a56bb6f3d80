#!/usr/bin/env bash
# Cross-builds Tarrowind for 64-bit Windows with MinGW-w64 and lays out the release folder.
#
#   scripts/windows-build.sh            build everything into build-windows/, make the release folder and zip
#   scripts/windows-build.sh --test     the same, then run the test suite and the headless demo under Wine
#
# Environment:
#   TARROWIND_WINDOWS_TOOLCHAIN  folder holding tw-mingw-toolchain.tar.xz (default: the first of
#                                ../shared/windows, ../../shared/windows, .. from the repository, then
#                                /work/shared/windows, that holds it)
#   TARROWIND_MINGW_ROOT         where the toolchain is unpacked (default /opt/tw-mingw, as its files expect)
#   BUILD_DIR                    build folder (default build-windows)
#   JOBS                         parallel compile jobs and Wine tests (default: the number of cores)
#   WINEPREFIX                   the Wine prefix for the tests (default BUILD_DIR/wineprefix, made once)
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

BUILD_DIR=${BUILD_DIR:-build-windows}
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
if [ ! -f "$MINGW/qt6/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
  step "Unpacking the toolchain"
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
  if [ -z "$ARCHIVE" ]; then
    looked=$(for c in "${candidates[@]}"; do realpath -m "$c"; done | paste -sd, | sed 's/,/, /g')
    echo "The Windows lane cannot run: tw-mingw-toolchain.tar.xz is not in $looked (set TARROWIND_WINDOWS_TOOLCHAIN to its folder)" >&2
    exit 1
  fi
  echo "Unpacking $ARCHIVE into $MINGW"
  SUDO=""
  if [ ! -w "$(dirname "$MINGW")" ] && [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  # Into a scratch folder first, so that an interrupted unpack leaves no half toolchain behind.
  unpack=$($SUDO mktemp -d "$(dirname "$MINGW")/.tw-mingw.XXXXXX")
  $SUDO tar -C "$unpack" -xJf "$ARCHIVE"
  $SUDO rm -rf "$MINGW"
  $SUDO mv "$unpack/tw-mingw" "$MINGW"
  $SUDO rmdir "$unpack"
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
step "Laying out $RELEASE"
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
export WINEPREFIX=${WINEPREFIX:-$ROOT/$BUILD_DIR/wineprefix}
export WINEDEBUG=-all
bash scripts/wine-run.sh --prepare
# One Wine server for the whole run instead of one per test program; it is started before any other Wine
# program, which would start a server of its own (and then -p only reports that one runs).
wineserver -p120 || true
trap 'wineserver -k 2>/dev/null || true' EXIT
WINEPATH=$(winepath -w "$ROOT/$BUILD_DIR/runtime")
export WINEPATH

step "Test suite under Wine (ctest -j $JOBS)"
ctest_status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" || ctest_status=$?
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

step "Headless demo under Wine, compared with the Linux demo"
demo_status=0
bash scripts/windows-demo.sh "$RELEASE" "${LINUX_APP_DIR:-build/bin}" || demo_status=$?

summary
[ "$ctest_status" -eq 0 ] || { echo "The test suite under Wine failed" >&2; exit "$ctest_status"; }
[ "$demo_status" -eq 0 ] || { echo "The headless demo under Wine differs from the Linux one or failed" >&2; exit "$demo_status"; }
