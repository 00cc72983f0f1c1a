#!/usr/bin/env bash
# Cross-builds the window-free part of Brimsel for 64-bit Windows and runs its tests
# under Wine: the core (machine, assembler, run loop), the link library with the
# Windows serial lines, brimsel-cli, and their GoogleTest suites, plus a comparison of
# the Windows brimsel-cli with the Linux one on every example. The window is not built
# here (Debian has no Qt for MinGW); README.md says how to build it on Windows.
#
# Installs MinGW-w64 and Wine from Debian's packages when they are missing (as root,
# or with sudo). Everything goes to build-windows/: the Linux brimsel-cli in native/,
# the Windows build in mingw/, and Wine's own files in wineprefix/. No display is
# needed: the programs are console programs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
jobs=$(nproc)

./scripts/deps.sh cmake ninja-build g++ googletest g++-mingw-w64-x86-64-posix wine wine64

# Wine, quiet and on its own: its prefix (the Windows folders and registry) in the
# build folder, no debug output, no window, and no offer to fetch Mono or Gecko.
export WINEPREFIX=$out/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$out"
echo "== Wine prefix"
wine wineboot --init >/dev/null 2>&1 || true
# One Wine server for the whole run, so that each test program starts at once; it is
# ended with the script.
wineserver --persistent || true
trap 'wineserver --kill >/dev/null 2>&1 || true' EXIT

echo "== Linux brimsel-cli, to compare with"
cmake -S . -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMSEL_CORE_ONLY=ON \
  -DBRIMSEL_TESTS=OFF -DBRIMSEL_BENCH=OFF >/dev/null
cmake --build "$out/native" -j "$jobs" --target brimsel-cli

echo "== Windows build (MinGW-w64)"
cmake -S . -B "$out/mingw" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DBRIMSEL_CORE_ONLY=ON \
  -DBRIMSEL_BENCH=OFF -DBRIMSEL_GTEST_SOURCE_DIR=/usr/src/googletest \
  -DBRIMSEL_NATIVE_CLI="$out/native/src/cli/brimsel-cli" >/dev/null
cmake --build "$out/mingw" -j "$jobs"

echo "== Windows tests under Wine"
export CTEST_OUTPUT_ON_FAILURE=1
ctest --test-dir "$out/mingw" -j "$jobs" --timeout 300
