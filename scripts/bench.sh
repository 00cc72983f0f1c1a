#!/usr/bin/env bash
# Builds with optimisation and runs every benchmark program, then times brimsel-cli on
# a large generated source.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMSEL_TESTS=OFF -DBRIMSEL_CORE_ONLY=OFF >/dev/null
cmake --build build-release -j "$(nproc)"
for b in build-release/bench/*/*bench*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $b"
  "$b" "$@"
done
work=$(mktemp -d)
./scripts/gen-source.sh 100000 > "$work/big.s"
echo "== brimsel-cli asm on $(wc -l < "$work/big.s") generated lines"
time build-release/src/cli/brimsel-cli asm "$work/big.s" --listing "$work/big.l"
rm -rf "$work"
bench/sim/time-run.sh build-release/src/cli/brimsel-cli
