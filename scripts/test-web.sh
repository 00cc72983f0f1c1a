#!/usr/bin/env bash
# The browser edition's tests: the page built (scripts/web.sh --build-only), its unit
# tests under node (the core's module through its binding, the text rules, the number
# formats) and its browser tests in Debian's Chromium driven by playwright-core, each
# as a student drives the page. Called by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
site=$(./scripts/web.sh --build-only | tail -n 1)
built=$(date +%s)
cd web
echo "== the page's unit tests under node"
BRIMSEL_CORE_DIR="$PWD/../build-web-core/web/core" BRIMSEL_BOARD_DIR="$PWD/../build-web-board/web/core/board" \
  node --no-experimental-fetch --test test/unit/
echo "== the page in Chromium"
BRIMSEL_SITE="$site" node --test test/browser/
echo "== the page: build $((built - start)) s, tests $(($(date +%s) - built)) s"
