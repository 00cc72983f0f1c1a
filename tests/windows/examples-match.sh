#!/usr/bin/env bash
# Every example through the Linux brimsel-cli and the Windows one (under Wine): the
# HEX files and listings must be the same byte for byte, the runs must end in the same
# state, the exit codes and messages must agree, and the Windows HEX file must upload
# into the emulated board and read back the same.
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

[ "$failures" -eq 0 ] || { echo "$failures differences"; exit 1; }
echo "every example assembles, runs and uploads on Windows as on Linux"
