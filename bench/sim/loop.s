; A long-running program for timing the simulator: an inner loop of arithmetic,
; shifts, a multiplication and port traffic, repeated by an outer loop. With R6 = 0
; at the start the outer count wraps and the program runs for about 3.9 billion
; instructions; --set R6=N limits it to N outer passes of 60,006 instructions each.
        ORG
        LDX R9,INNER-BACK1
        LDX R8,OUTER-BACK2
OUTER:  LDX I,6000
INNER:  INX R2
        ADX R2
        SLX R3
        SRX R4
        WRX P1
        RDX P1
        STX R3
        MLT
        DEX I
BACK1:  BNX R9
        DEX R6
        CLX A
        ADX R6
        STX I
BACK2:  BNX R8
