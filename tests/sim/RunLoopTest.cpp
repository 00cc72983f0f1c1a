// The run loop on raw images and on assembled programs with listing markers, without a
// window.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "asm/Assembler.h"
#include "sim/Breakpoints.h"
#include "sim/Profile.h"
#include "sim/RunLoop.h"

#include "ReferenceRun.h"

namespace {

using machine::Machine;
using sim::RunEnd;
using sim::RunResult;

// A machine with bytes from address 0 on, R0 = 0 as after an assembly.
Machine WithBytes(std::initializer_list<uint8_t> bytes) {
    Machine m;
    size_t i = 0;
    for (uint8_t b : bytes)
        m.CodeMemory[i++] = b;
    m.CodeSize = static_cast<int32_t>(bytes.size());
    return m;
}

RunResult RunOn(Machine& m, const std::vector<int32_t>& lineMap = {}, bool step = false,
                const std::atomic<bool>* stop = nullptr, uint64_t limit = sim::kNoLimit) {
    sim::RunSetup setup;
    setup.LineMap = lineMap;
    setup.StepMode = step;
    setup.Terminated = stop;
    setup.limit = limit;
    return sim::RunMachine(m, setup);
}

void ExpectEnd(const RunResult& r, RunEnd end, uint64_t executed) {
    EXPECT_EQ(r.end, end);
    EXPECT_EQ(r.executed, executed);
}

// An assembled program with its listing, run as RUN and STEP run it: the lines marked
// with a breakpoint are turned into LineMap bits at every start.
struct Program {
    Machine m;
    assembler::Assembler a;
    std::set<size_t> marked;

