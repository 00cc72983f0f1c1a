// Cases run on the run loop: the count of instructions, inputs, writes, the start
// rules, the verdicts and their reasons, replays, the stop flag, and random programs
// against straight instruction-by-instruction execution.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <random>
#include <string>
#include <thread>

#include "asm/Assembler.h"
#include "asm/SourceText.h"
#include "classroom/CaseRun.h"

namespace {

using namespace classroom;
using sim::RunEnd;

machine::Machine Assembled(const std::string& source) {
    machine::Machine m;
    assembler::Assembler a;
    const auto r =
        assembler::Compile(m, a, assembler::SplitSourceLines(source), "/nowhere/t.s", false);
    EXPECT_EQ(r.outcome, assembler::CompileResult::Outcome::Assembled) << messages::Text(r.message);
    return m;
}

// One case from the lines of a [[test]] table after its name.
TestCase Case(const std::string& body) {
    const TestFile file = ParseTestFile("[[test]]\nname = \"c\"\n" + body, "t.toml");
    EXPECT_TRUE(file.ok()) << file.ErrorText();
    return file.ok() ? file.cases.front() : TestCase{};
}

// Reads P0 and writes it to P1 for ever. The instructions count from 1: LDX is 1, CLX 2,
// then RDX is 3, 6, 9, ..., WRX 4, 7, 10, ... and BPX 5, 8, 11, ...
const char* const kEcho = R"(
        ORG
        LDX R7,LOOP-BACK
        CLX I           ; R5 = 0: BPX always branches
LOOP:   RDX P0
        WRX P1
BACK:   BPX R7
)";

// A = 2 * P0 is written to P1, then A + 1; the seventh byte halts: with P0 = 5 the
// writes are 10 at instruction 3 and 11 at instruction 5, and the halt is the 6th.
const char* const kTwice = R"(
        ORG
        RDX P0
        ADX A
        WRX P1
        INX A
        WRX P1
        DB 0F0H
)";

std::string Writes(const CaseRun& run) {
    std::string text;
    for (const PortWrite& w : run.writes)
        text += (text.empty() ? "" : " ") + CellName({true, w.port}) + "=" +
                std::to_string(w.value) + "@" + std::to_string(w.at);
    return text;
}

TEST(CaseRun, AnInputAtNIsSeenByInstructionNPlusOne) {
    const machine::Machine echo = Assembled(kEcho);
    struct Row {
        const char* inputs;
        const char* writes;
        const char* reason;
    };
    const Row rows[] = {
        // The RDX at 6 reads the new value; the RDX at 3 read the old one.
        {"{ at = 5, P0 = 3 }", "P1=0@4 P1=3@7 P1=3@10",
         "second write to P1 was $0003, expected $0000 (at instruction 7)"},
        {"{ at = 6, P0 = 3 }", "P1=0@4 P1=0@7 P1=3@10",
         "third write to P1 was $0003, expected $0000 (at instruction 10)"},
        {"{ at = 1, P0 = 3 }, { at = 7, P0 = 0 }", "P1=3@4 P1=3@7 P1=0@10",
         "first write to P1 was $0003, expected $0000 (at instruction 4)"},
        {"{ at = 50, P0 = 3 }", "P1=0@4 P1=0@7 P1=0@10", ""},
    };
    for (const Row& row : rows) {
        const TestCase c = Case("steps = 100\nwrites = { P1 = [0, 0, 0] }\ninputs = [ " +
                                std::string(row.inputs) + " ]");
        const CaseResult r = JudgeCase(c, RunCase(echo, c));
        EXPECT_EQ(Writes(r.run), row.writes) << row.inputs;
        EXPECT_EQ(messages::Text(r.reason), row.reason) << row.inputs;
        EXPECT_EQ(r.verdict, *row.reason ? Verdict::Fail : Verdict::Pass);
    }
}

