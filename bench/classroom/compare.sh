#!/usr/bin/env bash
# brimsel-cli grade beside one `brimsel-cli run` process per case: the 500
# submissions that bench_classroom generates, 10 cases each, so 5,000 processes of up
# to 100,000 instructions (goal: the grading in at most a tenth of their time).
# Written for scripts/bench.sh after its build (build-release); it runs alone as well,
# and the paths can be given: cli=... classbench=... bench/classroom/compare.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
cli=${cli:-build-release/src/cli/brimsel-cli}
classbench=${classbench:-build-release/bench/classroom/bench_classroom}
class_work=$(mktemp -d)
trap 'rm -rf "$class_work"' EXIT

echo
echo "== grading 500 submissions x 10 cases in-process, beside 5,000 brimsel-cli run processes"
"$classbench" --generate "$class_work/class"
mapfile -t class_ns < "$class_work/class/cases.txt"
class_processes() {
  local s n
  for s in "$class_work"/class/s*.s; do
    for n in "${class_ns[@]}"; do
      # A submission that does not assemble fails the command; its time counts all the same.
      "$cli" run "$s" --steps 100000 --set "P0=$n" >/dev/null 2>&1 || true
    done
  done
}
TIMEFORMAT=%3R
processes=$({ time class_processes; } 2>&1)
grading=$({ time "$cli" grade "$class_work/class" "$class_work/class/tests.toml" \
  --csv "$class_work/graded.csv" >/dev/null; } 2>&1)
echo "$(($(wc -l < "$class_work/graded.csv") - 1)) submissions graded"
echo "5,000 brimsel-cli run processes: ${processes} s"
echo "brimsel-cli grade, the whole process: ${grading} s"
awk -v a="$grading" -v b="$processes" 'BEGIN {
  r = a / b
  printf "grading beside the processes: ratio %.3f (goal at most 0.10) %s\n", r, (r <= 0.10) ? "met" : "NOT MET"
}'
