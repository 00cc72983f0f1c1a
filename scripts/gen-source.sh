#!/usr/bin/env bash
# Prints a generated source of about N lines (labels, EQU, LDX with terms, DB, branches).
# Usage: gen-source.sh [N] [gnu-as]
# With gnu-as, the same program line for line as an x86 source for GNU as, the
# assembler the benchmark sets Brimsel's beside: "=" assignments for EQU, immediate
# loads of label sums for LDX, .byte lists for DB, register adds, comments, branches.
n=${1:-100000}
dialect=${2:-brimsel}
awk -v n="$n" -v x86="$([ "$dialect" = gnu-as ] && echo 1 || echo 0)" 'BEGIN {
  if (x86) { eol = "\n"; printf "\t.text\n" } else { eol = "\r\n"; printf " ORG\r\n" }
  lines = 1
  for (i = 0; lines < n; i++) {
    if (x86) {
      printf "SIZE%d = 0x%x\n", i, i % 200
      printf "L%d:  movl $SIZE%d+10-L%d, %%eax # load a value\n", i, i, i
      printf " .byte 1,2,3,0xFF,0b0101,-1\n"
      printf " addl %%edx, %%eax\n# a comment line\n movl $L%d, %%edx\n jnz L%d\n", i, i
    } else {
      printf "SIZE%d EQU %dH\r\n", i, i % 200
      printf "L%d:  LDX A,SIZE%d+10-L%d ; load a value\r\n", i, i, i
      printf " DB 1,2,3,0FFH,B'"'"'0101'"'"',-1\r\n"
      printf " ADX R2\r\n; a comment line\r\n LDX R2,L%d\r\n BNX R2\r\n", i
    }
    lines += 7
  }
}'
