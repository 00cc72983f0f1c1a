#pragma once
// Numbers as upper-case hexadecimal text, as the listing, the trace, the disassembly,
// the image file and the messages write them, and the value of a hex digit read back.
// The writers put digits into a buffer without a string of their own, for the trace
// and the image file, which write millions of them.

#include <cstdint>
#include <string>

namespace machine {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// The digit of value's low four bits.
constexpr char HexDigit(uint32_t value) {
    return kHexDigits[value & 0xFu];
}

// The value of a hex digit in either case, or -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Writes value at out with at least `digits` digits (leading zeros; more digits when
// the value needs them, as printf's %0*X writes it) and returns the end of the digits.
// out has room for max(digits, 8) characters.
inline char* PutHex(char* out, uint32_t value, int digits) {
    int count = digits;
    while (count < 8 && value >> (4 * count) != 0)
        ++count;
    for (int shift = 4 * (count - 1); shift >= 0; shift -= 4)
        *out++ = kHexDigits[(value >> shift) & 0xFu];
    return out;
}

// Appends value to out as PutHex writes it (digits at most 8).
inline void AppendHex(std::string& out, uint32_t value, int digits) {
    char text[8];
    out.append(text, static_cast<size_t>(PutHex(text, value, digits) - text));
}

// Value as PutHex writes it: Hex(0x2A, 4) is "002A" (digits at most 8).
inline std::string Hex(uint32_t value, int digits) {
    std::string text;
    AppendHex(text, value, digits);
    return text;
}

// A value as an assembler hex number, `digits` digits as Hex writes them, with a
// leading 0 where the first digit is a letter (the assembler would read a name), then
// "H": "0FFH", "0011H", "15H".
inline std::string AsmHex(uint32_t value, int digits) {
    char text[10] = {'0'};
    char* const end = PutHex(text + 1, value, digits);
    *end = 'H';
    return std::string(text[1] > '9' ? text : text + 1, end + 1);
}

} // namespace machine