TEST(CaseRun, ReasonsSayWhatDiffered) {
    const machine::Machine twice = Assembled(kTwice);
    struct Row {
        const char* body;
        const char* reason;
        uint64_t openAt;
    };
    const Row rows[] = {
        {"expect = { P1 = 11 }\nhalt = true", "", 6},
        {"expect = { P1 = 0x6D }",
         "P1 is $000B, expected $006D (ended at a halt after 6 instructions)", 6},
        {"steps = 4\nexpect = { P1 = 11 }",
         "P1 is $000A, expected $000B (ended at the limit of 4 instructions)", 4},
        {"writes = { P1 = [10, 12] }",
         "second write to P1 was $000B, expected $000C (at instruction 5)", 5},
        {"writes = { P1 = [10, 11, 12] }",
         "only 2 writes to P1, expected 3 (ended at a halt after 6 instructions)", 6},
        {"steps = 4\nwrites = { P1 = [10, 11] }",
         "only 1 write to P1, expected 2 (ended at the limit of 4 instructions)", 4},
        {"writes = { P2 = [1] }",
         "no write to P2, expected 1 (ended at a halt after 6 instructions)", 6},
        // Exact writes: a write beyond those expected fails (before, [10] passed a program
        // that goes on to write 11).
        {"writes = { P1 = [10, 11] }\nwrites_exact = true", "", 6},
        {"writes = { P1 = [10] }", "", 6},
        {"writes = { P1 = [10] }\nwrites_exact = true",
         "second write to P1 was $000B (at instruction 5), expected only 1 write", 5},
        {"writes = { P1 = [], P2 = [] }\nwrites_exact = true",
         "first write to P1 was $000A (at instruction 3), expected no write", 3},
        {"halt = false", "expected no halt (ended at a halt after 6 instructions)", 6},
        {"steps = 1\nhalt = true", "expected a halt (ended at the limit of 1 instruction)", 1},
        {"expect = { P1 = 0, R1 = 0 }\nwrites = { P1 = [1], P2 = [1] }\nhalt = false",
         "R1 is $000B, expected $0000; P1 is $000B, expected $0000; first write to P1 was $000A, "
         "expected $0001 (at instruction 3); no write to P2, expected 1; expected no halt (ended "
         "at a halt after 6 instructions)",
         3},
    };
    for (const Row& row : rows) {
        const TestCase c = Case("set = { P0 = 5 }\n" + std::string(row.body));
        const CaseResult r = JudgeCase(c, RunCase(twice, c));
        EXPECT_EQ(messages::Text(r.reason), row.reason) << row.body;
        EXPECT_EQ(r.verdict, *row.reason ? Verdict::Fail : Verdict::Pass) << row.body;
        EXPECT_EQ(r.openAt, row.openAt) << row.body;
        EXPECT_EQ(r.name, "c");
    }
}

// A file of many cases that watch different ports: a submission keeps the write marks
// of a few sets only (each takes 256 KB), and each case still sees every write.
TEST(CaseRun, ManySetsOfWatchedPortsInTurn) {
    const machine::Machine m = Assembled(R"(
        ORG
        RDX P0
        WRX P1
        WRX P2
        WRX P3
        WRX P4
        WRX P5
        WRX P6
        DB 0F0H
)");
    std::vector<TestCase> cases;
    for (int round = 0; round < 2; ++round)
        for (int port = 1; port <= 6; ++port)
            cases.push_back(Case("set = { P0 = 7 }\nwrites = { P" + std::to_string(port) +
                                 " = [7], P" + std::to_string(port % 6 + 1) + " = [7] }"));
    const std::vector<CaseResult> results = CheckCases(m, cases);
    ASSERT_EQ(results.size(), cases.size());
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].verdict, Verdict::Pass) << i << ": " << results[i].reason;
        EXPECT_EQ(results[i].run.writes.size(), 2u) << i;
    }
}

TEST(CaseRun, StartRules) {
    // R0 = 0 and everything else 0 before `set`, whatever the image holds.
    machine::Machine image = Assembled(" ORG\n INX A\n INX P\n DB 0F4H");
    image.Regs.fill(7);
    image.Ports.fill(7);
    TestCase c = Case("halt = true");
    CaseRun run = RunCase(image, c);
    EXPECT_EQ(run.end, RunEnd::Halt);
    EXPECT_EQ(run.executed, 3u) << "INX P skips the halt byte after it, into erased memory";
    EXPECT_EQ(run.regs[1], 1);
    EXPECT_EQ(run.regs[0], 3);
    EXPECT_EQ(run.ports, machine::Registers{});

    // An erased byte at R0 + 1 at the very start rewinds: nothing runs.
    c = Case("set = { R0 = 100 }\nhalt = true");
    run = RunCase(image, c);
    EXPECT_EQ(run.end, RunEnd::Rewound);
    EXPECT_EQ(run.executed, 0u);
    EXPECT_EQ(run.regs[0], 0xFFFF);
    EXPECT_EQ(messages::Text(JudgeCase(c, run).reason),
              "expected a halt (ended before its first instruction: the byte at R0 + 1 is erased)");

    // A halt byte other than FF at the start runs, as the halt it is.
    c = Case("set = { R0 = 2 }\nhalt = true");
    run = RunCase(image, c);
    EXPECT_EQ(run.end, RunEnd::Halt);
    EXPECT_EQ(run.executed, 1u);
    EXPECT_EQ(run.regs[0], 2);
}

