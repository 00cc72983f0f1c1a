; include_main.s - a program in two files.
; INCLUDE reads include_defs.s, from the folder of this file,
; as if its lines stood here; in the listing their lines carry
; a bar "|". The program adds up the numbers 1 to LIMIT and
; writes the sum to port OUT.

        ORG
        INCLUDE include_defs.s
        CLX A           ; the sum
        LDX I,LIMIT     ; R5 counts from LIMIT down to 1
        LDX R7,LOOP-BACK
LOOP:   ADX I           ; add the counter to the sum
        DEX I
BACK:   BNX R7
        WRX OUT         ; 55 for LIMIT 10
        DB 0FFH         ; halt
