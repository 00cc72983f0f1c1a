#!/usr/bin/env bash
# Builds with optimisation and runs every benchmark program, then sets the workbench
# beside its peers, each comparison from this one run:
#   - brimsel-cli asm with --listing beside GNU as on an x86 source of the same shape:
#     generated sources of 100,000 lines (the plain mix, the one with about 16,000
#     warnings whose warnings go through a pipe on both sides, the one with a name on
#     every line) and of 1,000,000 lines (goal: at most 0.40 of its time each);
#   - brimsel-cli run on a billion instructions, beside a plain switch interpreter of
#     the same machine built here with cc -O2 (goal: at most half its time);
#   - the same run with a watchpoint and a conditional breakpoint that never fire, beside
#     the plain run (goal: at most twice its time);
#   - the workbench from launch to its first painted window (goal: under 0.3 s);
#   - brimsel-cli grade on 500 generated submissions x 10 cases, beside 5,000 separate
#     brimsel-cli run processes on the same cases, both on as many cores (goal: at most
#     a tenth of their time).
# Times are whole processes, the best of several runs (BENCH_RUNS, default 10), the
# two sides of a comparison taking turns so that both meet the same load. At the end
# every figure stands beside its goal once more, one a line.
# Usage: scripts/bench.sh [--compare-only] [BENCHMARK-OPTIONS...]
set -euo pipefail
cd "$(dirname "$0")/.."
compare_only=0
if [ "${1:-}" = "--compare-only" ]; then
  compare_only=1
  shift
