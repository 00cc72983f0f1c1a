#pragma once
// The values of the register and port grids as text: each grid shows its values in a
// number format of its own (decimal, "$" hexadecimal, signed or binary), and a cell
// reads what is typed into it in its own format. Standard library only, for every front
// end's grids.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace workbench {

enum class NumberFormat : uint8_t { Decimal, Hex, Signed, Binary };

// "decimal", "hex", "signed", "binary" (the names the settings keep), and back.
std::string_view FormatName(NumberFormat format);
std::optional<NumberFormat> FormatNamed(std::string_view name);

// A value as a grid shows it: "65535", "$FFFF", "-1" or "1111 1111 1111 1111".
std::string FormatValue(uint16_t value, NumberFormat format);

// The value a cell's text reads as, and whether the text is a number. Every format
// takes "$" hexadecimal and decimal with a sign ("-1", "+10"); a cell shown in
// hexadecimal also takes bare hexadecimal digits ("FF"), one shown in binary bare
// binary digits, blanks between them allowed ("1010", "0000 1111"); otherwise the
// number rule of the whole workbench (IntOrDefault). The low 16 bits are kept, and cut
// says whether the value as written had digits beyond them ("12345" in hexadecimal,
// "70000", "$10000"; sixteen binary digits fit). A text that is no number reads as 0.
struct CellReading {
    uint16_t value = 0;
    bool number = false;
    bool cut = false;
    friend bool operator==(const CellReading&, const CellReading&) = default;
};
CellReading ReadCell(std::string_view text, NumberFormat format = NumberFormat::Decimal);

} // namespace workbench
