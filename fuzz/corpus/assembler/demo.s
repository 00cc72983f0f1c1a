 ORG
START:  LDX A,H'0F'+2 ; load
COUNT   EQU 5
 ADX COUNT
 DB 1,2,3,4
 DB 7,8
 INCLUDE defs.s

 MLT
