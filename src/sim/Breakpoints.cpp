#include "sim/Breakpoints.h"

#include "machine/HexText.h"

namespace sim {

int64_t ListedAddress(std::string_view line) {
    if (!HasCode(line)) return -1;
    // Three digits from column 2; from 1000H on the fourth fills column 5, where the
    // bytes begin in column 6 right after it.
    int64_t address = 0;
    for (size_t i = 1; i < line.size() && i <= 4; ++i) {
        const int digit = machine::HexDigitValue(line[i]);
        if (digit < 0) break;
        address = address * 16 + digit;
    }
    return address;
}

} // namespace sim
