// The grids' number formats: a value shown in each, and a typed text read in the cell's
// own format by the workbench's number rule, with what was cut to 16 bits.

#include <gtest/gtest.h>

#include <string>

#include "workbench/Cells.h"

namespace {

using workbench::CellReading;
using workbench::NumberFormat;

// Whole strings are compared, so padding and grouping count as well as the digits: hexadecimal has
// four digits after the $, binary four groups of four. Signed takes values from 0x8000 up as
// negative, so 65535 shows as 65535 - 65536 = -1.
TEST(Cells, ValuesInTheFourFormats) {
    struct Case {
        uint16_t value;
        NumberFormat format;
        const char* shown;
    };
    const Case cases[] = {
        {65535, NumberFormat::Decimal, "65535"}, {65535, NumberFormat::Hex, "$FFFF"},
        {65535, NumberFormat::Signed, "-1"},     {0x8000, NumberFormat::Signed, "-32768"},
        {255, NumberFormat::Hex, "$00FF"},       {10, NumberFormat::Binary, "0000 0000 0000 1010"},
        {0, NumberFormat::Decimal, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(workbench::FormatValue(c.value, c.format), c.shown) << c.shown;
}

// A reading lists the value, whether the text was a number, and whether bits were cut. Text that
// is no number, the empty one included, must give 0 with both flags false.
TEST(Cells, ATextReadsInItsCellsFormat) {
    struct Case {
        const char* text;
        NumberFormat format;
        CellReading reading;
    };
    // A cut number keeps its low 16 bits: 70000 - 65536 = 4464, and -32769 + 65536 = 0x7FFF.
    // Negatives down to -32768 fit, so -1 becomes 65535 with nothing cut.
    const Case cases[] = {
        {"1234", NumberFormat::Decimal, {1234, true, false}},
        {"$FF", NumberFormat::Decimal, {255, true, false}},
        {"-1", NumberFormat::Decimal, {65535, true, false}},
        {"+10", NumberFormat::Signed, {10, true, false}},
        {"-32768", NumberFormat::Decimal, {0x8000, true, false}},
        {"-32769", NumberFormat::Decimal, {0x7FFF, true, true}},
        {"70000", NumberFormat::Decimal, {4464, true, true}},
        {"$10000", NumberFormat::Decimal, {0, true, true}},
        // Bare digits only in the format that shows them.
        {"FF", NumberFormat::Hex, {255, true, false}},
        {"FF", NumberFormat::Decimal, {0, false, false}},
        {"12345", NumberFormat::Hex, {0x2345, true, true}},
        {"10", NumberFormat::Hex, {16, true, false}},
        {"10", NumberFormat::Binary, {2, true, false}},
        {"0000 1111", NumberFormat::Binary, {15, true, false}},
        {"1111 1111 1111 1111", NumberFormat::Binary, {65535, true, false}},
        {"1 0000 0000 0000 0001", NumberFormat::Binary, {1, true, true}},
        // In hexadecimal and binary the other forms are read as everywhere.
        {"$1234", NumberFormat::Hex, {0x1234, true, false}},
        {"-1", NumberFormat::Binary, {65535, true, false}},
        {"LOOP", NumberFormat::Decimal, {0, false, false}},
        {"", NumberFormat::Hex, {0, false, false}},
    };
    for (const Case& c : cases) {
        const CellReading r = workbench::ReadCell(c.text, c.format);
        // All rows share this one check, so the message carries the text, the format and the three
        // fields to tell which row failed.
        EXPECT_EQ(r, c.reading) << '"' << c.text << "\" in " << workbench::FormatName(c.format)
                                << ": " << r.value << ' ' << r.number << ' ' << r.cut;
    }
}

TEST(Cells, FormatNamesGoBothWays) {
    // The list is written by hand, so a format added to the enum is checked only once it is added
    // here.
    for (const NumberFormat f :
         {NumberFormat::Decimal, NumberFormat::Hex, NumberFormat::Signed, NumberFormat::Binary})
        EXPECT_EQ(workbench::FormatNamed(workbench::FormatName(f)), f);
    // An unknown name must give an empty optional, not fall back to some format.
    EXPECT_EQ(workbench::FormatNamed("octal"), std::nullopt);
}

} // namespace
