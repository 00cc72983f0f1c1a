#include <gtest/gtest.h>

#include <string>

#include "machine/HexText.h"

namespace {

// At least the digits asked for, more where the value needs them (a trace address past
// FFF, an odd value in a message), as printf's %0*X writes them.
TEST(HexText, DigitsAndLeadingZeros) {
    struct Case {
        uint32_t value;
        int digits;
        const char* text;
    };
    for (const Case c :
         {Case{0, 3, "000"}, Case{0x2A, 4, "002A"}, Case{0xFFF, 3, "FFF"}, Case{0x1000, 3, "1000"},
          Case{0xAB, 1, "AB"}, Case{0xFFFFFFFF, 2, "FFFFFFFF"}, Case{0x80000000, 8, "80000000"}}) {
        EXPECT_EQ(machine::Hex(c.value, c.digits), c.text) << c.text;
        std::string line = "at ";
        machine::AppendHex(line, c.value, c.digits);
        EXPECT_EQ(line, std::string("at ") + c.text);
    }
    EXPECT_EQ(machine::AsmHex(0x1FF, 2), "1FFH");
}

TEST(HexText, DigitValues) {
    const std::string digits = "0123456789ABCDEFabcdef";
    for (size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(machine::HexDigitValue(digits[i]), i < 16 ? int(i) : int(i) - 6) << digits[i];
    // The neighbours of the digit ranges.
    for (const char c : {'/', ':', '@', 'G', '`', 'g', ' ', '\0'})
        EXPECT_EQ(machine::HexDigitValue(c), -1) << int(c);
}

} // namespace
