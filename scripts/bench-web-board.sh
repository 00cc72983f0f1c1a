#!/usr/bin/env bash
# The Connection panel's Web Serial lines, in Debian's Chromium: line changes a second
# through a port that forwards every call to the emulated board (a 4096-byte upload
# without verify), and what a real port's round trip makes of an upload. Each change is
# one setSignals call and each DSR sample one getSignals call; a real port answers each
# after a round trip to its adapter, so its pace is the adapter's, not the page's.
#   RTT_MS=n   the round trip of a real adapter to work out (default 1, a USB adapter)
set -euo pipefail
cd "$(dirname "$0")/.."
site=$(./scripts/web.sh --build-only | tail -n 1)
out=$(cd web && node bench/board.mjs "$site")
value() { sed -n "s/^$1=//p" <<<"$out"; }
rtt=${RTT_MS:-1}
echo "== Web Serial lines ($(chromium --version 2>/dev/null | head -n 1))"
echo "through a port that forwards to the emulated board: $(value calls_per_second) line changes/s" \
  "($(value line_calls) calls for $(value bytes) bytes in $(value seconds) s)"
# A flash write is 9 frames of 27 calls (243) and a 1 ms pause; a read back with verify
# adds 212 (four address frames, the command, the 0x19 frame, 16 DSR samples of 3 calls).
awk -v r="$rtt" -v b="$(value bytes)" -v t="$(value seconds)" 'BEGIN {
  n = 4096
  printf "4096 bytes at that pace: %.1f s without verify (the 1 ms pause after each byte included)\n", n * t / b
  printf "a real port at %g ms a round trip: %.1f min without verify, %.1f min with verify\n", r, n * (243 * r + 1) / 60000, n * (455 * r + 1) / 60000
}'