TEST(CaseRun, ReplayGivesTheMachineWhereACaseIsOpened) {
    const machine::Machine twice = Assembled(kTwice);
    const TestCase c = Case("set = { P0 = 5 }\nwrites = { P1 = [10, 12] }");
    const CaseResult r = JudgeCase(c, RunCase(twice, c));
    ASSERT_EQ(r.openAt, 5u);
    Replay at = ReplayCase(twice, c, r.openAt);
    EXPECT_EQ(at.end, RunEnd::Limit);
    EXPECT_EQ(at.executed, 5u);
    EXPECT_EQ(at.machine.Ports[1], 11) << "right after the wrong write";
    EXPECT_EQ(at.machine.Regs[0], 5);
    at = ReplayCase(twice, c, 1000);
    EXPECT_EQ(at.end, RunEnd::Halt);
    EXPECT_EQ(at.executed, 6u);
    EXPECT_EQ(at.machine.Regs, r.run.regs);

    // The inputs due at the point replayed to are applied: a run from there goes on as
    // the case did.
    const machine::Machine echo = Assembled(kEcho);
    const TestCase e = Case("steps = 100\nhalt = false\ninputs = [ { at = 5, P0 = 3 } ]");
    at = ReplayCase(echo, e, 5);
    EXPECT_EQ(at.machine.Ports[0], 3);
    EXPECT_EQ(StartOf(echo, e).Ports[0], 0);
}

TEST(CaseRun, RecordCaseRebuildsTheHistory) {
    const machine::Machine echo = Assembled(kEcho);
    const TestCase e = Case("steps = 100\nhalt = false\ninputs = [ { at = 5, P0 = 3 }, "
                            "{ at = 9, P0 = 4 } ]");
    sim::History history;
    const Replay recorded = RecordCase(echo, e, 50, history);
    EXPECT_EQ(history.Count(), 50u);
    // The state at each count is the replay's to that count, the inputs in their place.
    for (const uint64_t count : {0u, 4u, 5u, 6u, 8u, 9u, 10u, 50u}) {
        machine::Machine m = echo;
        ASSERT_TRUE(history.StateAt(count, m));
        const Replay replay = ReplayCase(echo, e, count);
        EXPECT_EQ(m.Regs, replay.machine.Regs) << count;
        EXPECT_EQ(m.Ports, replay.machine.Ports) << count;
    }
    EXPECT_EQ(recorded.machine.Ports[0], 4);

    // A case that rewinds at once: the history holds the rewind at count 0.
    const TestCase rewound = Case("set = { R0 = 100 }\nhalt = true");
    const Replay r = RecordCase(echo, rewound, 0, history);
    EXPECT_EQ(r.end, RunEnd::Rewound);
    machine::Machine m = echo;
    ASSERT_TRUE(history.StateAt(0, m));
    EXPECT_EQ(m.Regs[0], 0xFFFF);
}

TEST(CaseRun, AStopEndsTheCaseAndTheCasesAfterIt) {
    const machine::Machine echo = Assembled(kEcho);
    const std::vector<TestCase> cases = {
        Case("steps = 1000000000\nhalt = true"),
        Case("steps = 1000000000\nwrites = { P1 = [1] }"),
    };
    // From another thread, as the grading's watchdog raises it, before or during the run.
    std::atomic<bool> stop{false};
    std::thread raiser([&stop] { stop = true; });
    CaseRun run = RunCase(echo, cases[0], &stop);
    raiser.join();
    EXPECT_EQ(run.end, RunEnd::Stopped);
    EXPECT_LT(run.executed, 1'000'000'000u);
    // Raised before the start: at most the first instruction runs.
    const std::vector<CaseResult> results = CheckCases(echo, {cases[1], cases[0]}, &stop);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].verdict, Verdict::Error);
    EXPECT_TRUE(results[0].ran);
    EXPECT_EQ(messages::Text(results[0].reason), "stopped after 1 instruction");
    EXPECT_EQ(results[1].verdict, Verdict::Error);
    EXPECT_FALSE(results[1].ran);
    EXPECT_EQ(messages::Text(results[1].reason), "not run: stopped before");
}

