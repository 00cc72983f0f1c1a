#!/usr/bin/env bash
# Prints a generated source of about N lines (labels, EQU, LDX with terms, DB, branches).
n=${1:-100000}
awk -v n="$n" 'BEGIN {
  printf " ORG\r\n"; lines = 1
  for (i = 0; lines < n; i++) {
    printf "SIZE%d EQU %dH\r\n", i, i % 200
    printf "L%d:  LDX A,SIZE%d+10-L%d ; load a value\r\n", i, i, i
    printf " DB 1,2,3,0FFH,B'"'"'0101'"'"',-1\r\n"
    printf " ADX R2\r\n; a comment line\r\n LDX R2,L%d\r\n BNX R2\r\n", i
    lines += 7
  }
}'
