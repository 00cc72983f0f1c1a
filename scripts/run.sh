#!/usr/bin/env bash
# Builds the workbench and starts it, with its arguments. Only the programs are built,
# no tests and no benchmarks, in a folder of their own (build-run/), so that it never
# reconfigures the tests' build of scripts/test.sh; only what the workbench needs to
# build and start is installed (scripts/deps.sh --run).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh --run
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMSEL_TESTS=OFF \
  -DBRIMSEL_BENCH=OFF >/dev/null
cmake --build build-run -j "$(nproc)"
if [ -x build-run/src/ui/brimsel ]; then
  exec build-run/src/ui/brimsel "$@"
fi
exec build-run/src/cli/brimsel-cli --help
