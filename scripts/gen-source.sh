#!/usr/bin/env bash
# Prints a generated source of about N lines (labels, EQU, LDX with terms, DB, branches).
# Usage: gen-source.sh [N] [brimsel|gnu-as] [MIX]
# With gnu-as, the same program line for line as an x86 source for GNU as, the
# assembler the benchmark sets Brimsel's beside: "=" assignments for EQU, immediate
# loads of label sums for LDX, .byte lists for DB, register adds, comments, branches.
# MIX chooses the program:
#   plain     (the default) blocks of 7 lines with 2 names each;
#   warnings  the same blocks with a DB value cut to 8 bits in each (a second one in
#             every 8th block), about 16,000 warnings in 100,000 lines on both sides
#             (GNU as: "value 0x12c truncated to 0x2c"), and no LDX value cut;
#   names     a label or an EQU name on every line, with comments.
n=${1:-100000}
dialect=${2:-brimsel}
mix=${3:-plain}
case "$mix" in
  plain | warnings | names) ;;
  *) echo "gen-source.sh: unknown mix $mix (plain, warnings, names)" >&2; exit 2 ;;
esac
awk -v n="$n" -v mix="$mix" -v x86="$([ "$dialect" = gnu-as ] && echo 1 || echo 0)" 'BEGIN {
  if (x86) { printf "\t.text\n" } else { printf " ORG\r\n" }
  lines = 1
  for (i = 0; lines < n; i++) {
    if (mix == "plain" && x86) {
      printf "SIZE%d = 0x%x\n", i, i % 200
      printf "L%d:  movl $SIZE%d+10-L%d, %%eax # load a value\n", i, i, i
      printf " .byte 1,2,3,0xFF,0b0101,-1\n"
      printf " addl %%edx, %%eax\n# a comment line\n movl $L%d, %%edx\n jnz L%d\n", i, i
    } else if (mix == "plain") {
      printf "SIZE%d EQU %dH\r\n", i, i % 200
      printf "L%d:  LDX A,SIZE%d+10-L%d ; load a value\r\n", i, i, i
      printf " DB 1,2,3,0FFH,B'"'"'0101'"'"',-1\r\n"
      printf " ADX R2\r\n; a comment line\r\n LDX R2,L%d\r\n BNX R2\r\n", i
    } else if (mix == "warnings" && x86) {
      printf "SIZE%d = 0x%x\n", i, i % 200
      printf "L%d:  movl $SIZE%d+10, %%eax # load a value\n", i, i
      printf " .byte 1,2,3,0xFF,300,-1%s\n", (i % 8 == 0) ? ",400" : ""
      printf " addl %%edx, %%eax\n# a comment line\n movl $SIZE%d, %%edx\n jnz L%d\n", i, i
    } else if (mix == "warnings") {
      printf "SIZE%d EQU %dH\r\n", i, i % 200
      printf "L%d:  LDX A,SIZE%d+10 ; load a value\r\n", i, i
      printf " DB 1,2,3,0FFH,300,-1%s\r\n", (i % 8 == 0) ? ",400" : ""
      printf " ADX R2\r\n; a comment line\r\n LDX R2,SIZE%d\r\n BNX R2\r\n", i
    } else if (x86) {
      printf "A%d: movl $B%d-A%d, %%ebx # the step\n", i, i, i
      printf "B%d: addl %%ebx, %%eax\n", i
      printf "C%d = B%d\n", i, i
      printf "D%d: .byte 4,5,6 # a small table\n", i
      printf "E%d: movl %%eax, %%ecx\n", i
      printf "F%d: movl $C%d-A%d, %%ecx\n", i, i, i
      printf "G%d: jnz A%d\n", i, i
    } else {
      printf "A%d: LDX R3,B%d-A%d ; the step\r\n", i, i, i
      printf "B%d: ADX R3\r\n", i
      printf "C%d EQU B%d\r\n", i, i
      printf "D%d: DB 4,5,6 ; a small table\r\n", i
      printf "E%d: STX R4\r\n", i
      printf "F%d: LDX R4,C%d-A%d\r\n", i, i, i
      printf "G%d: BNX R4\r\n", i
    }
    lines += 7
  }
}'
