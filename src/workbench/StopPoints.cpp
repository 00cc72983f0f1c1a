/*
 * Tells breakpoints with settings from plain ones and finds a kept breakpoint's line again by
 * searching outwards for its statement.
 */
#include "workbench/StopPoints.h"

namespace workbench {

bool HasSettings(const sim::Breakpoint& b) {
    // A hit count of 0 or 1 counts as no setting.
    return !b.enabled || !b.condition.Empty() || b.hitCount > 1;
}

int KeptLineIn(const Program& program, const KeptLine& kept) {
    const auto fits = [&](int line) {
        return line >= 0 && static_cast<size_t>(line) < program.Listing().size() &&
               program.FirstAddress(line) >= 0 &&
               ListingStatement(program.Listing()[static_cast<size_t>(line)]) == kept.statement;
    };
    const int count = static_cast<int>(program.Listing().size());
    for (int distance = 0; distance < count; ++distance) {
        if (fits(kept.line - distance)) return kept.line - distance;
        if (fits(kept.line + distance)) return kept.line + distance;
    }
    return -1;
}

} // namespace workbench
