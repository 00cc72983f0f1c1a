#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, the Debian package installed
# with apt-get and removed again, the core under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, the core in
# WebAssembly under node (scripts/test-wasm.sh), the browser edition's page under node
# and in Chromium (scripts/test-web.sh), and at the end the Windows brimsel-cli
# (cross-built with MinGW-w64) run under Wine on every example and exercise against the
# Linux one (scripts/test-windows.sh --examples; the whole Windows build with its test
# suites and the zip is scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step's heading says how long the run has taken so far.
started=$(date +%s)
step() { echo "== $* (at $(($(date +%s) - started)) s)"; }
./scripts/deps.sh
# The browser edition's packages too, now: its builds run beside the tests below, while
# the package test uses apt-get.
./scripts/deps.sh --web
command -v npm >/dev/null || ./scripts/deps.sh npm
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1
# Line tables only (-g1): stack traces and sanitizer reports still name files and
# lines, and the builds take about a quarter less time than with full debug information.
debug_info=-g1

# While the tests of one build run, the next build is made beside them at the lowest
# priority: the tests come first for the processors, and the build takes the time they
# leave (while they wait on timers and on the programs they start, and while the last
# long tests run alone). The tests take somewhat longer, the whole run less. The
# build's output goes to <folder>/build.log and is shown once it has ended.
background=""
trap '[ -z "$background" ] || kill "$background" 2>/dev/null || true' EXIT
build_beside() { # folder, ninja arguments...
  local dir=$1
  shift
  nice -n 19 ninja -C "$dir" -j "$jobs" "$@" >"$dir/build.log" 2>&1 &
  background=$!
}
build_ended() { # folder
  local status=0
  wait "$background" || status=$?
  background=""
  cat "$1/build.log"
  return "$status"
}

step "configure the normal, the AddressSanitizer and the ThreadSanitizer builds"
# The benchmark programs are built by scripts/bench.sh, not here: no test runs them.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMSEL_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $debug_info -DNDEBUG" >/dev/null
# The run loop's checked copy with one careful copy of each byte, as the WebAssembly
# builds have it: with the normal build's three the sanitizers' compile of the run loop
# takes over five minutes (the three copies are tested by the normal and threaded builds).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIMSEL_CORE_ONLY=ON \
  -DBRIMSEL_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="$debug_info" \
  -DCMAKE_CXX_FLAGS="-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -DBRIMSEL_ONE_CAREFUL_COPY=1" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIMSEL_BENCH=OFF -DBRIMSEL_TSAN=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="$debug_info" \
  -DCMAKE_CXX_FLAGS="-O1 -fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null

step "ThreadSanitizer build"
# Only the executables of the threaded tests.
cmake --build build-tsan -j "$jobs" --target tsan_tests
step "threaded tests under ThreadSanitizer, with the normal build beside them"
build_beside build
if ctest --test-dir build-tsan -N -L tsan | grep -q "Total Tests: [1-9]"; then
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    ctest --test-dir build-tsan -L tsan -j "$jobs" --timeout 600
fi
step "normal build"
build_ended build

step "normal tests, with the AddressSanitizer and the WebAssembly builds beside them"
build_beside build-asan
# The two WebAssembly builds (the core's tests for node, the page's module and the page)
# take what the window tests leave while they wait on timers, as the other builds do.
mkdir -p build-wasm
nice -n 19 bash -c 'JOBS='"$jobs"' ./scripts/test-wasm.sh --build-only &&
  JOBS='"$jobs"' ./scripts/web.sh --build-only' >build-wasm/build.log 2>&1 &
wasm_build=$!
trap '[ -z "$background" ] || kill "$background" 2>/dev/null || true
  kill "$wasm_build" 2>/dev/null || true' EXIT
ctest --test-dir build -j "$jobs" --timeout 300
# The package carries the browser edition's site (web/site): the WebAssembly builds
# end first.
step "the WebAssembly builds"
wasm_status=0
wait "$wasm_build" || wasm_status=$?
cat build-wasm/build.log
[ "$wasm_status" -eq 0 ] || exit "$wasm_status"
step "the Debian package, installed with apt-get and removed again"
cmake --build build -j "$jobs" --target package
tests/package/install-test.sh "$(ls -t build/brimsel_*.deb | head -n 1)"
# The Windows brimsel-cli is cross-built beside the sanitizer, WebAssembly and page
# tests (which leave a processor free much of the time), once apt-get is done with.
# Wine runs the Windows programs; Debian has it for amd64 machines only.
arch=$(dpkg --print-architecture)
windows_build=""
if [ "$arch" = amd64 ] && apt-cache show wine64 >/dev/null 2>&1; then
  mkdir -p build-windows
  nice -n 19 env JOBS="$jobs" ./scripts/test-windows.sh --examples --build-only \
    >build-windows/build.log 2>&1 &
  windows_build=$!
  trap '[ -z "$background" ] || kill "$background" 2>/dev/null || true
    kill "$wasm_build" "$windows_build" 2>/dev/null || true' EXIT
fi
step "AddressSanitizer and UndefinedBehaviorSanitizer build"
build_ended build-asan
step "core under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -j "$jobs" --timeout 600
step "the core in WebAssembly under node"
./scripts/test-wasm.sh
step "the browser edition: its unit tests under node, the page in Chromium"
./scripts/test-web.sh
step "the Windows brimsel-cli under Wine, against the Linux one"
if [ "$arch" != amd64 ]; then
  echo "skipped: Debian's Wine runs 64-bit Windows programs on amd64 machines, this one is $arch"
elif ! apt-cache show wine64 >/dev/null 2>&1; then
  echo "skipped: Wine cannot be installed here (apt-cache knows no package wine64)"
else
  windows_status=0
  wait "$windows_build" || windows_status=$?
  cat build-windows/build.log
  [ "$windows_status" -eq 0 ] || exit "$windows_status"
  BRIMSEL_NATIVE_CLI=build/src/cli/brimsel-cli JOBS=$jobs ./scripts/test-windows.sh --examples
fi
step "all tests passed"
