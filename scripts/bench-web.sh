#!/usr/bin/env bash
# The browser edition's speed, beside the native build: instructions per second of the
# run loop in the page's worker (a full-speed RUN with live values in Debian's
# Chromium) and of brimsel-cli run on the same program (goal: the worker at 0.4 of the
# native speed or better); the main thread's long tasks during that run (goal: none
# over 50 ms); the time from navigation to a usable editor (goal: within 1 s on
# localhost); and the bytes a browser downloads for the page.
#   NATIVE_CLI=path   the native brimsel-cli (default build-release/src/cli/brimsel-cli)
#   SECONDS_RUN=n     how long the page runs (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
site=$(./scripts/web.sh --build-only | tail -n 1)
cli=${NATIVE_CLI:-build-release/src/cli/brimsel-cli}
[ -x "$cli" ] || cli=build/src/cli/brimsel-cli
program=web/bench/spin.s
steps=1000000000
best=999
TIMEFORMAT=%3R
for _ in 1 2 3; do
  t=$({ time "$cli" run "$program" --steps "$steps" >/dev/null; } 2>&1)
  best=$(awk -v a="$t" -v b="$best" 'BEGIN { print (a < b) ? a : b }')
done
native=$(awk -v n="$steps" -v t="$best" 'BEGIN { printf "%d", n / t }')
page=$(cd web && node bench/page.mjs "$site" bench/spin.s "${SECONDS_RUN:-5}")
value() { sed -n "s/^$1=//p" <<<"$page"; }
worker=$(value worker_ips)
echo "== browser edition ($(chromium --version 2>/dev/null | head -n 1))"
awk -v w="$worker" -v n="$native" 'BEGIN {
  printf "run loop: worker %.0f M instructions/s, native %.0f M/s: %.2f of native (goal: 0.4 or more)\n",
    w / 1e6, n / 1e6, w / n }'
echo "main thread during the run: $(value long_tasks) long tasks, the longest $(value longest_task_ms) ms (goal: none over 50 ms)"
echo "load to a usable editor: $(value load_to_editor_ms) ms, to the core ready: $(value load_to_core_ms) ms (goal: editor within 1000 ms)"
echo "downloaded: $(value download_bytes) bytes ($(du -sb "$site" | cut -f1) bytes in the site's folder, help pages included)"
