#!/usr/bin/env bash
# The browser edition: installs what is missing (emscripten and Chromium from Debian's
# packages, the page's npm packages from web/package-lock.json with npm ci), builds the
# core's module for the page (build-web-core/), the board's module (build-web-board/) and
# the page (web/site/), with the same files as web/brimsel-web.zip (in its folder
# brimsel-web/, for a teacher's web server), and serves it on http://127.0.0.1:8765/
# until Ctrl+C.
#   ./scripts/web.sh               build and serve
#   ./scripts/web.sh --build-only  build only; the site's folder (static files) is the
#                                  last line printed
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_only=0
[ "${1:-}" = --build-only ] && build_only=1
jobs=${JOBS:-$(nproc)}

./scripts/deps.sh --web >&2
command -v npm >/dev/null || ./scripts/deps.sh npm >&2
# emscripten 3.1.6's optimizer finds its node modules here; its cache is Debian's
# prebuilt one, so EM_CACHE stays unset.
export NODE_PATH=/usr/share/nodejs
unset EM_CACHE

echo "== the core's module for the page" >&2
emcmake cmake -S . -B build-web-core -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" \
  -DBRIMSEL_WASM_PAGE=ON -DCMAKE_BUILD_TYPE=Release -DBRIMSEL_CORE_ONLY=ON -DBRIMSEL_TESTS=OFF \
  -DBRIMSEL_BENCH=OFF >/dev/null
ninja -C build-web-core -j "$jobs" brimsel_core >&2

echo "== the board's module for the page" >&2
# Optimized for size: the link's speed is the serial line's, and ASYNCIFY's pass over
# the module at -Os takes less than half the processor time of -O3's (and gives a
# smaller module).
emcmake cmake -S . -B build-web-board -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" \
  -DBRIMSEL_WASM_BOARD=ON -DCMAKE_BUILD_TYPE=Release -DBRIMSEL_CORE_ONLY=ON -DBRIMSEL_TESTS=OFF \
  -DBRIMSEL_BENCH=OFF "-DCMAKE_C_FLAGS_RELEASE=-Os -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-Os -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Os >/dev/null
ninja -C build-web-board -j "$jobs" brimsel_board >&2

echo "== the page" >&2
cd web
# npm ci only when the lockfile changed since the last install.
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s <(sed -n '/"packages"/,$p' package-lock.json) \
  <(sed -n '/"packages"/,$p' node_modules/.package-lock.json) 2>/dev/null; then
  npm ci --no-audit --no-fund >&2
fi
site=$(BRIMSEL_CORE_DIR="$root/build-web-core/web/core" BRIMSEL_BOARD_DIR="$root/build-web-board/web/core/board" \
  node build.mjs "$root/web/site")
# The zip of the site, its files dated by the last commit.
zip=$root/web/brimsel-web.zip
stage=$(mktemp -d)
cp -a "$site" "$stage/brimsel-web"
epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
find "$stage/brimsel-web" -exec touch -h -d "@$epoch" {} +
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip brimsel-web)
rm -rf "$stage"
echo "the site as a zip: $zip" >&2
if [ "$build_only" -eq 1 ]; then
  echo "$site"
  exit 0
fi
exec node serve.mjs "$site" 8765
