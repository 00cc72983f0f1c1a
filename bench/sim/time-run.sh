#!/usr/bin/env bash
# Times brimsel-cli run on a program of a billion instructions, from outside.
# Usage: bench/sim/time-run.sh [BRIMSEL-CLI]   (default build-release/src/cli/brimsel-cli)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cli="${1:-$here/../../build-release/src/cli/brimsel-cli}"
echo "== brimsel-cli run on loop.s, 1,000,000,000 instructions"
time "$cli" run "$here/loop.s" --steps 1000000000
