#!/usr/bin/env bash
# The window-free core in WebAssembly: the libraries and their GoogleTest suites built
# with Debian's emscripten (cmake/emscripten.cmake) into build-wasm/ and run under node,
# then brimsel-cli built the same way compared with the native one on every example
# (the same bytes out). Called by scripts/test.sh; the suites that start programs or
# need serial devices are left out of this build (tests/*/CMakeLists.txt).
#   NATIVE_CLI=path   the native brimsel-cli to compare with (default build/src/cli/brimsel-cli)
#   --build-only      build only (scripts/test.sh builds beside other tests first)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
./scripts/deps.sh --web
# emscripten 3.1.6's optimizer finds its node modules here; its cache is Debian's
# prebuilt one (EM_CACHE stays unset); its loader needs node's fetch() off under node 20.
export NODE_PATH=/usr/share/nodejs
unset EM_CACHE
node=(node --no-experimental-fetch)
out=$root/build-wasm
start=$(date +%s)
echo "== the core for WebAssembly (emscripten $(emcc --version 2>/dev/null | sed -n '1s/.* \([0-9.]*\) .*/\1/p'))"
# The code is compiled at -O3; the programs are linked at -O1, whose lighter pass over
# the whole module takes a fraction of -O3's time for each test program.
emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBRIMSEL_CORE_ONLY=ON -DBRIMSEL_TESTS=ON -DBRIMSEL_BENCH=OFF \
  -DBRIMSEL_GTEST_SOURCE_DIR=/usr/src/googletest \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-O1 >/dev/null
# emscripten warns on every link that threads with a growing memory are slower in
# JavaScript code: there is next to none here.
ninja -C "$out" -j "$jobs" 2>&1 | { grep -v "Wpthreads-mem-growth" || true; }
built=$(date +%s)
[ "${1:-}" = --build-only ] && exit 0

echo "== the core's tests under node"
# Each suite whole in one node (a node start and the module's compilation take about
# 0.3 s: one per test, as ctest would, takes ten times as long).
failed=0
for suite in "$out"/tests/*/*_tests.js; do
  echo "-- $(basename "$suite" .js)"
  (cd "$(dirname "$suite")" && "${node[@]}" "$suite" --gtest_brief=1) || failed=1
done
[ "$failed" -eq 0 ] || { echo "a core suite failed under WebAssembly" >&2; exit 1; }

echo "== brimsel-cli in WebAssembly against the native one, on every example"
native=${NATIVE_CLI:-$root/build/src/cli/brimsel-cli}
if [ -x "$native" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  compared=0
  for source in examples/*.s; do
    name=$(basename "$source" .s)
    for kind in native wasm; do
      mkdir -p "$tmp/$kind"
      cp examples/*.s "$tmp/$kind/"
      if [ $kind = native ]; then cli=("$native"); else cli=("${node[@]}" "$out/src/cli/brimsel-cli.js"); fi
      (cd "$tmp/$kind" && { "${cli[@]}" asm "$name.s" --listing "$name.lst" || true
        "${cli[@]}" run "$name.s" --steps 100000 || true; } >"$name.out" 2>&1)
    done
    for f in "$tmp"/native/"$name".*; do
      cmp -s "$f" "$tmp/wasm/$(basename "$f")" ||
        { echo "differs: $(basename "$f")"; diff <(cat -A "$f") <(cat -A "$tmp/wasm/$(basename "$f")") | head; exit 1; }
      compared=$((compared + 1))
    done
  done
  echo "$compared files the same"
else
  echo "(no native brimsel-cli at $native: not compared)"
fi
echo "== WebAssembly: build $((built - start)) s, tests $(($(date +%s) - built)) s"
