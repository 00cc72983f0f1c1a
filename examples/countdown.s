; countdown.s - a countdown loop.
; R5 (alias I) counts down from 10; each value, 9 down to 0,
; goes to port 0. BNX R7 branches while R5 is not 0.
; Branches are relative: the next instruction is the one at
; the branch's own address plus R7, so R7 holds the distance
; from the branch back to the start of the loop. (A negative
; distance is kept in 16 bits as 65536 minus the distance.)

        ORG             ; address 0: the restart instruction
        LDX I,10        ; the counter
        LDX R7,LOOP-BACK ; the distance from BACK to LOOP
LOOP:   DEX I           ; count down
        CLX A
        ORX I           ; A := the counter
        WRX P0          ; show it on port 0
BACK:   BNX R7          ; not yet 0: once more
        DB 0FFH         ; the byte FF halts the processor
