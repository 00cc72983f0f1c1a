#!/usr/bin/env bash
# The browser edition's tests: the page built (scripts/web.sh --build-only) and its zip
# checked against it, its unit tests under node (the core's module through its binding,
# the text rules, the number formats, the links to share) and its browser tests in
# Debian's Chromium driven by playwright-core, each as a student drives the page.
# Called by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
site=$(./scripts/web.sh --build-only | tail -n 1)
built=$(date +%s)
echo "== the site's zip holds the site's files"
zipped=$(cmake -E tar tf web/brimsel-web.zip | grep -v '/$' | sort)
files=$(cd "$site" && find . -type f | sed 's:^\./:brimsel-web/:' | sort)
if [ "$zipped" != "$files" ]; then
  diff <(echo "$files") <(echo "$zipped") || true
  echo "web/brimsel-web.zip does not hold the files of $site" >&2
  exit 1
fi
cd web
echo "== the page's unit tests under node"
BRIMSEL_CORE_DIR="$PWD/../build-web-core/web/core" BRIMSEL_BOARD_DIR="$PWD/../build-web-board/web/core/board" \
  node --no-experimental-fetch --test test/unit/
echo "== the page in Chromium"
BRIMSEL_SITE="$site" node --test test/browser/
echo "== the page: build $((built - start)) s, tests $(($(date +%s) - built)) s"
