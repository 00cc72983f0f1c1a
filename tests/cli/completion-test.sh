#!/usr/bin/env bash
# The bash completion of brimsel-cli, as bash calls it for a word being typed: the
# commands, a command's options from the tool's own --help, the ports.
#   tests/cli/completion-test.sh COMPLETION-FILE BRIMSEL-CLI
set -uo pipefail # as bash runs a completion: without -e
[ $# -eq 2 ] || { echo "usage: $0 COMPLETION-FILE BRIMSEL-CLI" >&2; exit 2; }
source "$1"
tool=$2
failed=0
expect() { # WANT WORD...
  local want=$1
  shift
  COMP_WORDS=("$tool" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _brimsel_cli
  local got="${COMPREPLY[*]}"
  if [ "$got" != "$want" ]; then
    echo "completion of '$*': got '$got', expected '$want'" >&2
    failed=1
  fi
}
expect "asm disasm grade run test upload help --help --version" ""
expect "disasm" di
expect "--listing --symbols --help --version" asm demo.s --
expect "-o" asm demo.s -o
expect "--back --break" run demo.s --b
expect "--no-verify" upload x.hex --no
expect "sim" upload x.hex --port s
expect "" run demo.s --steps ""
expect "grade" help g
complete -p brimsel-cli | grep -q _brimsel_cli || { echo "no complete -F for brimsel-cli" >&2; failed=1; }
exit $failed