    explicit Program(const std::vector<std::string>& lines) {
        const auto r = assembler::Compile(m, a, lines, "/nowhere/program.s", false);
        EXPECT_EQ(r.outcome, assembler::CompileResult::Outcome::Assembled)
            << messages::Text(r.message);
    }
    // Sets or clears the breakpoint of the listing line whose source text contains text.
    void Mark(const std::string& text, bool on = true) {
        for (size_t i = 0; i < a.Listing.size(); ++i) {
            if (a.Listing[i].find(text, assembler::kListingPrefix) != std::string::npos) {
                if (on)
                    marked.insert(i);
                else
                    marked.erase(i);
                return;
            }
        }
        ADD_FAILURE() << "no listing line holds " << text;
    }
    RunResult Start(bool step = false, const std::atomic<bool>* stop = nullptr) {
        sim::MarkBreakpoints(a.LineMap, a.Listing.size(),
                             [&](size_t line) { return marked.count(line) != 0; });
        return RunOn(m, a.LineMap, step, stop);
    }
    // The listing line the highlight moves to: the one of the next instruction.
    int32_t NextLine() const {
        const size_t next = static_cast<uint16_t>(m.Regs[0] + 1u);
        return next < a.LineMap.size() ? static_cast<int>(a.LineMap[next] & sim::kLineBits) : -1;
    }
    int32_t LineOf(const std::string& text) const {
        for (size_t i = 0; i < a.Listing.size(); ++i)
            if (a.Listing[i].find(text, assembler::kListingPrefix) != std::string::npos)
                return static_cast<int32_t>(i);
        return -2;
    }
};

// Sums 10 + ... + 1 into A; the loop is ADX I, DEX I, BNX R7 at addresses 8 to 10.
const std::vector<std::string> kSum = {
    "        ORG",   "        CLX A", "        LDX I,10", "        LDX R7,LOOP-BACK",
    "LOOP:   ADX I", "        DEX I", "BACK:   BNX R7",   "        WRX P3",
};

TEST(RunLoop, StepExecutesExactlyOneInstruction) {
    struct Case {
        const char* what;
        Machine m;
        std::vector<int32_t> lineMap;
        uint16_t r0;
        RunEnd end;
    };
    std::vector<int32_t> allMarked(8, static_cast<int32_t>(sim::kBreakpointBit));
    Case cases[] = {
        {"halt F0 stays on itself", WithBytes({0x10, 0xF0}), {}, 0, RunEnd::Halt},
        {"taken branch BNX R7 with R7 = 0 repeats", WithBytes({0x10, 0xC7}), {}, 0, RunEnd::Step},
        {"LDX consumes three bytes",
         WithBytes({0x10, 0x02, 0x12, 0x34, 0x82}),
         {},
         3,
         RunEnd::Step},
        {"a marked line is one step as well", WithBytes({0x10, 0x82, 0x82}), allMarked, 1,
         RunEnd::Step},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.m.Regs[5] = 1;
        ExpectEnd(RunOn(c.m, c.lineMap, true), c.end, 1);
        EXPECT_EQ(c.m.Regs[0], c.r0);
    }
}

TEST(RunLoop, ErasedByteAtStartRewindsWithoutExecuting) {
    for (bool step : {false, true}) {
        SCOPED_TRACE(step ? "STEP" : "RUN");
        Machine m = WithBytes({0x10, 0x82});
        m.Regs[0] = 1; // the next fetch, address 2, is erased
        ExpectEnd(RunOn(m, {}, step), RunEnd::Rewound, 0);
        EXPECT_EQ(m.Regs[0], 0xFFFF);
        EXPECT_EQ(m.Regs[2], 0);
    }
    // With address 0 erased too, every run ends at once.
    Machine m;
    for (int run = 0; run < 3; ++run) {
        ExpectEnd(RunOn(m), RunEnd::Rewound, 0);
        EXPECT_EQ(m.Regs[0], 0xFFFF);
    }
}

TEST(RunLoop, RunOffTheEndRewindsThenStartsOver) {
    Program p({"        ORG", "        INX R2"});
    ExpectEnd(p.Start(), RunEnd::Halt, 2); // INX, then the erased byte at 2 halts
    EXPECT_EQ(p.m.Regs[0], 1);
    EXPECT_EQ(p.m.Regs[2], 1);
    ExpectEnd(p.Start(), RunEnd::Rewound, 0);
    EXPECT_EQ(p.m.Regs[0], 0xFFFF);
    EXPECT_EQ(p.NextLine(), 0);            // the highlight goes to the line of address 0
    ExpectEnd(p.Start(), RunEnd::Halt, 3); // CLX P at 0, INX at 1, halt
    EXPECT_EQ(p.m.Regs[0], 1);
    EXPECT_EQ(p.m.Regs[2], 2);
}

TEST(RunLoop, HaltByteOtherThanErasedStopsEveryRunInPlace) {
    Program p({"        ORG", "        INX R2", "        DB 0F0H"});
    ExpectEnd(p.Start(), RunEnd::Halt, 2);
    for (int run = 0; run < 3; ++run) {
        ExpectEnd(p.Start(), RunEnd::Halt, 1);
        EXPECT_EQ(p.m.Regs[0], 1); // one below the halt byte at 2
        EXPECT_EQ(p.m.Regs[2], 1);
    }
}

TEST(RunLoop, FirstRunAfterAssemblyNeverExecutesAddressZero) {
    Program p({"        INX R2", "        INX R3"});
    ExpectEnd(p.Start(), RunEnd::Halt, 2);
    EXPECT_EQ(p.m.Regs[2], 0);
    EXPECT_EQ(p.m.Regs[3], 1);
}

TEST(RunLoop, MarkedInstructionInLoopStopsAfterEachPass) {
    Program p(kSum);
    p.Mark("ADX I");
    // CLX, two LDX and the first ADX; then one pass (DEX, BNX, ADX) per RUN.
    ExpectEnd(p.Start(), RunEnd::Breakpoint, 4);
    EXPECT_EQ(p.m.Regs[0], 8); // the ADX's own address
    EXPECT_EQ(p.NextLine(), p.LineOf("DEX I"));
    for (int pass = 1; pass < 10; ++pass) {
        ExpectEnd(p.Start(), RunEnd::Breakpoint, 3);
        EXPECT_EQ(p.m.Regs[5], 10 - pass);
    }
    ExpectEnd(p.Start(), RunEnd::Halt, 4); // DEX, BNX not taken, WRX, halt
    EXPECT_EQ(p.m.Ports[3], 55);
}

TEST(RunLoop, MarkerRemovedBeforeTheNextStartNoLongerStops) {
    Program p(kSum);
    p.Mark("ADX I");
    ExpectEnd(p.Start(), RunEnd::Breakpoint, 4);
    p.Mark("ADX I", false);
    ExpectEnd(p.Start(), RunEnd::Halt, 31);
}

// Where runs stop, by the marked line. R0 after the stop is the address of the last
// instruction executed (its last byte for an LDX); the next highlight follows it.
TEST(RunLoop, BreakpointPlaces) {
    struct Case {
        const char* what;
        std::vector<std::string> source;
        const char* marked;
        uint64_t executed;
        uint16_t r0;
    };
    const Case cases[] = {
        // A marker on an LDX line ends the run after that LDX, as on a one-byte line.
        {"LDX line", kSum, "LDX I,10", 2, 4},
        // LDX P is an absolute jump: its own line is tested, not the target's entry.
        {"LDX P line",
         {"        ORG", "        LDX P,SKIP-1", "        INX R2", "SKIP:   INX R3"},
         "LDX P",
         1,
         4},
        // Line 0 marks every address without a line of its own, the value bytes of an
        // LDX among them. After an LDX its own line is tested, so the run passes both
        // LDX; the first branch back to LOOP tests the last value byte of LDX R7.
        {"line 0", kSum, "ORG", 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program p(c.source);
        p.Mark(c.marked);
        const RunResult r = p.Start();
        EXPECT_EQ(r.executed, c.executed);
        EXPECT_EQ(p.m.Regs[0], c.r0);
    }
}

TEST(RunLoop, RunAfterBranchStopRepeatsTheMarkedEntry) {
    // CLX R2 is marked and stands just before LOOP: the first run stops after it, each
    // later run after one pass whose branch back tests its entry again.
    Program p({"        ORG", "        LDX I,3", "        LDX R7,LOOP-BACK", "        CLX R2",
               "LOOP:   INX R2", "        DEX I", "BACK:   BNX R7"});
    p.Mark("CLX R2");
    ExpectEnd(p.Start(), RunEnd::Breakpoint, 3);
    ExpectEnd(p.Start(), RunEnd::Breakpoint, 3);
    EXPECT_EQ(p.m.Regs[0], 7);
    EXPECT_EQ(p.m.Regs[2], 1);
    EXPECT_EQ(p.NextLine(), p.LineOf("INX R2"));
}

TEST(RunLoop, AddressesBeyondLineMapAreNeverTested) {
    // STX P jumps to A + 1 = 100, far beyond the three entries, all marked.
    Machine m = WithBytes({0x10, 0x50});
    m.Regs[1] = 99;
    const std::vector<int32_t> allMarked(3, static_cast<int32_t>(sim::kBreakpointBit));
    ExpectEnd(RunOn(m, allMarked), RunEnd::Halt, 2);
    EXPECT_EQ(m.Regs[0], 99);
}

TEST(RunLoop, EndTestsInOrderHaltBreakpointStop) {
    const std::atomic<bool> stop{true};
    const std::vector<int32_t> marked(4, static_cast<int32_t>(sim::kBreakpointBit));
    const std::vector<int32_t> unmarked(4, 0);
    struct Case {
        uint8_t instruction;
        const std::vector<int32_t>* lineMap;
        RunEnd end;
    };
    const Case cases[] = {
        {0xF1, &marked, RunEnd::Halt},       // a halt wins over the other two
        {0x82, &marked, RunEnd::Breakpoint}, // the breakpoint over the stop flag
        {0x82, &unmarked, RunEnd::Stopped},  // the stop flag after one instruction
    };
    for (const Case& c : cases) {
        Machine m = WithBytes({0x10, c.instruction, 0x82, 0x82});
        ExpectEnd(RunOn(m, *c.lineMap, false, &stop), c.end, 1);
    }
}

TEST(RunLoop, LimitEndsAfterExactlyThatManyInstructions) {
    Program p({"        ORG", "        LDX I,1", "        LDX R7,LOOP-BACK", "LOOP:   INX R2",
               "BACK:   BNX R7"});
    ExpectEnd(RunOn(p.m, {}, false, nullptr, 1001), RunEnd::Limit, 1001);
    EXPECT_EQ(p.m.Regs[2], 500); // two LDX, 499 passes of INX and BNX, one more INX
    // A halt on the last allowed instruction is a halt.
    Machine m = WithBytes({0x10, 0x82, 0x82});
    ExpectEnd(RunOn(m, {}, false, nullptr, 3), RunEnd::Halt, 3);
}

TEST(RunLoop, StopFromAnotherThreadEndsAnEndlessLoopAtAnInstruction) {
    // INX R2, BNX back: after e instructions R2 = e / 2 (rounded up), and R0 stands on
    // the INX after an odd count, on the BNX's branch-back after an even one.
    Machine m = WithBytes({0x10, 0x82, 0xC7});
    m.Regs[5] = 1;
    m.Regs[7] = 0xFFFF;
    std::atomic<bool> stop{false};
    RunResult r;
    std::thread worker([&] { r = RunOn(m, std::vector<int32_t>(3, 0), false, &stop); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.store(true);
    worker.join();
    EXPECT_EQ(r.end, RunEnd::Stopped);
    EXPECT_EQ(m.Regs[2], static_cast<uint16_t>((r.executed + 1) / 2));
    EXPECT_EQ(m.Regs[0], r.executed % 2 ? 1 : 0);
}

// Random images with random marks, started anywhere (R0 beyond 4095 too), with limits
// on both sides of the places where the loop reads its flags: the run loop must end
// where the definition ends, with the same registers and ports; counted, with the same
// count at every address (the stretches it counts broken by jumps, chunk ends, targets,
// marks and the wrap past 4095).
TEST(RunLoop, AgreesWithTheDefinitionOnRandomPrograms) {
    std::mt19937 rng(20261216);
    const auto below = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        Machine m;
        // Few halts, many branches and R0 operations, so that runs go on for a while.
        for (auto& byte : m.CodeMemory) {
            const uint32_t pick = below(100);
            byte = pick == 0 ? static_cast<uint8_t>(0xF0 + below(16))
                             : static_cast<uint8_t>(below(pick < 20 ? 0x10 : 0xF0));
        }
        // Most images end in erased bytes (halts), some keeping the last two addresses,
        // whose LDX value comes from the start.
        if (round % 3 != 0) {
            const uint32_t end = round % 6 == 1 ? 4094 : 4096;
            const uint32_t from = std::min(below(4200), end);
            std::fill(m.CodeMemory.begin() + from, m.CodeMemory.begin() + end, machine::kErased);
        }
        // Mostly offsets that land inside the image, some anywhere.
        for (auto& r : m.Regs)
            r = static_cast<uint16_t>(below(4) ? below(5000) : rng());
        m.Regs[5] = static_cast<uint16_t>(below(3)); // BNX and BPX both ways
        if (round % 4 == 0) m.Regs[0] = static_cast<uint16_t>(4090 + below(20));
        std::vector<int32_t> lineMap(below(2) ? below(5000) : 70000, 0);
        const uint32_t density[] = {30, 3000, 300000};
        for (auto& e : lineMap)
            if (below(density[round % 3]) == 0) e = static_cast<int32_t>(sim::kBreakpointBit);
        const uint64_t limits[] = {1, 2, 4096, 4097, 4098, 9000 + below(1000)};
        const uint64_t limit = limits[below(6)];
        // Some runs to an address, often the one they start at.
        const int stopBefore = round % 5 == 1   ? static_cast<int>((m.Regs[0] + 1u) % 4096)
                               : round % 5 == 2 ? static_cast<int>(below(4096))
                                                : -1;

        Machine expected = m;
        const bool counted = round % 2 == 1;
        sim::ExecutionCounts wantCounts, gotCounts;
        // Counts add to what is there.
        for (auto& n : wantCounts.at)
            n = below(3);
        gotCounts = wantCounts;
        const RunResult want = simtest::ReferenceRun(expected, lineMap, limit, {}, stopBefore,
                                                     counted ? &wantCounts : nullptr)
                                   .result;
        sim::RunSetup setup;
        setup.LineMap = lineMap;
        setup.limit = limit;
        setup.StopBefore = stopBefore;
        if (counted) setup.Counts = &gotCounts;
        const RunResult got = sim::RunMachine(m, setup);
        EXPECT_EQ(got.end, want.end);
        EXPECT_EQ(got.executed, want.executed);
        EXPECT_EQ(m.Regs, expected.Regs);
        EXPECT_EQ(m.Ports, expected.Ports);
        EXPECT_TRUE(gotCounts == wantCounts);
    }
}

TEST(RunLoop, StopFlagIsReadAtTheSameInstructionsOfEveryRun) {
    // An endless INX R2 loop with the stop already requested: read after the first
    // instruction, the flag ends the run there, and a long limit is still exact.
    const std::atomic<bool> stop{true};
    Machine m = WithBytes({0x10, 0x82, 0xC7});
    m.Regs[5] = 1;
    m.Regs[7] = 0xFFFF;
    ExpectEnd(RunOn(m, {}, false, &stop), RunEnd::Stopped, 1);
    const std::atomic<bool> go{false};
    ExpectEnd(RunOn(m, {}, false, &go, 1'000'003), RunEnd::Limit, 1'000'003);
}

// An observer that counts its calls and sets port 3 to the count it saw, as an input
// handed over during a run would.
struct CountingObserver final : sim::RunObserver {
    std::vector<uint64_t> seen;
    void Between(uint64_t executed, const machine::Registers&, machine::Registers& ports) override {
        seen.push_back(executed);
        ports[3] = static_cast<uint16_t>(seen.size());
    }
};

TEST(RunLoop, ObserverSeesTheRunWhereTheStopFlagIsReadAndItsPortsReachTheProgram) {
    // INX R2; RDX P3; BNX R7 back to the start: A follows port 3.
    Machine m = WithBytes({0x10, 0x82, 0xD3, 0xC7});
    m.Regs[5] = 1;
    m.Regs[7] = 0xFFFE;
    CountingObserver seen;
    sim::RunSetup setup;
    setup.Observer = &seen;
    setup.limit = 3 * 4096 + 2;
    ExpectEnd(sim::RunMachine(m, setup), RunEnd::Limit, setup.limit);
    EXPECT_EQ(seen.seen, (std::vector<uint64_t>{1, 4097, 8193, 12289}));
    EXPECT_EQ(m.Ports[3], 4);
    EXPECT_EQ(m.Regs[1], 4); // read by an RDX after the last hand-over
}

TEST(RunLoop, StopBeforeEndsAtTheTargetButNeverBeforeTheFirstInstruction) {
    // LDX R2, 7; INX R3; BNX R7 back to the LDX (at 1): the LDX is 3 bytes.
    Machine m = WithBytes({0x10, 0x02, 0x00, 0x07, 0x83, 0xC7});
    m.Regs[5] = 1;
    m.Regs[7] = static_cast<uint16_t>(1 - 5);
    sim::RunSetup setup;
    setup.StopBefore = 4; // the INX
    ExpectEnd(sim::RunMachine(m, setup), RunEnd::Target, 1);
    EXPECT_EQ(m.Regs[0], 3);
    // Started on the target, the run goes round once and stops there again.
    ExpectEnd(sim::RunMachine(m, setup), RunEnd::Target, 3);
    EXPECT_EQ(m.Regs[3], 1);
    EXPECT_EQ(m.Regs[0], 3);
}

TEST(RunLoop, StopBeforeIsTheFetchAddressAlsoWhileR0IsPast4095) {
    // Memory full of INX R2, target 5, started at R0 = 4095: the fetches go to 0, 1, ...
    // (R0 0x1000 on); the instruction fetched from 5 is the target. Before, the run went
    // on until R0 wrapped, 61,445 instructions later.
    Machine m;
    m.CodeMemory.fill(0x82);
    m.Regs[0] = 4095;
    sim::RunSetup setup;
    setup.StopBefore = 5;
    setup.limit = 1'000'000;
    ExpectEnd(sim::RunMachine(m, setup), RunEnd::Target, 5);
    EXPECT_EQ(m.Regs[0], 0x1004);
    EXPECT_EQ(m.Regs[2], 5);
    // Straight on from 4095 to 0x1000, whose fetch is from address 0.
    m.Regs = {};
    m.Regs[0] = 4093;
    setup.StopBefore = 0;
    ExpectEnd(sim::RunMachine(m, setup), RunEnd::Target, 2);
    EXPECT_EQ(m.Regs[0], 4095);
}

TEST(RunLoop, BoardRunExecutesAnErasedByteAsAHalt) {
    Machine m = WithBytes({0x10, 0x82});
    m.Regs[0] = 1;
    sim::RunSetup setup;
    setup.RewindAtErased = false;
    setup.limit = 1000;
    ExpectEnd(sim::RunMachine(m, setup), RunEnd::Halt, 1);
    EXPECT_EQ(m.Regs[0], 1);
}

TEST(MarkBreakpoints, RewritesEveryEntryFromTheMarkedLines) {
    // Lines 0, 2 and 4 of a listing of five lines are marked; 5 and 65536 lie beyond it.
    const std::set<size_t> marked = {0, 2, 4, 5, 0x00010000};
    std::vector<int32_t> map = {
        0,                                     // line 0, marked
        1 | static_cast<int32_t>(0x80000000u), // old bit, mark gone
        2,                                     // marked
        3,                                     // not marked
        4,                                     // marked
        5,                                     // beyond the listing
        0x00010000,                            // line 65536: beyond the listing
    };
    sim::MarkBreakpoints(map, 5, [&](size_t line) { return marked.count(line) != 0; });
    const int32_t bit = static_cast<int32_t>(sim::kBreakpointBit);
    const std::vector<int32_t> expected = {bit, 1, 2 | bit, 3, 4 | bit, 5, 0x00010000};
    EXPECT_EQ(map, expected);
}

} // namespace
