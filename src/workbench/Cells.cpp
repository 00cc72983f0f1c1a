#include "workbench/Cells.h"

#include "asm/Operands.h"
#include "machine/HexText.h"

#include <iterator>

namespace workbench {

namespace {

constexpr std::string_view kNames[] = {"decimal", "hex", "signed", "binary"};

// Bare digits of base 2 or 16, blanks between them allowed; false for anything else.
// value keeps the low 16 bits; cut says whether digits beyond them were dropped.
bool ReadDigits(std::string_view text, unsigned base, uint32_t& value, bool& cut) {
    value = 0;
    cut = false;
    bool any = false;
    for (const char c : text) {
        if (c == ' ') continue;
        const int d = machine::HexDigitValue(c);
        if (d < 0 || static_cast<unsigned>(d) >= base) return false;
        value = value * base + static_cast<unsigned>(d);
        if (value > 0xFFFFu) {
            cut = true;
            value &= 0xFFFFu;
        }
        any = true;
    }
    return any;
}

} // namespace

std::string_view FormatName(NumberFormat format) {
    return kNames[static_cast<size_t>(format)];
}

std::optional<NumberFormat> FormatNamed(std::string_view name) {
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (kNames[i] == name) return static_cast<NumberFormat>(i);
    return std::nullopt;
}

std::string FormatValue(uint16_t value, NumberFormat format) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    switch (format) {
    case NumberFormat::Decimal: break;
    case NumberFormat::Hex: {
        std::string out = "$";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(value >> shift) & 0xFu];
        return out;
    }
    case NumberFormat::Signed: return std::to_string(static_cast<int16_t>(value));
    case NumberFormat::Binary: {
        std::string bits;
        for (int bit = 15; bit >= 0; --bit) {
            bits += ((value >> bit) & 1u) != 0 ? '1' : '0';
            if (bit % 4 == 0 && bit > 0) bits += ' ';
        }
        return bits;
    }
    }
    return std::to_string(value);
}

CellReading ReadCell(std::string_view text, NumberFormat format) {
    if (format == NumberFormat::Hex || format == NumberFormat::Binary) {
        uint32_t value = 0;
        bool cut = false;
        if (ReadDigits(text, format == NumberFormat::Hex ? 16 : 2, value, cut))
            return {static_cast<uint16_t>(value), true, cut};
    }
    // A text that is no number gives the default, whichever default is asked for.
    const int32_t asZero = assembler::IntOrDefault(text, 0);
    const bool number = asZero == assembler::IntOrDefault(text, 1);
    if (!number) return {0, false, false};
    // The low 16 bits: 70000 reads 4464, -1 reads 65535. Digits are dropped where the
    // value as written lies beyond them: "$" hexadecimal above $FFFF, decimal outside
    // -32768 to 65535.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    const bool hex = !text.empty() && text.front() == '$';
    const bool cut =
        hex ? static_cast<uint32_t>(asZero) > 0xFFFFu : asZero > 65535 || asZero < -32768;
    return {static_cast<uint16_t>(asZero), true, cut};
}

} // namespace workbench
