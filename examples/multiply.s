; multiply.s - a multiplication with MLT.
; MLT multiplies R3 (alias N) by R4 (alias M) as unsigned
; 16-bit numbers. The product has 32 bits: its low half goes
; to R4, its high half to A (R1).

X       EQU 1234        ; the factors; names start in column 1
Y       EQU 567

        ORG
        LDX N,X
        LDX M,Y
        MLT             ; 1234 * 567 = 699678 = 10*65536 + 44318
        WRX P1          ; the high half (10) to port 1
        CLX A
        ORX M           ; A := the low half
        WRX P0          ; the low half (44318) to port 0
        DB 0FFH         ; halt
