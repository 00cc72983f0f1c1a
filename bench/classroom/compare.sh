#!/usr/bin/env bash
# brimsel-cli grade beside one `brimsel-cli run` process per case: the 500
# submissions that bench_classroom generates, 10 cases each, so 5,000 processes of up
# to 100,000 instructions (goal: the grading in at most a tenth of their time). Both
# use the same cores: grade on JOBS threads, the processes JOBS at a time (xargs -P);
# JOBS is the machine's cores unless given. The two take turns, best of RUNS each.
# Written for scripts/bench.sh after its build (build-release); it runs alone as well,
# and the paths can be given: cli=... classbench=... jobs=... runs=... compare.sh.
# With summary=FILE set, the ratio line is added to FILE too.
set -euo pipefail
cd "$(dirname "$0")/../.."
cli=${cli:-build-release/src/cli/brimsel-cli}
classbench=${classbench:-build-release/bench/classroom/bench_classroom}
jobs=${jobs:-$(nproc)}
runs=${runs:-3}
class_work=$(mktemp -d)
trap 'rm -rf "$class_work"' EXIT

echo
echo "== grading 500 submissions x 10 cases in-process, beside 5,000 brimsel-cli run processes, both on $jobs cores (best of $runs)"
"$classbench" --generate "$class_work/class"
mapfile -t class_ns < "$class_work/class/cases.txt"
# The arguments of every process, each ended by a NUL, 6 to a process.
for s in "$class_work"/class/s*.s; do
  for n in "${class_ns[@]}"; do
    printf '%s\0' run "$s" --steps 100000 --set "P0=$n"
  done
done > "$class_work/processes"
class_processes() {
  # A submission that does not assemble fails its process; its time counts all the same.
  xargs -0 -n 6 -P "$jobs" "$cli" < "$class_work/processes" >/dev/null 2>&1 || true
}
class_grading() {
  "$cli" grade "$class_work/class" "$class_work/class/tests.toml" --jobs "$jobs" \
    --csv "$class_work/graded.csv" >/dev/null
}
TIMEFORMAT=%3R
processes=999999
grading=999999
for ((i = 0; i < runs; i++)); do
  t=$({ time class_processes; } 2>&1)
  processes=$(awk -v a="$t" -v b="$processes" 'BEGIN { print (a < b) ? a : b }')
  t=$({ time class_grading; } 2>&1)
  grading=$(awk -v a="$t" -v b="$grading" 'BEGIN { print (a < b) ? a : b }')
done
echo "$(($(wc -l < "$class_work/graded.csv") - 1)) submissions graded"
echo "5,000 brimsel-cli run processes, $jobs at a time: ${processes} s"
echo "brimsel-cli grade --jobs $jobs, the whole process: ${grading} s"
awk -v a="$grading" -v b="$processes" 'BEGIN {
  r = a / b
  printf "grading beside the processes: ratio %.3f (goal at most 0.10) %s\n", r, (r <= 0.10) ? "met" : "NOT MET"
}' | tee -a "${summary:-/dev/null}"
