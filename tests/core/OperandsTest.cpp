/*
 * Checks how the assembler turns operand text into 32-bit values, from the plain number readers up
 * to EvalOperand and the symbol table they lean on. EvalOperand tries a word as a number first and
 * then looks it up as a name. Its answer depends on the pass: before FinalPass is set nearly every
 * word is accepted with the value 0, and afterwards a word without a value fails with error code
 * 2. Names are compared without regard to case.
 */
#include <gtest/gtest.h>

#include "asm/Assembler.h"
#include "asm/Operands.h"

using namespace assembler;

namespace {

TEST(IntOrDefault, Forms) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // No case converts to this value, so getting it back means the text was refused.
    constexpr int32_t D = -99;
    // Leading blanks are skipped, but a tab or a trailing blank refuses the text. Hex fills all 32
    // bits, so $FFFFFFFF is -1. Leading zeros do not count towards the width: $000000001 is 1,
    // while $100000000 needs a 33rd bit and is refused.
    for (const Case c : {
             Case{"7", 7},
             Case{"   7", 7},
             Case{"7 ", D},
             Case{"-1", -1},
             Case{"+12", 12},
             Case{"2147483647", 2147483647},
             Case{"-2147483648", INT32_MIN},
             Case{"2147483648", D},
             Case{"-2147483649", D},
             Case{"99999999999999999999", D},
             Case{"$FF", 255},
             Case{"$ff", 255},
             Case{"  $10", 16},
             Case{"$FFFFFFFF", -1},
             Case{"$000000001", 1},
             Case{"$100000000", D},
             Case{"-$1", D},
             Case{"$", D},
             Case{"", D},
             Case{"-", D},
             Case{"+", D},
             Case{"0x10", D},
             Case{"\t5", D},
             Case{"1 2", D},
             Case{"$G", D},
         }) {
        EXPECT_EQ(IntOrDefault(c.text, D), c.value) << '"' << c.text << '"';
    }
}

// The scan stops at the first B, so "10B1B" gives 2, and at least one digit must come before it.
TEST(ParseBinary, Digits) {
    EXPECT_EQ(ParseBinary("101B"), 5);
    EXPECT_EQ(ParseBinary("B"), NoValue);
    EXPECT_EQ(ParseBinary("12B"), NoValue);
    EXPECT_EQ(ParseBinary("10B1B"), 2);
    EXPECT_EQ(ParseBinary("0B"), 0);
    EXPECT_EQ(ParseBinary("11"), 3) << "the end of the text ends the scan too";
    EXPECT_EQ(ParseBinary(std::string(32, '1') + "B"), -1);
    // Of the 34 digits the leading 1 and one zero are shifted out, which leaves 31 zeros and a 1.
    EXPECT_EQ(ParseBinary("1" + std::string(32, '0') + "1B"), 1) << "only the last 32 digits count";
}

struct Pass2 : ::testing::Test {
    Assembler a;
    void SetUp() override {
        // Loads the predefined names; without them words such as A and RF would fail in the final
        // pass.
        InitSymbols(a.SymbolTable);
        a.FinalPass = true;
    }
    std::string Eval(const std::string& word) {
        int32_t v = 0;
        // One assembler serves a whole table, so the code left by an earlier failure is cleared
        // first.
        a.ErrorCode = 0;
        if (!a.EvalOperand(word, v)) {
            EXPECT_EQ(v, 0);
            return "fails " + std::to_string(a.ErrorCode);
        }
        return std::to_string(v);
    }
};

// Register words carry a mark above the number: RF is 65536+15 = 65551, and P0 is 131072, twice
// that mark. A minus negates whatever follows, registers included. FFH starts with a letter and is
// therefore sought as a name, where 0FFH is a number. 12B fails because 2 is no binary digit and
// no symbol has that name.
TEST_F(Pass2, OperandWords) {
    struct Case {
        const char* word;
        const char* result;
    };
    for (const Case c : {
             Case{"A", "65537"},
             Case{"P", "65536"},
             Case{"P0", "131072"},
             Case{"RF", "65551"},
             Case{"rf", "65551"},
             Case{"I", "65541"},
             Case{"12", "12"},
             Case{"-5", "-5"},
             Case{"101B", "5"},
             Case{"B'101'", "5"},
             Case{"b'101'", "5"},
             Case{"0FFH", "255"},
             Case{"H'FF'", "255"},
             Case{"D'12'", "12"},
             Case{"0FFFFFFFFH", "-1"},
             Case{"-A", "-65537"},
             Case{"-H'10'", "-16"},
             Case{"FFH", "fails 2"},
             Case{"12B", "fails 2"},
             Case{"12D", "fails 2"},
             Case{"2147483648", "fails 2"},
             Case{"080000000H", "fails 2"},
             Case{"-2147483648", "fails 2"},
             Case{"", "fails 2"},
             Case{"-", "fails 2"},
             Case{"FOO", "fails 2"},
             Case{"X'12'", "fails 2"},
             Case{"H''", "fails 2"},
         }) {
        EXPECT_EQ(Eval(c.word), c.result) << c.word;
    }
}

