// The program of a Compile and its one set of stop points: every view of a breakpoint
// (the listing's markers, the listing file's text, the run's address bits) is drawn
// from the set, and a run's counts come back to it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbench/Program.h"

namespace {

// A comment, INX R2 at 1, LDX R3,5 at 2 (its value at 3, an entry the assembler leaves
// 0), BNX R7 at 4, and the sentinel one past the last byte.
workbench::Program LoopProgram() {
    workbench::Program p;
    p.Load({"                ; a comment", " 001 82                 INX R2",
            " 002 93 05              LDX R3,5", " 004 C7                 BNX R7"},
           {0, 1, 2, 0, 3, 4});
    return p;
}

std::vector<int> Bits(const workbench::Program& p) {
    std::vector<int> on;
    const std::vector<bool> bits = p.BreakpointAddresses();
    for (size_t a = 0; a < bits.size(); ++a)
        if (bits[a]) on.push_back(static_cast<int>(a));
    return on;
}

std::string Markers(const workbench::Program& p) {
    std::string column;
    for (const std::string& line : p.ListingWithMarkers())
        column += line[0];
    return column;
}

TEST(ProgramStopPoints, EveryFormOfABreakpointIsDrawnFromTheOneSet) {
    struct Case {
        std::vector<int> toggles;
        std::vector<uint32_t> set; // the addresses the set holds
        std::vector<int> bits;     // the addresses a run stops after
        std::string markers;       // column 1 of the listing file
    };
    const Case cases[] = {
        {{}, {}, {}, "    "},
        {{1}, {1}, {1}, " >  "},
        {{2}, {2}, {2}, "  > "}, // the LDX's value byte follows line 0, not the LDX
        {{3, 1}, {1, 4}, {1, 4}, " > >"},
        {{1, 2, 1}, {2}, {2}, "  > "},
        {{0}, {}, {}, "    "}, // a comment takes no breakpoint
        {{2, 2}, {}, {}, "    "},
    };
    for (const Case& c : cases) {
        workbench::Program p = LoopProgram();
        std::vector<int> lines;
        for (const int line : c.toggles)
            EXPECT_EQ(p.Toggle(line), line != 0);
        std::vector<uint32_t> set;
        for (const sim::Breakpoint& b : p.StopPoints().breakpoints)
            set.push_back(b.address);
        EXPECT_EQ(set, c.set);
        EXPECT_EQ(Bits(p), c.bits);
        EXPECT_EQ(Markers(p), c.markers);
        for (int line = 0; line < 4; ++line) {
            EXPECT_EQ(p.Marked(line), c.markers[static_cast<size_t>(line)] == '>');
            EXPECT_EQ(p.LineWithMarker(line)[0], c.markers[static_cast<size_t>(line)]);
            if (p.Marked(line)) lines.push_back(line);
        }
        EXPECT_EQ(p.MarkedLines(), lines);
        // The listing's own text never carries a marker.
        EXPECT_EQ(p.Listing()[1][0], ' ');
    }
}

TEST(ProgramStopPoints, ARunsCountsComeBackToTheBreakpointsStillSet) {
    workbench::Program p = LoopProgram();
    p.Toggle(1);
    p.Toggle(3);
    p.MutableWatches().push_back(*sim::ParseWatch("R2 changes"));
    sim::StopRules ran = p.StopPoints();
    ran.breakpoints[0].passes = 7;
    ran.breakpoints[1].passes = 2;
    ran.watches[0].hits = 3;
    p.Toggle(3); // taken away while the run went on
    p.Toggle(2); // set while the run went on
    p.TakeCounts(ran);
    EXPECT_EQ(p.LineBreakpoint(1)->passes, 7u);
    EXPECT_EQ(p.LineBreakpoint(2)->passes, 0u);
    EXPECT_EQ(p.LineBreakpoint(3), nullptr);
    EXPECT_EQ(p.StopPoints().watches[0].hits, 3u);

    // A new program: no breakpoints; the watchpoints stay, their hits from 0.
    p.Load({" 001 82                 INX R2"}, {0, 0, 1});
    EXPECT_TRUE(p.StopPoints().breakpoints.empty());
    ASSERT_EQ(p.StopPoints().watches.size(), 1u);
    EXPECT_EQ(p.StopPoints().watches[0].hits, 0u);
}

} // namespace
