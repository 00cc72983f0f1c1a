#pragma once
// Numbers as upper-case hexadecimal text for the windows, written by the one helper the
// listing, the trace and the messages use (machine/HexText.h).

#include <QString>

#include <cstdint>

#include "machine/HexText.h"

namespace ui {

// Value with at least `digits` digits: HexString(0x2A, 4) is "002A".
inline QString HexString(uint32_t value, int digits) {
    char text[8];
    return QString::fromLatin1(text,
                               static_cast<qsizetype>(machine::PutHex(text, value, digits) - text));
}

// A register or port as the grids name it: "R3", "PF".
inline QString RegisterName(char kind, int index) {
    return QString(QLatin1Char(kind)) +
           QLatin1Char(machine::HexDigit(static_cast<uint32_t>(index)));
}

} // namespace ui