// A word that fails as a number is still looked up, so 12B and FFH, refused in the table above,
// work once they are defined. 12 converts and stays a number.
TEST_F(Pass2, NamesMayBeginWithADigitWhenTheyDoNotConvert) {
    a.SymbolTable.Add("12B", 7);
    a.SymbolTable.Add("FFH", 8);
    EXPECT_EQ(Eval("12b"), "7");
    EXPECT_EQ(Eval("FFH"), "8");
    EXPECT_EQ(Eval("12"), "12");
}

TEST(Pass1, AcceptsEveryWordButEmptyAndLoneMinus) {
    Assembler a;
    // Starts at 1 so that the 0 stored by pass 1 can be seen.
    int32_t v = 1;
    EXPECT_TRUE(a.EvalOperand("FOO", v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(a.EvalOperand("12", v));
    EXPECT_EQ(v, 0) << "pass 1 values every operand 0";
    EXPECT_FALSE(a.EvalOperand("", v));
    EXPECT_EQ(a.ErrorCode, 2);
    a.ErrorCode = 0;
    EXPECT_FALSE(a.EvalOperand("-", v));
    EXPECT_EQ(a.ErrorCode, 2);
}

// A is already taken by the predefined names, so even its first EQU is a double definition. The
// final pass meets the same EQU lines again and must therefore accept names that pass 1 entered.
TEST(DefineEqu, DoubleDefinitionsInPass1) {
    Assembler a;
    InitSymbols(a.SymbolTable);
    EXPECT_FALSE(a.DefineEqu("A", "5"));
    EXPECT_EQ(a.ErrorCode, 1);
    EXPECT_TRUE(a.DefineEqu("SIZE", "5"));
    EXPECT_FALSE(a.DefineEqu("SIZE", "6"));
    EXPECT_EQ(a.ErrorCode, 1);
    a.FinalPass = true;
    EXPECT_TRUE(a.DefineEqu("SIZE", "0AH")) << "pass 2 replaces the value";
    int32_t v = 0;
    EXPECT_TRUE(a.SymbolTable.Find("size", v));
    EXPECT_EQ(v, 10);
}

// Add on a known name replaces its value without a new entry: the 37 predefined names and LOOP
// make 38. LOOP2 must not match on its beginning.
TEST(Symbols, SortedCaseInsensitiveOneEntryPerName) {
    Symbols t;
    InitSymbols(t);
    EXPECT_EQ(t.Count(), 37u);
    t.Add("LOOP", 1);
    t.Add("LOOP", 2);
    EXPECT_EQ(t.Count(), 38u);
    int32_t v = 0;
    EXPECT_TRUE(t.Find("loop", v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(t.Find("LOOP2", v));
}

// Many names, spelled in either case, through the growth of the table: each is found
// with its own value, a second definition in another case is no new entry.
TEST(Symbols, ManyNamesInEitherCase) {
    Symbols t;
    for (int i = 0; i < 20000; ++i)
        EXPECT_TRUE(t.AddNew("Name_" + std::to_string(i), i));
    // AddNew refuses a known name and keeps its value, so the loop below still finds 7 for NAME_7,
    // whereas Add replaces the value of NAME_5.
    EXPECT_FALSE(t.AddNew("NAME_7", 0));
    EXPECT_FALSE(t.AddNew("name_19999", 0));
    t.Add("nAmE_5", -5);
    EXPECT_EQ(t.Count(), 20000u);
    for (int i = 0; i < 20000; ++i) {
        int32_t v = 0;
        ASSERT_TRUE(t.Find("NAME_" + std::to_string(i), v)) << i;
        EXPECT_EQ(v, i == 5 ? -5 : i);
    }
    int32_t v = 0;
    EXPECT_FALSE(t.Find("NAME_20000", v));
    EXPECT_FALSE(t.Find("NAME_", v));
    t.Clear();
    EXPECT_FALSE(t.Find("NAME_1", v));
    EXPECT_EQ(t.Count(), 0u);
}

} // namespace
