; A loop that never ends, for the speed of the run loop: R3 counts up, the LEDs on P2
; show it, and a branch goes back.
        ORG
        LDX R9,LOOP-BACK
        LDX I,1
LOOP:   INX R3
        CLX A
        ORX R3
        WRX P2
        DEX R4
BACK:   BNX R9
