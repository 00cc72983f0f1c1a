; A digit from the keypad: show the key pressed last (P0) on the
; seven-segment digit (P1), over and over.

        ORG             ; address 0: the restart
        RDX P0          ; A := the key
        ; your program: turn the key into its pattern, show it on P1,
        ; and go round again
