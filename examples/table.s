; table.s - a look-up table written with DB: the seven-segment
; pattern of a hexadecimal digit.
; Port 1 shows the seven-segment pattern of the digit (0 to F)
; in port 0, over and over. On the device panel (View > Devices)
; the default wiring has the hex keypad on P0 and one
; seven-segment digit on P1: press RUN, then press keys on the
; keypad and watch the digit. Without the panel type a digit
; into P0 in the Ports grid, press RUN, then STOP and read P1.
; Bit 0 of a pattern lights segment a, bit 1 b, ... bit 6 g and
; bit 7 the point; a is the top bar, b and c run down the right
; side, d is the bottom bar, e and f run up the left side and g
; is the middle bar.
; Each table entry is four bytes: the three bytes of
; LDX A,pattern and the byte of CLX P, which goes on at
; address 1, the start of the program. STX P jumps into the
; table: the next instruction is the one at A + 1. A value
; above 15 runs past the table into erased memory (FF), a halt.

LDXA    EQU 1           ; opcode of LDX A (operation 0, reg. 1)
CLXP    EQU 16          ; opcode of CLX P (operation 1, reg. 0)

        ORG             ; address 0: CLX P, the restart
        WRX P1          ; show the pattern found last round
        RDX P0          ; A := the digit
        STX R2
        ADX R2          ; A := 2 * digit
        STX R2
        ADX R2          ; A := 4 * digit, the entry's offset
        LDX R7,TABLE-1
        ADX R7
        STX P           ; jump to the entry
;                segments: bit 7 the point, then g f e d c b a
TABLE:  DB LDXA,0,3FH,CLXP ; 0
        DB LDXA,0,06H,CLXP ; 1
        DB LDXA,0,5BH,CLXP ; 2
        DB LDXA,0,4FH,CLXP ; 3
        DB LDXA,0,66H,CLXP ; 4
        DB LDXA,0,6DH,CLXP ; 5
        DB LDXA,0,7DH,CLXP ; 6
        DB LDXA,0,07H,CLXP ; 7
        DB LDXA,0,7FH,CLXP ; 8
        DB LDXA,0,6FH,CLXP ; 9
        DB LDXA,0,77H,CLXP ; A
        DB LDXA,0,7CH,CLXP ; b
        DB LDXA,0,39H,CLXP ; C
        DB LDXA,0,5EH,CLXP ; d
        DB LDXA,0,79H,CLXP ; E
        DB LDXA,0,71H,CLXP ; F
