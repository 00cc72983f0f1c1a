; Count on the LEDs: write 1, 2, 3, ... to P2, for ever.

        ORG             ; address 0: the restart
        CLX A           ; A := 0
        ; your loop: A := A + 1, show A on P2, and again
