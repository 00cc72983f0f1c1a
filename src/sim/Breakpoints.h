#pragma once
// The breakpoints as LineMap bits, and what a listing line tells of its code.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/RunLoop.h"

namespace sim {

// A listing line placed bytes when its address stands from column 2 on; only such a
// line takes a marker or can be run to.
inline bool HasCode(std::string_view line) {
    return line.size() > 2 && line[1] != ' ';
}

// The address a listing line's statement begins at (its three or four hex digits from
// the second column), or -1 for a line that places no bytes.
int64_t ListedAddress(std::string_view line);

// Rewrites every entry from its line L (the bits below bit 31): bit 31 set when L is a
// line of the listing (L < lineCount) and marked(L) says that line carries a marker,
// clear otherwise. Entries the assembler left 0 follow the marker of line 0.
template <class Marked>
void MarkBreakpoints(std::span<int32_t> lineMap, size_t lineCount, Marked&& marked) {
    for (int32_t& entry : lineMap) {
        const uint32_t line = static_cast<uint32_t>(entry) & kLineBits;
        const bool set = line < lineCount && marked(static_cast<size_t>(line));
        entry = static_cast<int32_t>(set ? (line | kBreakpointBit) : line);
    }
}

} // namespace sim
