#include <gtest/gtest.h>

#include "AsmHarness.h"

using asmtest::Assemble;

namespace {

// Source lines ("\n" between them) and the image or error they give.
struct Case {
    const char* source;
    const char* result;
};

class Statements : public ::testing::TestWithParam<Case> {};

TEST_P(Statements, Assemble) {
    EXPECT_EQ(Assemble(GetParam().source).Bytes(), GetParam().result) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(
    Assembler, Statements,
    ::testing::Values(
        // Empty lines, comments and blanks place nothing.
        Case{"\n; comment\n    \n INX A", "81"},
        // Labels.
        Case{" INX A\nLOOP:\n LDX A,LOOP", "81 01 00 01"},
        Case{" INX A\nLOOP:LDX A,LOOP", "81 01 00 01"}, Case{"LDX A,1", "Error: Unknown Command"},
        Case{"SIZE EQU 5\n LDX A,SIZE", "01 00 05"}, Case{" SIZE EQU 5", "Error: Unknown Command"},
        Case{"SIZE: EQU 5", "Error: Double Def"}, Case{"X:\nX:", "Error: Double Def"},
        Case{"x:\nX:", "Error: Double Def"},
        // Mnemonics by their first two letters; OR is ORX, never ORG.
        Case{" OR A", "31"}, Case{" ORG\n MLT\n AD 2\n ML", "10 F3 42"}, Case{" ORG", "10"},
        Case{" INX A\n ORG", "Error: Phase Err"}, Case{" INC A", "Error: Unknown Command"},
        Case{" DBX 1", "Error: Unknown Command"}, Case{" INCLUD x", "Error: Unknown Command"},
        // A lone word of one or two letters at the end of a line is ignored.
        Case{" DB", ""}, Case{" AB\n INX A", "81"},
        // Data bytes.
        Case{" DB 1,2,3", "01 02 03"}, Case{" DB -1,300", "FF 2C"}, Case{" DB 1,2 ; two", "01 02"},
        Case{" DB 1,2 3", "01 02 03"}, // blanks separate like commas
        Case{" DB 1,X,3", "01"},       // pass 1 reserved three bytes
        // LDX and its terms.
        Case{" LDX A,1234H", "01 12 34"}, Case{" LDX R2,10+5-1", "02 00 0E"},
        Case{" LDX A,5+", "01 00 05"}, Case{" LDX A,5+ ", "Error: Unknown Symbol"},
        Case{" LDX A,1 + 2", "01 00 01"}, Case{" LDX A,-1", "01 FF FF"},
        Case{" LDX A,10000H+1", "01 00 01"}, Case{" LDX A,X+1", "Error: Unknown Symbol"},
        Case{" LDX A,1+X", "Error: Unknown Symbol"}, Case{" LDX A", "Error: Unknown Symbol"},
        Case{" LDX 21,5", "15 00 05"},
        // Register operands keep their low four bits.
        Case{" ADX 21", "45"}, Case{" ADX R5\n ADX 5", "45 45"}, Case{" RDX P3\n WRX PF", "D3 EF"},
        Case{" INX", "Error: Unknown Symbol"}, Case{" INX -", "Error: Unknown Symbol"},
        Case{" MLT R9", "F3"}, Case{" ldx a,1\n inx a", "01 00 01 81"},
        // EQU values: plain decimals are known from pass 1 on, other forms only once
        // pass 2 has reached their line.
        Case{" LDX A,SIZE\nSIZE EQU 0AH", "01 00 00"}, Case{" LDX A,SIZE\nSIZE EQU 10", "01 00 0A"},
        Case{"SIZE EQU 0AH\n LDX A,SIZE", "01 00 0A"}, Case{"A EQU 5", "Error: Double Def"},
        Case{"N1 EQU 5\nN1 EQU 5", "Error: Double Def"},
        Case{"X EQU UNDEFINED", "Error: Unknown Symbol"},
        Case{" DB 1,Y,3\nZ EQU 4\n DB Z", "01 04"},
        // EQU without a name places its operand's low four bits as a one-byte statement.
        Case{" EQU 23", "07"},
        // Every byte of the processor round-trips through its mnemonic.
        Case{" CLX 1\n ANX 2\n STX 3\n SLX 4\n SRX 5\n DEX 6\n NGX 7\n BPX 8\n BNX 9",
             "11 22 53 64 75 96 A7 B8 C9"}));

TEST(AssembleLine, StatementCodes) {
    struct LineCase {
        const char* text;
        int code;
    };
    for (const LineCase c :
         {LineCase{"", -1}, LineCase{"   ", -1}, LineCase{"; x", -1}, LineCase{"L:", -1},
          LineCase{" MLT", 15}, LineCase{" DB 1", 17}, LineCase{" INCLUDE a.s", 100},
          LineCase{" LDX A,1", 0}, LineCase{"X EQU 1", 16}}) {
        machine::Machine m;
        assembler::Assembler a;
        assembler::InitSymbols(a.SymbolTable);
        int code = -7;
        EXPECT_TRUE(a.AssembleLine(m, c.text, code)) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
}

TEST(AssembleLine, IncludePosIsJustAfterTheWord) {
    machine::Machine m;
    assembler::Assembler a;
    int code = 0;
    ASSERT_TRUE(a.AssembleLine(m, " include  x.s", code));
    EXPECT_EQ(a.IncludePos, 9u);
}

TEST(ScanSymbol, Words) {
    const std::string line = "A-1,B'0101'+x;";
    size_t p = 1;
    EXPECT_EQ(assembler::ScanSymbol(line, p), "A");
    EXPECT_EQ(assembler::ScanSymbol(line, p), "-1");
    EXPECT_EQ(assembler::ScanSymbol(line, p), "B'0101'");
    EXPECT_EQ(assembler::ScanSymbol(line, p), "x");
    EXPECT_EQ(assembler::ScanSymbol(line, p), "");
    EXPECT_EQ(p, line.size() + 1);
}

TEST(LookupMnemonic, PrefixesAndDirectives) {
    assembler::Assembler a;
    struct LookupCase {
        const char* word;
        int code;
    };
    for (const LookupCase c :
         {LookupCase{"LD", 0}, LookupCase{"OR", 3}, LookupCase{"ORG", 18}, LookupCase{"EQ", 16},
          LookupCase{"DB", 17}, LookupCase{"ML", 15}, LookupCase{"INCLUDE", 100},
          LookupCase{"INC", -1}, LookupCase{"DBX", -1}, LookupCase{"X", -1}, LookupCase{"ldx", -1},
          LookupCase{"ORX", 3}, LookupCase{"WRX", 14}, LookupCase{"BN", 12}, LookupCase{"BNX", 12},
          LookupCase{"BNZ", -1}, LookupCase{"A1", -1}, LookupCase{"_D", -1},
          LookupCase{"M[", -1}}) {
        int code = -1;
        a.ErrorCode = 0;
        const bool found = a.LookupMnemonic(c.word, code);
        EXPECT_EQ(found ? code : -1, c.code) << c.word;
        if (!found) {
            EXPECT_EQ(a.ErrorCode, 3);
        }
    }
}

} // namespace
