#!/usr/bin/env bash
# Runs each libFuzzer target for the given number of seconds (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
./scripts/deps.sh
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRIMSEL_CORE_ONLY=ON -DBRIMSEL_TESTS=OFF -DBRIMSEL_BENCH=OFF -DBRIMSEL_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_assembler fuzz_hexreader
for target in assembler hexreader; do
  work=fuzz-out/$target
  mkdir -p "$work/corpus"
  cp -n fuzz/corpus/$target/* "$work/corpus/" 2>/dev/null || true
  echo "== fuzz_$target for ${seconds}s"
  build-fuzz/fuzz/fuzz_$target "$work/corpus" -max_total_time="$seconds" -max_len=65536 \
    -timeout=10 -rss_limit_mb=4096 -artifact_prefix="$work/" -print_final_stats=1 2>&1 | tail -n 12
done
