// Conditions, watchpoints, breakpoints with conditions and hit counts, and execution
// counts: the run loop held to straight instruction-by-instruction execution.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "sim/Conditions.h"
#include "sim/History.h"
#include "sim/Profile.h"
#include "sim/RunLoop.h"
#include "sim/StopRules.h"

#include "ReferenceRun.h"

namespace {

using machine::Machine;
using machine::Registers;
using sim::Condition;
using sim::ConditionError;
using sim::RunEnd;
using sim::RunResult;
using sim::StopRules;
using sim::Watch;

Registers RegsWith(std::initializer_list<std::pair<int, uint16_t>> values) {
    Registers r{};
    for (const auto& [i, v] : values)
        r[static_cast<size_t>(i)] = v;
    return r;
}

TEST(Condition, ReadsAndEvaluatesComparisons) {
    // R1 = 5, R2 = 7, R3 = 0xFFFF; P0 = 1, P1 = 255.
    const Registers regs = RegsWith({{1, 5}, {2, 7}, {3, 0xFFFF}});
    const Registers ports = RegsWith({{0, 1}, {1, 255}});
    struct Case {
        const char* text;
        bool holds;
        const char* normal;
    };
    const Case cases[] = {
        {"R1 = 5", true, "R1 = 5"},
        {"r1=5", true, "R1 = 5"},
        {"R1<>5", false, "R1 <> 5"},
        {"R1 < R2", true, "R1 < R2"},
        {"R2 <= 7", true, "R2 <= 7"},
        {"R2 > 7", false, "R2 > 7"},
        {"R2 >= R1", true, "R2 >= R1"},
        {"P1 = $FF", true, "P1 = 255"},
        {"p1 = $ff", true, "P1 = 255"},
        // Unsigned 16 bits: -1 is 65535, and nothing is below 0.
        {"R3 = -1", true, "R3 = 65535"},
        {"R3 > 1", true, "R3 > 1"},
        {"R1 < 0", false, "R1 < 0"},
        {"R1 = 65541", true, "R1 = 5"},
        // AND binds tighter than OR.
        {"R1 = 0 AND R2 = 0 OR P0 = 1", true, "R1 = 0 AND R2 = 0 OR P0 = 1"},
        {"P0 = 1 OR R1 = 0 AND R2 = 0", true, "P0 = 1 OR R1 = 0 AND R2 = 0"},
        {"R1 = 5 AND R2 = 0 OR P0 = 0", false, "R1 = 5 AND R2 = 0 OR P0 = 0"},
        {"R1 = 5 and P1 = 255 Or R2 = 0", true, "R1 = 5 AND P1 = 255 OR R2 = 0"},
        {"5 = R1", true, "5 = R1"},
        {"", true, ""},
        {"   ", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConditionError error;
        const std::optional<Condition> cond = Condition::Parse(c.text, &error);
        ASSERT_TRUE(cond) << error.Text();
        EXPECT_EQ(cond->Holds(regs, ports), c.holds);
        EXPECT_EQ(cond->Text(), c.normal);
        // The normal form reads back into the same condition.
        EXPECT_EQ(Condition::Parse(cond->Text())->Text(), c.normal);
    }
}

TEST(Condition, TellsWhereAndWhatIsWrong) {
    struct Case {
        const char* text;
        size_t position;
        const char* message;
    };
    const Case cases[] = {
        {"R3", 3, "expected a relation (=, <>, <, <=, >, >=) at the end"},
        {"R3 AND", 4, "expected a relation (=, <>, <, <=, >, >=), not AND"},
        {"R3 =", 5, "expected a register R1 to RF, a port P0 to PF or a number at the end"},
        {"R3 => 5", 4, "expected a relation (=, <>, <, <=, >, >=), not =>"},
        {"R0 = 5", 1, "expected a register R1 to RF, a port P0 to PF or a number, not R0"},
        {"RG = 5", 1, "expected a register R1 to RF, a port P0 to PF or a number, not RG"},
        {"R3 = 0x10", 6, "expected a register R1 to RF, a port P0 to PF or a number, not 0x10"},
        {"R3 = 5AND R2 = 1", 6,
         "expected a register R1 to RF, a port P0 to PF or a number, not 5AND"},
        {"R3 = 5 R2 = 1", 8, "expected AND or OR, not R2"},
        {"R3 = 5 AND", 11, "expected a register R1 to RF, a port P0 to PF or a number at the end"},
        {"R3 = 5 = 4", 8, "expected AND or OR, not ="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConditionError error;
        EXPECT_FALSE(Condition::Parse(c.text, &error));
        EXPECT_EQ(error.position, c.position);
        EXPECT_EQ(messages::Text(error.message), c.message);
    }
}

TEST(Watch, ReadsTheFormsOfAWatch) {
    struct Case {
        const char* text;
        std::optional<std::string> normal; // nothing: refused
    };
    const Case cases[] = {
        {"P1", "P1 changes"},
        {"r3=5", "R3 = 5"},
        {" R3 = $10 ", "R3 = 16"},
        {"P2 written", "P2 written"},
        {"pf Changes", "PF changes"},
        {"RF=-1", "RF = 65535"},
        {"R2 holds $10", "R2 holds 16"},
        // The words the window's watch dialog offers.
        {"R3 becomes 5", "R3 = 5"},
        {"r3  BECOMES  $10", "R3 = 16"},
        {"P2 is written", "P2 written"},
        {"P2 is  Written ", "P2 written"},
        {"R3 becomes", std::nullopt},
        {"R3 becomes x", std::nullopt},
        {"P2 is", std::nullopt},
        {"P2 is changes", std::nullopt},
        {"R2 holds", std::nullopt},
        {"R0", std::nullopt},
        {"R3=", std::nullopt},
        {"R3=x", std::nullopt},
        {"R3 read", std::nullopt},
        {"", std::nullopt},
        {"Q1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConditionError error;
        const std::optional<Watch> w = sim::ParseWatch(c.text, &error);
        ASSERT_EQ(w.has_value(), c.normal.has_value()) << error.Text();
        if (w) {
            EXPECT_EQ(w->Text(), *c.normal);
        } else {
            EXPECT_FALSE(error.message.Empty());
        }
    }
}

TEST(Watch, NameEqualsValueIsOfTheKindAskedFor) {
    // The command line has always taken R3=5 as holds; the window and its settings as
    // becomes. The words mean the same everywhere.
    const struct {
        const char* text;
        Watch::Kind equals;
        const char* normal;
    } cases[] = {
        {"R3=5", Watch::Kind::Becomes, "R3 = 5"},
        {"R3=5", Watch::Kind::Holds, "R3 holds 5"},
        {"R3 becomes 5", Watch::Kind::Holds, "R3 = 5"},
        {"R3 holds 5", Watch::Kind::Becomes, "R3 holds 5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sim::ParseWatch(c.text, nullptr, c.equals)->Text(), c.normal) << c.text;
    ConditionError error;
    EXPECT_FALSE(sim::ParseWatch("R3 becomes", &error));
    EXPECT_EQ(error.Text(), "position 11: expected a number after becomes, not ");
    EXPECT_FALSE(sim::ParseWatch("R3 turns 5", &error));
    EXPECT_EQ(error.Text(), "position 4: expected =VALUE, written, changes, becomes VALUE or holds "
                            "VALUE, not turns 5");
}

// A random condition of one to four comparisons on places and small numbers.
std::string RandomCondition(std::mt19937& rng) {
    const auto below = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    const char* relations[] = {"=", "<>", "<", "<=", ">", ">="};
    const auto operand = [&]() -> std::string {
        if (below(3) == 0) return std::to_string(below(8));
        return std::string(1, below(2) ? 'R' : 'P') + "0123456789ABCDEF"[1 + below(15)];
    };
    std::string text;
    const uint32_t count = 1 + below(4);
    for (uint32_t i = 0; i < count; ++i) {
        if (i) text += below(2) ? " AND " : " OR ";
        text += operand() + " " + relations[below(6)] + " " + operand();
    }
    return text;
}

StopRules RandomRules(std::mt19937& rng, const std::vector<int32_t>& lineMap) {
    const auto below = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    StopRules rules;
    const uint32_t watches = below(4);
    for (uint32_t i = 0; i < watches; ++i) {
        Watch w;
        w.place = {below(3) == 0, static_cast<uint8_t>(1 + below(15))};
        w.kind = static_cast<Watch::Kind>(below(4));
        w.value = static_cast<uint16_t>(below(6));
        w.enabled = below(5) != 0;
        rules.watches.push_back(w);
    }
    // Breakpoints on some marked entries, some on unmarked ones (never tested).
    for (uint32_t a = 0; a < lineMap.size(); ++a) {
        if (below(lineMap[a] < 0 ? 2 : 400) != 0) continue;
        sim::Breakpoint b;
        b.address = a;
        if (below(2)) b.condition = *Condition::Parse(RandomCondition(rng));
        b.hitCount = below(2) ? 0 : below(6);
        b.enabled = below(6) != 0;
        rules.breakpoints.push_back(b);
    }
    return rules;
}

void ExpectSameRules(const StopRules& got, const StopRules& want) {
    ASSERT_EQ(got.breakpoints.size(), want.breakpoints.size());
    for (size_t i = 0; i < got.breakpoints.size(); ++i)
        EXPECT_EQ(got.breakpoints[i].passes, want.breakpoints[i].passes) << "breakpoint " << i;
    ASSERT_EQ(got.watches.size(), want.watches.size());
    for (size_t i = 0; i < got.watches.size(); ++i)
        EXPECT_EQ(got.watches[i].hits, want.watches[i].hits) << "watch " << i;
}

// Random images with random watches, conditions and hit counts, started anywhere (R0
// beyond 4095 too), counted and not: every run must end where the definition ends, with
// the same state, passes, hits and counts.
TEST(StopRules, RunsAgreeWithTheDefinitionOnRandomPrograms) {
    std::mt19937 rng(20270102);
    const auto below = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    int ends[8] = {};
    int conditionalStops = 0;
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        Machine m;
        for (auto& byte : m.CodeMemory) {
            const uint32_t pick = below(100);
            byte = pick == 0 ? static_cast<uint8_t>(0xF0 + below(16))
                             : static_cast<uint8_t>(below(pick < 20 ? 0x10 : 0xF0));
        }
        for (auto& r : m.Regs)
            r = static_cast<uint16_t>(below(4) ? below(8) : rng());
        m.Regs[5] = static_cast<uint16_t>(below(3));
        if (round % 4 == 0) m.Regs[0] = static_cast<uint16_t>(4090 + below(20));
        std::vector<int32_t> lineMap(below(2) ? below(5000) : 70000, 0);
        const uint32_t density[] = {30, 300, 30000};
        for (auto& e : lineMap)
            if (below(density[round % 3]) == 0) e = static_cast<int32_t>(sim::kBreakpointBit);
        const uint64_t limits[] = {1, 2, 4096, 4097, 9000 + below(1000), 50000};
        const uint64_t limit = limits[below(6)];
        StopRules rules = RandomRules(rng, lineMap);

        Machine expectedMachine = m;
        const simtest::Expected want =
            simtest::ReferenceRun(expectedMachine, lineMap, limit, rules);
        sim::ExecutionCounts counts;
        sim::RunSetup setup;
        setup.LineMap = lineMap;
        setup.limit = limit;
        setup.Rules = &rules;
        const bool counted = round % 2 == 0;
        if (counted) setup.Counts = &counts;
        const RunResult got = sim::RunMachine(m, setup);
        EXPECT_EQ(got.end, want.result.end);
        EXPECT_EQ(got.executed, want.result.executed);
        EXPECT_EQ(got.last, want.result.last);
        EXPECT_EQ(got.rule, want.result.rule);
        if (got.end == RunEnd::Breakpoint) {
            EXPECT_EQ(got.tested, want.result.tested);
        }
        EXPECT_EQ(m.Regs, expectedMachine.Regs);
        EXPECT_EQ(m.Ports, expectedMachine.Ports);
        ExpectSameRules(rules, want.rules);
        if (counted) {
            EXPECT_TRUE(counts == want.counts);
        }
        ++ends[static_cast<size_t>(got.end)];
        conditionalStops += got.end == RunEnd::Breakpoint && got.rule >= 0;
    }
    // The rounds reach every end the rules make, and the others.
    for (RunEnd end : {RunEnd::Halt, RunEnd::Breakpoint, RunEnd::Watch, RunEnd::Limit})
        EXPECT_GE(ends[static_cast<size_t>(end)], 20) << static_cast<int>(end);
    EXPECT_GE(conditionalStops, 10);
}

// A small program: a loop that counts R2 up and writes it to P1 every pass.
struct Loop {
    Machine m;
    assembler::Assembler a;
    Loop() {
        const std::vector<std::string> lines = {
            "        ORG",    "        LDX R7,LOOP-BACK", "LOOP:   INX R2",  "        CLX A",
            "        ADX R2", "        WRX P1",           "        LDX I,1", "BACK:   BNX R7",
        };
        const auto r = assembler::Compile(m, a, lines, "/nowhere/loop.s", false);
        EXPECT_EQ(r.outcome, assembler::CompileResult::Outcome::Assembled)
            << messages::Text(r.message);
    }
    RunResult Run(StopRules& rules, uint64_t limit = 100000) {
        sim::RunSetup setup;
        setup.LineMap = a.LineMap;
        setup.Rules = &rules;
        setup.limit = limit;
        return sim::RunMachine(m, setup);
    }
};

// Each comparison of a condition is compiled into a test of the place's value against a
// stretch of values: at the ends of the range, with the number on either side, two
// numbers, and two places (which go the general way), the run stops where the condition
// says.
TEST(StopRules, ConditionsHoldAtTheEndsOfTheRangeAsTheirDefinitionSays) {
    const char* conditions[] = {
        "R3 = 0",
        "R3 <> 0",
        "R3 < 0",
        "R3 <= 0",
        "R3 > 0",
        "R3 >= 0",
        "R3 = 65535",
        "R3 <> 65535",
        "R3 < 65535",
        "R3 <= 65535",
        "R3 > 65535",
        "R3 >= 65535",
        "R3 < 1",
        "R3 > 65534",
        "0 < R3",
        "65535 > R3",
        "1 >= R3",
        "7 = R3",
        "1 = 1",
        "1 = 2",
        "R3 < R2",
        "R3 >= P4",
        "P4 = 0 AND R3 > 6",
        "R3 = 1 OR R3 = 65534 OR R3 = 7",
        "R3 > 0 AND R3 < 65535 AND P4 <> 9",
        // Comparisons that always or never hold, settled before the run, beside others.
        "1 = 2 OR R3 = 7",
        "R3 < 0 OR R3 = 7",
        "R3 = 7 AND 1 = 1",
        "R3 >= 0 AND R3 > 65534",
        "R3 > 65535 AND R3 = 7 OR R3 = 0",
        "R3 = 1 OR 0 <= R3",
    };
    // BNX R7 back to INX R2 at address 1, marked; the run starts at the BNX, so that the
    // decoded loop makes the test.
    Machine image;
    image.CodeMemory[1] = 0x82;
    image.CodeMemory[2] = 0xC7;
    std::vector<int32_t> map(4, 0);
    map[1] = static_cast<int32_t>(sim::kBreakpointBit);
    for (const char* text : conditions) {
        for (const uint16_t value : {0, 1, 7, 65534, 65535}) {
            SCOPED_TRACE(std::string(text) + " with R3 = " + std::to_string(value));
            Machine m = image;
            m.Regs[0] = 1;
            m.Regs[3] = value;
            m.Regs[5] = 1;
            m.Regs[7] = 0xFFFF;
            StopRules rules;
            rules.breakpoints.push_back({1, *Condition::Parse(text), 0, true, 0});
            sim::RunSetup setup;
            setup.LineMap = map;
            setup.Rules = &rules;
            setup.limit = 2;
            const RunResult r = sim::RunMachine(m, setup);
            const bool holds = rules.breakpoints[0].condition.Holds(m.Regs, m.Ports);
            EXPECT_EQ(r.end, holds ? RunEnd::Breakpoint : RunEnd::Limit);
            EXPECT_EQ(rules.breakpoints[0].passes, holds ? 1u : 0u);
        }
    }
}

// A marked LDX R0 tests its own entry wherever it jumps, also past the end of memory,
// where the next opcode comes from the address modulo the memory size.
TEST(StopRules, AMarkedJumpByLdxTestsItsOwnEntryWhereverItGoes) {
    Machine image;
    image.CodeMemory.fill(0x82); // INX R2
    std::vector<int32_t> map(8, 0);
    map[1] = static_cast<int32_t>(sim::kBreakpointBit);
    for (const uint16_t target : {0x0004, 0x0FFE, 0x0FFF, 0x2000, 0xFFFF}) {
        for (const char* text : {"R2 = 1", "R2 = 9", "R2 = 9 OR R3 < 0", "R2 > 0 AND R2 < 2"}) {
            SCOPED_TRACE(std::string(text) + " to " + std::to_string(target));
            Machine m = image;
            m.CodeMemory[1] = 0x00; // LDX R0,target
            m.CodeMemory[2] = static_cast<uint8_t>(target >> 8);
            m.CodeMemory[3] = static_cast<uint8_t>(target);
            m.Regs[0] = 0xFFFF;
            StopRules rules;
            rules.breakpoints.push_back({1, *Condition::Parse(text), 0, true, 0});
            Machine expectedMachine = m;
            const simtest::Expected want = simtest::ReferenceRun(expectedMachine, map, 6, rules);
            sim::RunSetup setup;
            setup.LineMap = map;
            setup.Rules = &rules;
            setup.limit = 6;
            const RunResult got = sim::RunMachine(m, setup);
            EXPECT_EQ(got.end, want.result.end);
            EXPECT_EQ(got.executed, want.result.executed);
            EXPECT_EQ(got.last, want.result.last);
            EXPECT_EQ(m.Regs, expectedMachine.Regs);
            ExpectSameRules(rules, want.rules);
        }
    }
}

TEST(StopRules, WatchesStopAfterTheInstructionAndTellWhy) {
    // Addresses: 001 LDX R7, 004 INX R2, 005 CLX A, 006 ADX R2, 007 WRX P1, 008 LDX I,
    // 00B BNX R7.
    struct Case {
        const char* watch;
        uint64_t executed;
        const char* text;
    };
    const Case cases[] = {
        {"P1=3", 5 + 6 * 2, "watch P1=3 after 007 WRX P1"},
        {"P1", 5, "watch P1=1 after 007 WRX P1"},
        {"P1 written", 5, "watch P1=1 after 007 WRX P1"},
        {"R2=2", 2 + 6, "watch R2=2 after 004 INX R2"},
        // CLX A writes A without changing it on the first pass (A is 0): a change only
        // comes with ADX R2.
        {"R1", 4, "watch R1=1 after 006 ADX R2"},
        {"R1 written", 3, "watch R1=0 after 005 CLX R1"},
        {"R5 = 1", 6, "watch R5=1 after 008 LDX R5,0001H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watch);
        Loop loop;
        StopRules rules;
        rules.watches.push_back(*sim::ParseWatch(c.watch));
        const RunResult r = loop.Run(rules);
        EXPECT_EQ(r.end, RunEnd::Watch);
        EXPECT_EQ(r.executed, c.executed);
        EXPECT_EQ(sim::StopText(r, loop.m, &rules), c.text);
        EXPECT_EQ(rules.watches[0].hits, 1u);
    }
}

TEST(StopRules, BecomesStopsOnceWhileHoldsStopsWhileTheValueStays) {
    // R5 becomes 1 at the first LDX I,1 (the 6th instruction) and stays 1: Becomes lets
    // the next run go on to its limit, Holds stops it after every instruction.
    for (const auto kind : {Watch::Kind::Becomes, Watch::Kind::Holds}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Loop loop;
        StopRules rules;
        rules.watches.push_back({{false, 5}, kind, 1});
        EXPECT_EQ(loop.Run(rules).executed, 6u);
        const RunResult r = loop.Run(rules, 1000);
        EXPECT_EQ(r.end, kind == Watch::Kind::Holds ? RunEnd::Watch : RunEnd::Limit);
        EXPECT_EQ(r.executed, kind == Watch::Kind::Holds ? 1u : 1000u);
    }
}

// A device's input between two instructions: Holds stops the run after the next
// instruction, Becomes never (no instruction made the port 5), Changed neither.
TEST(StopRules, AnInputBetweenInstructionsIsJudgedByTheNextOne) {
    struct Input final : sim::RunObserver {
        void Between(uint64_t, const Registers&, Registers& ports) override { ports[2] = 5; }
    };
    for (const auto kind : {Watch::Kind::Holds, Watch::Kind::Becomes, Watch::Kind::Changed}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Loop loop;
        StopRules rules;
        rules.watches.push_back({{true, 2}, kind, 5});
        Input input;
        sim::RunSetup setup;
        setup.LineMap = loop.a.LineMap;
        setup.Rules = &rules;
        setup.Observer = &input;
        setup.limit = 10000;
        const RunResult r = sim::RunMachine(loop.m, setup);
        EXPECT_EQ(r.end, kind == Watch::Kind::Holds ? RunEnd::Watch : RunEnd::Limit);
        EXPECT_EQ(r.executed, kind == Watch::Kind::Holds ? 2u : 10000u);
    }
}

TEST(StopRules, ConditionalBreakpointCountsPassesAndStopsOnTheNth) {
    // The breakpoint on INX R2 (004): passes where R2 > 2 are the 3rd and later; with a
    // hit count of 2 the run stops after the 4th INX, and then at every one after it.
    Loop loop;
    StopRules rules;
    loop.a.LineMap[4] |= static_cast<int32_t>(sim::kBreakpointBit);
    rules.breakpoints.push_back({4, *Condition::Parse("R2 > 2"), 2, true, 0});
    RunResult r = loop.Run(rules);
    EXPECT_EQ(r.end, RunEnd::Breakpoint);
    EXPECT_EQ(loop.m.Regs[2], 4);
    EXPECT_EQ(rules.breakpoints[0].passes, 2u);
    EXPECT_EQ(sim::StopText(r, loop.m, &rules), "breakpoint if R2 > 2, pass 2, after 004 INX R2");
    r = loop.Run(rules);
    EXPECT_EQ(loop.m.Regs[2], 5);
    EXPECT_EQ(rules.breakpoints[0].passes, 3u);

    // Disabled, it never stops; a plain breakpoint counts its stops as passes.
    rules.breakpoints[0].enabled = false;
    EXPECT_EQ(loop.Run(rules, 500).end, RunEnd::Limit);
    EXPECT_EQ(rules.breakpoints[0].passes, 3u);
    rules.breakpoints[0] = {4, {}, 0, true, 0};
    r = loop.Run(rules);
    EXPECT_EQ(r.end, RunEnd::Breakpoint);
    EXPECT_EQ(rules.breakpoints[0].passes, 1u);
    EXPECT_EQ(sim::StopText(r, loop.m, &rules), "breakpoint after 004 INX R2");
}

TEST(StopRules, StopTextNamesTheEndAndThePlace) {
    Loop loop;
    StopRules none;
    const auto names = [](uint32_t a) { return a == 4 ? std::string("LOOP") : std::string(); };
    RunResult r = loop.Run(none, 3);
    EXPECT_EQ(sim::StopText(r, loop.m), "step limit after 005 CLX R1");
    r.end = RunEnd::Stopped;
    EXPECT_EQ(sim::StopText(r, loop.m), "STOP after 005 CLX R1");
    r = loop.Run(none, 4); // INX R2 at LOOP again after a pass
    r.last = 4;
    EXPECT_EQ(sim::StopText(r, loop.m, nullptr, names), "step limit after LOOP INX R2");
    // The breakpoint test after a taken BNX is the entry one before LOOP.
    r = {RunEnd::Breakpoint, 9, 0x0B, 3, -1};
    EXPECT_EQ(sim::StopText(r, loop.m), "breakpoint at 003 after 00B BNX R7");
    Machine erased;
    r = sim::RunMachine(erased, {});
    EXPECT_EQ(sim::StopText(r, erased), "erased byte at 001: R0 set to 65535, nothing executed");
    loop.m.CodeMemory[12] = 0xF0;
    loop.m.Regs[0] = 11;
    r = sim::RunMachine(loop.m, {});
    EXPECT_EQ(sim::StopText(r, loop.m), "halt at 00C DB 0F0H");
}

// A program run in several runs with inputs between them, counted as it goes, and its
// history counted afterwards by replay: the same counts, and the same as straight
// execution, halts repeated included.
TEST(Profile, ReplayFromTheHistoryCountsWhatTheRunsCounted) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Machine m;
        for (uint32_t a = 0; a < 200; ++a)
            m.CodeMemory[a] =
                static_cast<uint8_t>(rng() % 100 == 0 ? 0xF0 + rng() % 16 : rng() % 0xF0);
        for (auto& r : m.Regs)
            r = static_cast<uint16_t>(rng() % 8);
        sim::History history(64, 4); // checkpoints often, thinned soon
        history.Begin(m);
        sim::ExecutionCounts counted;
        for (int run = 0; run < 20; ++run) {
            sim::HistoryRecorder recorder(history);
            sim::RunSetup setup;
            setup.limit = 1 + rng() % 3000;
            setup.Counts = &counted;
            setup.Observer = &recorder;
            history.Ran(sim::RunMachine(m, setup), m);
            const int port = static_cast<int>(rng() % 16);
            m.Ports[static_cast<size_t>(port)] = static_cast<uint16_t>(rng());
            history.RecordInput(port, m.Ports[static_cast<size_t>(port)]);
        }
        sim::ExecutionCounts replayed;
        history.CountExecutions(0, history.Count(), replayed);
        EXPECT_TRUE(replayed == counted);
        EXPECT_EQ(replayed.Total(), history.Count());
        // Two stretches add up to the whole.
        const uint64_t middle = history.Count() / 3;
        sim::ExecutionCounts parts;
        history.CountExecutions(0, middle, parts);
        history.CountExecutions(middle, history.Count(), parts);
        EXPECT_TRUE(parts == counted);
    }
}

TEST(Profile, RowsFollowTheListingAndCsvQuotesItsText) {
    Loop loop;
    sim::ExecutionCounts counts;
    sim::RunSetup setup;
    setup.limit = 1 + 6 * 3;
    setup.Counts = &counts;
    sim::RunMachine(loop.m, setup);
    // An instruction executed past the program: it counts at its memory address.
    counts.at[0x100] = 2;
    std::vector<std::string> listing = loop.a.Listing;
    listing[5].replace(assembler::kListingPrefix, std::string::npos,
                       "        WRX P1 ; out, \"quoted\"");
    listing[4] += " , \"a\"";
    const std::string csv = sim::ProfileCsv(sim::ProfileRows(counts, listing));
    EXPECT_EQ(csv, "address,line,count,text\r\n"
                   "000,1,0,ORG\r\n"
                   "001,2,1,\"LDX R7,LOOP-BACK\"\r\n"
                   "004,3,3,LOOP:   INX R2\r\n"
                   "005,4,3,CLX A\r\n"
                   "006,5,3,\"ADX R2 , \"\"a\"\"\"\r\n"
                   "007,6,3,WRX P1\r\n"
                   "008,7,3,\"LDX I,1\"\r\n"
                   "00B,8,3,BACK:   BNX R7\r\n"
                   "100,,2,\r\n");
}

} // namespace