fi
./scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMSEL_TESTS=OFF -DBRIMSEL_CORE_ONLY=OFF >/dev/null
cmake --build build-release -j "$(nproc)"
if [ "$compare_only" = 0 ]; then
  for b in build-release/bench/*/*bench*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $b"
    "$b" "$@"
  done
fi

cli=build-release/src/cli/brimsel-cli
runs=${BENCH_RUNS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every line with a figure and its goal, for the summary at the end.
export summary="$work/summary.txt"
: > "$summary"

# Seconds of the best of $runs runs of each of two commands, taken in turns; the
# commands are the two halves of "$@" split at "--". Prints "best1 best2". With
# through_pipe=1 the output of both (standard output and error) goes through a pipe
# to cat, as when it is read by another program, else to /dev/null.
best_of_two() {
  local -a one=() two=()
  local in_two=0 arg
  for arg in "$@"; do
    if [ "$arg" = "--" ]; then in_two=1; continue; fi
    if [ "$in_two" = 0 ]; then one+=("$arg"); else two+=("$arg"); fi
  done
  local b1=999999 b2=999999 t i
  local TIMEFORMAT=%3R
  for ((i = 0; i < runs; i++)); do
    if [ "${through_pipe:-0}" = 1 ]; then
      t=$({ time "${one[@]}" 2>&1 | cat >/dev/null; } 2>&1)
    else
      t=$({ time "${one[@]}" >/dev/null 2>&1; } 2>&1)
    fi
    b1=$(awk -v a="$t" -v b="$b1" 'BEGIN { print (a < b) ? a : b }')
    if [ "${through_pipe:-0}" = 1 ]; then
      t=$({ time "${two[@]}" 2>&1 | cat >/dev/null; } 2>&1)
    else
      t=$({ time "${two[@]}" >/dev/null 2>&1; } 2>&1)
    fi
    b2=$(awk -v a="$t" -v b="$b2" 'BEGIN { print (a < b) ? a : b }')
  done
  echo "$b1 $b2"
}

ratio_line() { # label, ours, theirs, goal; also noted for the summary
  awk -v l="$1" -v a="$2" -v b="$3" -v g="$4" 'BEGIN {
    r = a / b
    printf "%s: ratio %.2f (goal at most %.2f) %s\n", l, r, g, (r <= g) ? "met" : "NOT MET"
  }' | tee -a "$summary"
}

echo
echo "== brimsel-cli asm --listing beside GNU as ($(as --version | head -1))"
# lines, mix, whether the output goes through a pipe
asm_mixes=("100000 plain 0" "100000 warnings 1" "100000 names 0" "1000000 plain 0")
for asm_mix in "${asm_mixes[@]}"; do
  read -r lines mix pipe <<< "$asm_mix"
  ./scripts/gen-source.sh "$lines" brimsel "$mix" > "$work/big.s"
  ./scripts/gen-source.sh "$lines" gnu-as "$mix" > "$work/big.S"
  ours_warned=$("$cli" asm "$work/big.s" --listing "$work/big.l" 2>&1 >/dev/null | grep -c Warning || true)
  theirs_warned=$(as -o "$work/big.o" "$work/big.S" 2>&1 | grep -c Warning || true)
  asm_runs=$(( lines > 100000 && runs > 3 ? 3 : runs ))
  read -r ours theirs < <(runs=$asm_runs through_pipe=$pipe best_of_two \
                                    "$cli" asm "$work/big.s" --listing "$work/big.l" \
                                    -- as -o "$work/big.o" "$work/big.S")
  how=$([ "$pipe" = 1 ] && echo "through a pipe" || echo "to /dev/null")
  echo "$mix, best of $asm_runs, output $how: brimsel-cli asm, $(wc -l < "$work/big.s") lines with listing, $ours_warned warnings: ${ours} s;" \
       "GNU as, $(wc -l < "$work/big.S") lines, $theirs_warned warnings: ${theirs} s"
  ratio_line "assembler beside GNU as, $lines lines, $mix" "$ours" "$theirs" 0.40
done

echo
echo "== brimsel-cli run beside a plain switch interpreter, 1,000,000,000 instructions"
steps=1000000000
loop_runs=$(( runs < 3 ? runs : 3 ))
cp bench/sim/loop.s "$work/loop.s"
"$cli" asm "$work/loop.s" >/dev/null
${CC:-cc} -O2 -o "$work/plain-switch" bench/sim/plain-switch.c
# The state lines; the line after them, why the run stopped, is brimsel-cli's own.
"$cli" run "$work/loop.s" --steps "$steps" | head -n 3 > "$work/ours.txt"
"$work/plain-switch" "$work/loop.HEX" "$steps" > "$work/theirs.txt"
if ! cmp -s "$work/ours.txt" "$work/theirs.txt"; then
  echo "the two runs end in different states:"; cat "$work/ours.txt" "$work/theirs.txt"; exit 1
fi
echo "both end in the same state: $(head -c 60 "$work/ours.txt")..."
read -r ours theirs < <(runs=$loop_runs best_of_two "$cli" run "$work/loop.s" --steps "$steps" \
                                    -- "$work/plain-switch" "$work/loop.HEX" "$steps")
awk -v s="$steps" -v a="$ours" -v b="$theirs" 'BEGIN {
  printf "brimsel-cli run: %s s, %.0f million instructions/s\n", a, s / a / 1e6
  printf "plain switch interpreter (cc -O2): %s s, %.0f million instructions/s\n", b, s / b / 1e6
}'
ratio_line "run loop beside the plain interpreter" "$ours" "$theirs" 0.5

echo
echo "== brimsel-cli run with a watchpoint and a conditional breakpoint that never fire, beside the plain run, 1,000,000,000 instructions"
# The watch is on I (R5), which DEX I writes every tenth instruction and which never
# holds 7000 in a billion instructions; the breakpoint's condition never holds (R7 is
# 0). On INNER its test comes every tenth instruction, on OUTER every 60,006th. Each
# further comparison in a condition tested every tenth instruction adds about a tenth
# of the plain run's time.
for place in INNER OUTER; do
  watched=("$cli" run "$work/loop.s" --steps "$steps" --watch R5=7000 --break "$place:R7 = 1")
  if ! "${watched[@]}" | grep -q "^stopped: step limit"; then
    echo "the run with the watchpoint and the breakpoint on $place stopped early"; exit 1
  fi
  read -r ours theirs < <(runs=$loop_runs best_of_two "${watched[@]}" \
                                      -- "$cli" run "$work/loop.s" --steps "$steps")
  echo "watchpoint and conditional breakpoint on $place: ${ours} s, plain run: ${theirs} s"
  ratio_line "with them on $place beside the plain run" "$ours" "$theirs" 2.0
done

# --- The run's profile, conditions and watch, and Run Back over a long history --------
# Each beside the plain run of 1,000,000,000 instructions of loop.s, the best of several
# runs taken in turns: the profile (goal at most 1.02 of the plain run), a one-comparison
# and a two-comparison condition on INNER that never hold, tested every tenth
# instruction (goals 1.3 and 1.5), and the watch on I alone (goal below the 1.23 it cost
# before the checks were made flat). Then Run Back's search over 10^10 instructions with
# no stop and with a stop after the first instruction (goal within 50 ms each), and the
# history's bytes per 10^9 instructions (18.6 KB before it kept the addresses executed).
echo
echo "== brimsel-cli run with a profile, a condition or a watch, beside the plain run, $steps instructions"
check_runs=$(( runs < 5 ? runs : 5 ))
for check in "--profile $work/profile.csv:1.02" "--break=INNER:R7 = 1:1.3" \
             "--break=INNER:R7 = 1 OR R8 = 0:1.5" "--watch=R5=7000:1.23"; do
  goal=${check##*:}
  option=${check%:*}
  if [ "${option#--profile }" != "$option" ]; then
    args=(--profile "${option#--profile }")
  else
    args=("${option%%=*}" "${option#*=}")
  fi
  read -r ours theirs < <(runs=$check_runs best_of_two "$cli" run "$work/loop.s" --steps "$steps" "${args[@]}" \
                                      -- "$cli" run "$work/loop.s" --steps "$steps")
  echo "${args[*]}: ${ours} s, plain run: ${theirs} s"
  ratio_line "${args[*]} beside the plain run" "$ours" "$theirs" "$goal"
done
echo
echo "== Run Back's search over 10^10 instructions (bench_history)"
build-release/bench/sim/bench_history --benchmark_filter=RunBackOverTenBillion 2>/dev/null |
  awk '/^BM_RunBackOverTenBillion\// {
    what = ($1 ~ /\/0$/) ? "no stop" : "a stop after the first instruction"
    ms = ($3 == "ms") ? $2 : ($3 == "us") ? $2 / 1000 : $2 / 1e6
    printf "Run Back over 10^10 instructions, %s: %.1f ms (goal within 50 ms) %s\n", what, ms, (ms <= 50) ? "met" : "NOT MET"
    for (i = 1; i <= NF; i++) if ($i ~ /^bytes_per_1e9=/) { split($i, kv, "="); bytes = kv[2] }
  }
  END { printf "history per 10^9 instructions: %s bytes (18.6k before)\n", bytes }'

echo
echo "== the workbench from launch to its first painted window (best of $runs)"
platform=${QT_QPA_PLATFORM:-}
[ -z "$platform" ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && platform=offscreen
best=999999
for ((i = 0; i < runs; i++)); do
  t=$(QT_QPA_PLATFORM=$platform build-release/bench/ui/ui_startup "$(date +%s%N)" 2>/dev/null)
  best=$(awk -v a="$t" -v b="$best" 'BEGIN { print (a < b) ? a : b }')
done
awk -v t="$best" -v p="${platform:-default}" 'BEGIN {
  printf "first paint after %.0f ms (platform %s; goal under 300 ms) %s\n", t, p, (t < 300) ? "met" : "NOT MET"
}' | tee -a "$summary"

# Grading a whole class beside one process per case.
cli=$cli classbench=build-release/bench/classroom/bench_classroom bench/classroom/compare.sh

# The browser edition, a block of its own (scripts/bench-web.sh): the worker's run loop
# beside brimsel-cli run, the page's main thread, its load time and its size.
NATIVE_CLI="$PWD/$cli" ./scripts/bench-web.sh
echo
echo "== every figure beside its goal"
cat "$summary"