TEST(CaseRun, Ordinals) {
    const std::pair<size_t, const char*> rows[] = {
        {1, "first"}, {3, "third"}, {10, "tenth"}, {11, "11th"},   {12, "12th"},   {13, "13th"},
        {21, "21st"}, {22, "22nd"}, {23, "23rd"},  {101, "101st"}, {111, "111th"}, {1000, "1000th"},
    };
    for (const auto& [n, text] : rows)
        EXPECT_EQ(Ordinal(n), text);
}

// Straight execution, one ExecuteInstruction at a time, with the case's start, inputs
// and limit as the machine defines them.
struct Reference {
    RunEnd end = RunEnd::Limit;
    uint64_t executed = 0;
    machine::Machine m;
    std::vector<PortWrite> writes;
    // How the writes were reached, to show that the random programs reach every way.
    int afterLdx = 0, afterJump = 0, pastMemory = 0;
};

Reference RunStraight(const machine::Machine& image, const TestCase& c, uint64_t limit) {
    Reference ref;
    machine::Machine& m = ref.m;
    m.CodeMemory = image.CodeMemory;
    for (const CellValue& s : c.set)
        (s.cell.port ? m.Ports : m.Regs)[s.cell.index] = s.value;
    std::array<size_t, 16> owed{};
    for (const ExpectedWrites& w : c.writes)
        owed[w.port] = w.values.size();
    if (machine::MemoryAt(m, m.Regs[0] + 1u) == machine::kErased) {
        m.Regs[0] = 0xFFFF;
        ref.end = RunEnd::Rewound;
        return ref;
    }
    size_t next = 0;
    uint8_t before = 0x10; // the byte of the instruction before
    uint16_t fallThrough = m.Regs[0];
    for (;;) {
        for (; next < c.inputs.size() && c.inputs[next].at == ref.executed; ++next)
            for (const CellValue& p : c.inputs[next].ports)
                m.Ports[p.cell.index] = p.value;
        if (ref.executed == limit) return ref;
        const uint16_t a = static_cast<uint16_t>(m.Regs[0] + 1u);
        const uint8_t b = machine::MemoryAt(m, a);
        const bool halt = machine::ExecuteInstruction(m);
        ++ref.executed;
        if ((b >> 4) == machine::opWRX && owed[b & 0x0Fu] > 0) {
            --owed[b & 0x0Fu];
            ref.writes.push_back(
                {static_cast<uint8_t>(b & 0x0Fu), m.Ports[b & 0x0Fu], ref.executed});
            ref.afterLdx += (before >> 4) == machine::opLDX;
            ref.afterJump += a != static_cast<uint16_t>(fallThrough + 1u);
            ref.pastMemory += a >= machine::kMemorySize;
        }
        if (halt) {
            ref.end = RunEnd::Halt;
            return ref;
        }
        before = b;
        fallThrough = (b >> 4) == machine::opLDX ? static_cast<uint16_t>(a + 2u) : a;
    }
}

// A memory of random bytes; each program has its own share of port writes (to P0 to
// P3, from a few in all to one byte in five), of halts and of erased bytes.
machine::Machine RandomImage(std::mt19937& rng) {
    const auto pick = [&rng](std::initializer_list<double> shares) {
        return shares.begin()[rng() % shares.size()];
    };
    const double writes = pick({0.0003, 0.002, 0.02, 0.2});
    const double halts = pick({0.0, 0.0005, 0.005});
    const double erased = pick({0.0, 0.002, 0.05});
    std::uniform_real_distribution<double> share(0.0, 1.0);
    machine::Machine m;
    for (uint8_t& b : m.CodeMemory) {
        const double u = share(rng);
        if (u < writes) {
            b = static_cast<uint8_t>(0xE0 | rng() % 4);
        } else if (u < writes + halts) {
            b = static_cast<uint8_t>(0xF0 | (rng() % 2 ? 0 : 4 + rng() % 11));
        } else if (u < writes + halts + erased) {
            b = machine::kErased;
        } else {
            do
                b = static_cast<uint8_t>(rng());
            while ((b >> 4) == machine::opWRX || (b >= 0xF0 && b != 0xF3));
        }
    }
    m.CodeSize = machine::kMemorySize;
    return m;
}

