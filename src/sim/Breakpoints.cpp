/*
 * Passes the listing's size as the bound that keeps listing[i] in range.
 */
#include "sim/Breakpoints.h"

namespace sim {

void MarkBreakpoints(std::span<int32_t> lineMap, const std::vector<std::string>& listing) {
    MarkBreakpoints(lineMap, listing.size(), [&](size_t i) { return HasMarker(listing[i]); });
}

} // namespace sim
