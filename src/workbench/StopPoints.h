#pragma once
// The breakpoint settings and the watchpoints that a source file keeps between Compiles
// and sessions: the conditions, hit counts and enabled flags of its line breakpoints,
// each with the statement of its line so that it finds its line again after the source
// has changed, and the watchpoints. A plain breakpoint (enabled, no condition, no hit
// count) is not kept: like the listing's markers it lasts until the next Compile.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/StopRules.h"
#include "workbench/Program.h"

namespace workbench {

struct KeptLine {
    int line = 0;          // the listing line it was set on
    std::string statement; // that line's statement (ListingStatement)
    std::string condition; // as sim::Condition::Text() writes it
    uint64_t hitCount = 0;
    bool enabled = true;
    friend bool operator==(const KeptLine&, const KeptLine&) = default;
};

struct KeptStopPoints {
    std::vector<KeptLine> lines;
    std::vector<sim::Watch> watches; // their counts are not kept
};

// Whether a breakpoint carries anything a plain marker does not.
bool HasSettings(const sim::Breakpoint& b);

// The line of program a kept breakpoint belongs on: its own line while that line still
// holds the same statement and code, else the nearest line that does (the earlier of two
// as near), else -1.
int KeptLineIn(const Program& program, const KeptLine& kept);

} // namespace workbench