TestCase RandomCase(std::mt19937& rng) {
    TestCase c;
    c.name = "random";
    c.steps = rng() % 4 == 0 ? 1 + rng() % 50 : 1 + rng() % 20000;
    if (rng() % 2) c.set.push_back({{false, 0}, static_cast<uint16_t>(rng())});
    for (int i = static_cast<int>(rng() % 6); i > 0; --i)
        c.set.push_back(
            {{rng() % 2 == 0, static_cast<uint8_t>(1 + rng() % 15)}, static_cast<uint16_t>(rng())});
    std::vector<uint64_t> ats;
    for (int i = static_cast<int>(rng() % 5); i > 0; --i)
        ats.push_back(1 + rng() % c.steps);
    std::sort(ats.begin(), ats.end());
    ats.erase(std::unique(ats.begin(), ats.end()), ats.end());
    for (const uint64_t at : ats)
        c.inputs.push_back(
            {at, {{{true, static_cast<uint8_t>(rng() % 4)}, static_cast<uint16_t>(rng())}}});
    for (uint8_t port = 0; port < 4; ++port) {
        if (rng() % 3 == 0) continue;
        ExpectedWrites w{port, {}};
        for (int i = static_cast<int>(rng() % 60); i > 0; --i)
            w.values.push_back(static_cast<uint16_t>(rng() % 4));
        c.writes.push_back(std::move(w));
    }
    return c;
}

// The run loop with writes seen through breakpoint marks, and stepping after them,
// gives what straight execution gives: the same end, count, registers, ports and
// writes, each write with its instruction; and a replay to any point gives the
// machine straight execution has there.
TEST(CaseRun, AgreesWithStraightExecutionOnRandomPrograms) {
    std::mt19937 rng(20240611);
    int writes = 0, afterLdx = 0, afterJump = 0, pastMemory = 0, rewound = 0, halted = 0;
    for (int program = 0; program < 3000; ++program) {
        const machine::Machine image = RandomImage(rng);
        const TestCase c = RandomCase(rng);
        const CaseRun run = RunCase(image, c);
        const Reference ref = RunStraight(image, c, c.steps);
        const std::string what = "program " + std::to_string(program);
        ASSERT_EQ(run.end, ref.end) << what;
        ASSERT_EQ(run.executed, ref.executed) << what;
        ASSERT_EQ(run.regs, ref.m.Regs) << what;
        ASSERT_EQ(run.ports, ref.m.Ports) << what;
        ASSERT_EQ(run.writes, ref.writes) << what;
        writes += static_cast<int>(ref.writes.size());
        afterLdx += ref.afterLdx;
        afterJump += ref.afterJump;
        pastMemory += ref.pastMemory;
        rewound += ref.end == RunEnd::Rewound;
        halted += ref.end == RunEnd::Halt;

        const uint64_t upTo = rng() % (c.steps + 1);
        const Replay replay = ReplayCase(image, c, upTo);
        const Reference there = RunStraight(image, c, upTo);
        ASSERT_EQ(replay.executed, there.executed) << what << " to " << upTo;
        ASSERT_EQ(replay.end, there.end) << what << " to " << upTo;
        ASSERT_EQ(replay.machine.Regs, there.m.Regs) << what << " to " << upTo;
        ASSERT_EQ(replay.machine.Ports, there.m.Ports) << what << " to " << upTo;

        // The history the simulator would hold has the same state at any count.
        if (program % 10 != 0) continue;
        sim::History history;
        const Replay recorded = RecordCase(image, c, upTo, history);
        ASSERT_EQ(history.Count(), recorded.executed) << what;
        ASSERT_EQ(recorded.machine.Regs, replay.machine.Regs) << what;
        const uint64_t at = recorded.executed == 0 ? 0 : rng() % (recorded.executed + 1);
        machine::Machine m = image;
        ASSERT_TRUE(history.StateAt(at, m));
        const Reference straight = RunStraight(image, c, at);
        ASSERT_EQ(m.Regs, straight.m.Regs) << what << " at " << at;
        ASSERT_EQ(m.Ports, straight.m.Ports) << what << " at " << at;
    }
    // The programs reach every way a write can come about, and every end.
    EXPECT_GT(writes, 2000);
    EXPECT_GT(afterLdx, 50);
    EXPECT_GT(afterJump, 50);
    EXPECT_GT(pastMemory, 50);
    EXPECT_GT(rewound, 10);
    EXPECT_GT(halted, 100);
}

} // namespace
