; counter.s - a binary counter on the LEDs.
; R2 counts up for ever; each value goes to port 2 and port 5.
; On the device panel (View > Devices) the default wiring has
; the LEDs on P2 and the number display (hexadecimal) on P5:
; press RUN and watch bit 0 blink, bit 1 at half its speed, and
; so on, while the display counts. The program never ends:
; press STOP.
; Between two counts the program waits DELAY times 65536 rounds
; of a short loop; a larger DELAY counts more slowly.

DELAY   EQU 40

        ORG
        CLX R2          ; the count
        LDX R7,INNER-IBACK ; branch distances (see countdown.s)
        LDX R9,OUTER-OBACK
        LDX RA,LOOP-AGAIN
LOOP:   INX R2          ; count
        CLX A
        ORX R2
        WRX P2          ; the LEDs
        WRX P5          ; the number display
        LDX R8,DELAY    ; R8 counts the outer rounds
OUTER:  CLX I           ; R5 from 0: 65536 inner rounds
INNER:  DEX I
IBACK:  BNX R7
        DEX R8          ; one outer round done
        CLX A
        ORX R8
        STX I           ; R5 := R8, the condition of BNX
OBACK:  BNX R9          ; rounds left: wait once more
        CLX I           ; R5 := 0, so BPX always branches
AGAIN:  BPX RA         ; back to LOOP
