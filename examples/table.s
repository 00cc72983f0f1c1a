; table.s - a look-up table written with DB.
; Port 1 shows the seven-segment pattern of the digit (0 to 9)
; in port 0, over and over: type a digit into P0 in the Ports
; grid, press RUN, then STOP and read P1.
; Each table entry is four bytes: the three bytes of
; LDX A,pattern and the byte of CLX P, which goes on at
; address 1, the start of the program. STX P jumps into the
; table: the next instruction is the one at A + 1. A digit
; above 9 runs past the table into erased memory (FF), a halt.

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
;                segments gfedcba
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
