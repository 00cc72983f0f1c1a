; ports.s - port output: a running light.
; One lit bit walks from bit 0 to bit 15 of port 1; after
; each round the number of rounds so far goes to port 2.
; The program never ends: press STOP.
; On the device panel (View > Devices) wire LEDs to P1 to watch
; the light: Add device > LEDs, then choose P1. In the default
; wiring P1 drives the seven-segment digit, whose segments a to
; g and the point then light one after the other, while the
; LEDs on P2 count the rounds in binary.

        ORG
        LDX R2,1        ; the lit bit
        CLX R3          ; the rounds
        LDX R7,LOOP-BACK ; branch distances (see countdown.s)
        LDX R8,LOOP-AGAIN
LOOP:   CLX A
        ORX R2          ; A := the bit
        WRX P1          ; show it
        SLX R2          ; one place up; past bit 15 it is lost
        CLX A
        ORX R2
        STX I           ; R5 := the bit, the condition of BNX
BACK:   BNX R7          ; a bit left: show it
        INX R3          ; a round is complete
        CLX A
        ORX R3
        WRX P2          ; show the rounds
        INX R2          ; R2 was 0: start again at bit 0
        CLX I           ; R5 := 0, so BPX always branches
AGAIN:  BPX R8          ; back to LOOP
