#!/usr/bin/env bash
# Every example through the Linux brimsel-cli and the Windows one (under Wine): the
# HEX files and listings must be the same byte for byte, the runs must end in the same
# state, the exit codes and messages must agree, and the Windows HEX file must upload
# into the emulated board and read back the same. Then every shipped exercise: test on
# its starter and grade of a folder of submissions, with the same verdicts, tables and
# JSON, JUnit and CSV reports on both (the JUnit reports' times and timestamps aside);
# and a source whose name lies outside the ANSI code page assembles into a HEX file of
# the same name.
#
# examples-match.sh LINUX_CLI WINDOWS_CLI WINE EXAMPLES_DIR WORK_DIR
set -uo pipefail
native=$1 windows=$2 wine=$3 examples=$4 work=$5
rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"
cp "$examples"/*.s "$work/linux/"
cp "$examples"/*.s "$work/windows/"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs a command in a folder; its standard output, with CR LF read as LF (a Windows
# console program ends its lines so), goes to OUT, and its exit code is appended.
capture() {
  local folder=$1 out=$2
  shift 2
  (cd "$folder" && "$@") 2>"$out.err" | tr -d '\r' >"$out"
  echo "exit ${PIPESTATUS[0]}" >>"$out"
  tr -d '\r' <"$out.err" >"$out.err.lf" && mv "$out.err.lf" "$out.err"
}

same() { # same FILE-A FILE-B WHAT
  if [ -e "$1" ] || [ -e "$2" ]; then
    cmp -s "$1" "$2" || fail "$3 differs: $(diff "$1" "$2" 2>&1 | head -5)"
  fi
}

for source in "$examples"/*.s; do
  name=$(basename "$source" .s)
  for step in asm run; do
    args=("$step" "$name.s")
    [ "$step" = asm ] && args+=(--listing "$name.l")
    capture "$work/linux" "$work/linux/$name.$step" "$native" "${args[@]}"
    capture "$work/windows" "$work/windows/$name.$step" "$wine" "$windows" "${args[@]}"
    same "$work/linux/$name.$step" "$work/windows/$name.$step" "$name: brimsel-cli $step output"
    same "$work/linux/$name.$step.err" "$work/windows/$name.$step.err" "$name: brimsel-cli $step messages"
  done
  same "$work/linux/$name.HEX" "$work/windows/$name.HEX" "$name.HEX"
  same "$work/linux/$name.l" "$work/windows/$name.l" "$name.l"
  if [ -e "$work/windows/$name.HEX" ]; then
    bytes=$(sed -n 's/^\([0-9]*\) bytes,.*/\1/p' "$work/linux/$name.asm")
    capture "$work/windows" "$work/windows/$name.upload" "$wine" "$windows" upload "$name.HEX" \
      --port sim --verify
    expected=$(printf '%s bytes written, verified\nexit 0' "$bytes")
    [ "$(cat "$work/windows/$name.upload")" = "$expected" ] ||
      fail "$name: upload into the emulated board: $(cat "$work/windows/$name.upload" "$work/windows/$name.upload.err")"
    echo "$name: HEX file, listing and run as on Linux; $bytes bytes uploaded and verified"
  else
    echo "$name: no code, as on Linux"
  fi
done

# The exercises, tested and graded. The submissions: each exercise's starter and every
# example, one program a file.
for side in linux windows; do
  cp -r "$examples/exercises" "$work/$side/exercises"
  mkdir -p "$work/$side/submissions"
  cp "$examples"/*.s "$work/$side/submissions/"
  for dir in "$examples"/exercises/*/; do
    cp "$dir/starter.s" "$work/$side/submissions/$(basename "$dir")-starter.s"
  done
done
for dir in "$examples"/exercises/*/; do
  name=$(basename "$dir")
  tests=exercises/$name/tests.toml
  capture "$work/linux" "$work/linux/$name.test" "$native" test "exercises/$name/starter.s" "$tests" \
    --json "$name.test.json" --junit "$name.test.xml"
  capture "$work/windows" "$work/windows/$name.test" "$wine" "$windows" test \
    "exercises/$name/starter.s" "$tests" --json "$name.test.json" --junit "$name.test.xml"
  capture "$work/linux" "$work/linux/$name.grade" "$native" grade submissions "$tests" \
    --csv "$name.grade.csv" --json "$name.grade.json"
  capture "$work/windows" "$work/windows/$name.grade" "$wine" "$windows" grade submissions "$tests" \
    --csv "$name.grade.csv" --json "$name.grade.json"
  # Windows joins the folder and a submission's name with its own separator:
  # submissions\counter.s (in JSON submissions\\counter.s).
  for f in "$name.grade" "$name.grade.json"; do
    [ ! -e "$work/windows/$f" ] || sed -i 's:submissions\\\\*:submissions/:g' "$work/windows/$f"
  done
  # A JUnit report says how long the run took and when it began: those differ by nature.
  for side in linux windows; do
    [ ! -e "$work/$side/$name.test.xml" ] ||
      sed -i -E 's/ (time|timestamp)="[^"]*"/ \1="-"/g' "$work/$side/$name.test.xml"
  done
  for f in "$name.test" "$name.test.err" "$name.test.json" "$name.test.xml" "$name.grade" \
    "$name.grade.err" "$name.grade.csv" "$name.grade.json"; do
    [ -s "$work/linux/$f" ] || [[ $f == *.err ]] || fail "$name: no $f on Linux"
    same "$work/linux/$f" "$work/windows/$f" "$name: $f"
  done
  echo "$name: tested ($(grep -c '^PASS\|^FAIL' "$work/linux/$name.test") cases) and graded ($(ls "$work/linux/submissions" | wc -l) submissions) as on Linux"
done

# A name outside the ANSI code page (Wine's is that of Western Europe): Übung-日本.s.
name=$(printf '\303\234bung-\346\227\245\346\234\254')
cp "$examples/counter.s" "$work/windows/$name.s"
capture "$work/windows" "$work/windows/unicode.asm" "$wine" "$windows" asm "$name.s"
grep -q "^exit 0$" "$work/windows/unicode.asm" ||
  fail "$name.s: $(cat "$work/windows/unicode.asm" "$work/windows/unicode.asm.err")"
same "$work/linux/counter.HEX" "$work/windows/$name.HEX" "$name.HEX"
[ -e "$work/windows/$name.HEX" ] || fail "$name.s gave no $name.HEX"

[ "$failures" -eq 0 ] || { echo "$failures differences"; exit 1; }
echo "every example assembles, runs and uploads on Windows as on Linux, every exercise tests and grades the same"
