; include_defs.s - names for include_main.s, which
; includes this file.
LIMIT   EQU 10          ; add up 1 to LIMIT
OUT     EQU P0          ; the port that shows the sum
