; inputs.s - reading the switches, the push buttons and the
; keypad.
; On the device panel (View > Devices) the default wiring has
; the hex keypad on P0, the LEDs on P2, the switches on P3, the
; push buttons on P4 and the number display on P5. Press RUN,
; then:
; - flip switches or hold push buttons: the LEDs show which are
;   on (the switches OR the buttons held down);
; - press a key: the number display shows the value of the
;   switches and buttons plus the value of the last key.
; Without the panel type values into P0, P3 and P4 in the Ports
; grid, press RUN, then STOP and read P2 and P5.
; The program never ends: press STOP.

        ORG
        LDX R7,LOOP-AGAIN ; branch distance (see countdown.s)
LOOP:   RDX P3          ; A := the switches
        STX R2
        RDX P4          ; A := the buttons held down
        ORX R2          ; with the switches
        WRX P2          ; on the LEDs
        STX R2
        RDX P0          ; A := the last key pressed
        ADX R2          ; plus switches and buttons
        WRX P5          ; on the number display
        CLX I           ; R5 := 0, so BPX always branches
AGAIN:  BPX R7          ; read them again
