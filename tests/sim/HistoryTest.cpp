// The history against straight execution: sessions of runs, steps and inputs on
// assembled programs, replayed one instruction at a time beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "sim/History.h"
#include "sim/RunLoop.h"
#include "sim/StopRules.h"

namespace {

using machine::Machine;
using machine::Registers;
using sim::History;
using sim::RunEnd;

struct State {
    Registers regs, ports;
    bool operator==(const State&) const = default;
};

std::string Show(const State& s) {
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += " R" + std::to_string(i) + "=" + std::to_string(s.regs[i]);
    for (int i = 0; i < 16; ++i)
        text += " P" + std::to_string(i) + "=" + std::to_string(s.ports[i]);
    return text;
}

struct Program {
    const char* what;
    std::vector<std::string> lines;
};

// Programs that read ports (so that inputs matter), jump by computed addresses, halt,
// run off their end into erased memory, and run with R0 beyond the memory's size.
const Program kPrograms[] = {
    {"loop reading and writing ports",
     {"        ORG", "        LDX R7,LOOP-BACK", "LOOP:   RDX P2", "        ADX R2",
      "        WRX P3", "        INX R2", "        SLX R6", "        SRX R4", "        MLT",
      "        STX R8", "        LDX I,1", "BACK:   BNX R7"}},
    {"computed jumps into a table",
     {"        ORG", "        LDX R9,3", "        LDX RA,TABLE-1", "TOP:    RDX P1",
      "        INX R2", "        ADX R2", "        ANX R9", "        ADX RA", "        STX P",
      "TABLE:  INX R3", "        INX R4", "        INX R5", "        WRX P6",
      "        LDX P,TOP-1"}},
    {"counts down and halts on F0",
     {"        ORG", "        RDX P4", "        STX I", "        LDX R7,L-B", "L:      DEX I",
      "B:      BNX R7", "        WRX P4", "        DB $F0"}},
    {"runs off its end, rewinds and starts over",
     {"        ORG", "        INX R2", "        RDX P0", "        ADX R2", "        WRX P5",
      "        LDX R5,$8000", "        LDX R9,3", "        BPX R9", "        INX R3"}},
    {"two loops one after the other, again and again",
     {"        ORG", "        LDX R7,LA-BA", "        LDX R8,LB-BB", "TOP:    LDX I,3000",
      "LA:     INX R2", "        DEX I", "BA:     BNX R7", "        LDX I,3000", "LB:     INX R3",
      "        DEX I", "BB:     BNX R8", "        LDX P,TOP-1"}},
    {"R0 beyond the memory's size",
     {"        ORG", "        LDX A,$3000", "        STX P", "        INX R2", "        RDX P7",
      "        ADX R2", "        STX R3", "        DEX R3"}},
};

// One breakpoint test as RunMachine makes it, written out anew: after every instruction
// but a halt, the entry at R0, or after an LDX the entry at the LDX's own address.
// The entry tested, or -1 after a halt.
int64_t StepAndTest(Machine& m) {
    const uint16_t a = static_cast<uint16_t>(m.Regs[0] + 1u);
    const bool ldx = (MemoryAt(m, a) >> 4) == machine::opLDX;
    if (machine::ExecuteInstruction(m)) return -1;
    return ldx ? a : m.Regs[0];
}

// A session on one program: the machine driven through RunMachine with a history, and
// beside it a copy executed instruction by instruction that keeps the state at some
// counts (every keepEvery-th and those around the start and end of every run) and
// where the breakpoint test of probeMap fires.
struct Session {
    Machine m;
    assembler::Assembler a;
    History h;
    std::vector<int32_t> probeMap;
    Machine ref;
    uint64_t keepEvery = 1;
    std::map<uint64_t, State> kept;
    std::vector<int64_t> tested; // by count, the entry tested; count 0 is no instruction
    std::mt19937 rng;

    Session(const Program& p, uint64_t checkpointEvery, unsigned seed,
            size_t maxCheckpoints = History::kMaxCheckpoints)
        : h(checkpointEvery, maxCheckpoints), rng(seed) {
        const auto r = assembler::Compile(m, a, p.lines, "/nowhere/program.s", false);
        EXPECT_EQ(r.outcome, assembler::CompileResult::Outcome::Assembled)
            << messages::Text(r.message);
        probeMap = a.LineMap;
        for (int32_t& e : probeMap)
            if (rng() % 4 == 0) e |= static_cast<int32_t>(sim::kBreakpointBit);
        h.Begin(m);
        ref = m;
        kept[0] = {m.Regs, m.Ports};
        tested.push_back(-1);
    }
    uint64_t Count() const { return tested.size() - 1; }

    // Inputs that a device hands to the run at chosen points between its instructions.
    struct Injector final : sim::RunObserver {
        Session* s = nullptr;
        std::vector<std::pair<uint64_t, std::pair<int, uint16_t>>> planned; // executed, input
        std::vector<std::pair<uint64_t, std::pair<int, uint16_t>>> taken;   // count, input
        void Between(uint64_t executed, const Registers&, Registers& ports) override {
            for (auto& [when, input] : planned) {
                if (when == 0 || executed < when) continue;
                when = 0;
                ports[input.first] = input.second;
                const uint64_t count = s->h.Count() + executed;
                EXPECT_TRUE(s->h.RecordInput(input.first, input.second, count));
                taken.push_back({count, input});
            }
        }
    };

    // One RUN or STEP; a RUN ends at its limit, a halt or one of the breakpoints of
    // runMap, and may take inputs on its way.
    void Run(bool step, uint64_t limit, std::span<const int32_t> runMap, int inputs,
             bool checked = false) {
        Injector injector;
        injector.s = this;
        for (int i = 0; i < inputs; ++i)
            injector.planned.push_back(
                {1 + rng() % limit, {static_cast<int>(rng() % 16), static_cast<uint16_t>(rng())}});
        sim::HistoryRecorder recorder(h, &injector);
        sim::RunSetup setup;
        setup.StepMode = step;
        setup.limit = limit;
        setup.LineMap = runMap;
        setup.Observer = &recorder;
        // A watch that never fires: the run takes the checked loop, which hands over no
        // addresses.
        sim::StopRules rules;
        rules.watches.push_back(*sim::ParseWatch("RF = 1"));
        if (checked) setup.Rules = &rules;
        const uint64_t start = h.Count();
        const sim::RunResult r = sim::RunMachine(m, setup);
        h.Ran(r, m);

        if (r.end == RunEnd::Rewound) {
            ref.Regs[0] = 0xFFFF;
            kept[start] = {ref.Regs, ref.Ports};
        }
        const uint64_t end = start + r.executed;
        for (uint64_t c = start + 1; c <= end; ++c) {
            tested.push_back(StepAndTest(ref));
            for (const auto& [count, input] : injector.taken)
                if (count == c) ref.Ports[input.first] = input.second;
            if (c % keepEvery == 0 || c <= start + 1 || c + 1 >= end)
                kept[c] = {ref.Regs, ref.Ports};
        }
        ASSERT_EQ(h.Count(), Count());
        ASSERT_EQ(State({m.Regs, m.Ports}), State({ref.Regs, ref.Ports}))
            << "the session and its copy differ";
    }

    void Input(int port, uint16_t value) {
        m.Ports[port] = ref.Ports[port] = value;
        kept[Count()] = {ref.Regs, ref.Ports};
        EXPECT_TRUE(h.RecordInput(port, value));
    }

    // A random mixture of runs of random limits, steps and inputs.
    void Drive(int actions, uint64_t longest) {
        std::vector<int32_t> runMap = a.LineMap;
        for (int32_t& e : runMap)
            if (rng() % 8 == 0) e |= static_cast<int32_t>(sim::kBreakpointBit);
        for (int i = 0; i < actions; ++i) {
            switch (rng() % 7) {
            case 0: Run(true, 1, {}, 0); break;
            case 6: Run(false, 1 + rng() % longest, {}, 0, true); break;
            case 1: Input(static_cast<int>(rng() % 16), static_cast<uint16_t>(rng())); break;
            case 2: Run(false, 1 + rng() % longest, runMap, 0); break;
            case 3: Run(false, 1 + rng() % longest, runMap, 2); break;
            default: Run(false, 1 + rng() % longest, {}, static_cast<int>(rng() % 3)); break;
            }
        }
    }

    void ExpectKeptStates() {
        for (const auto& [count, state] : kept) {
            Machine w = m;
            ASSERT_TRUE(h.StateAt(count, w));
            ASSERT_EQ(State({w.Regs, w.Ports}), state)
                << "count " << count << "\n want" << Show(state) << "\n got "
                << Show({w.Regs, w.Ports});
        }
    }

    void ExpectPreviousStop(uint64_t before, uint64_t above = 0) {
        ExpectPreviousStopWith(probeMap, before, above);
    }
    void ExpectPreviousStopWith(std::span<const int32_t> map, uint64_t before, uint64_t above = 0) {
        std::optional<uint64_t> want;
        for (uint64_t c = std::min<uint64_t>(before, tested.size()); c-- > above + 1;) {
            if (tested[c] >= 0 && static_cast<uint64_t>(tested[c]) < map.size() &&
                map[static_cast<size_t>(tested[c])] < 0) {
                want = c;
                break;
            }
        }
        ASSERT_EQ(h.PreviousBreakpointStop(before, map, above), want)
            << "before " << before << " above " << above;
    }
    // The search with one marked entry at a time, each address of the program and one
    // past 4095, marked after the runs.
    void ExpectEachEntrysStops() {
        for (size_t e = 0; e <= a.LineMap.size(); ++e) {
            std::vector<int32_t> map = a.LineMap;
            if (e == a.LineMap.size()) map.resize(4097 + 4096, 0);
            const size_t marked = e == a.LineMap.size() ? map.size() - 1 : e;
            map[marked] |= static_cast<int32_t>(sim::kBreakpointBit);
            SCOPED_TRACE("marked " + std::to_string(marked));
            for (uint64_t before = 0; before <= Count() + 2; before += 1 + rng() % 2999)
                ExpectPreviousStopWith(map, before);
            ExpectPreviousStopWith(map, UINT64_MAX);
        }
    }
};

TEST(History, StateAtEveryCountMatchesStraightExecution) {
    // Checkpoints at every chance, at every few thousand instructions, and the default.
    for (const uint64_t every : {uint64_t{1}, uint64_t{5000}, History::kCheckpointEvery}) {
        for (const Program& p : kPrograms) {
            for (unsigned seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE(std::string(p.what) + ", checkpoint every " + std::to_string(every) +
                             ", seed " + std::to_string(seed));
                Session s(p, every, seed);
                s.keepEvery = 23;
                s.Drive(60, 3000);
                if (HasFatalFailure()) return;
                s.ExpectKeptStates();
                if (HasFatalFailure()) return;
            }
        }
    }
}

TEST(History, ThinnedCheckpointsStillGiveEveryStateAndStop) {
    // A history allowed a handful of checkpoints thins them many times over: every state
    // and every breakpoint stop must come out as with checkpoints at every chance.
    for (const size_t most : {size_t{3}, size_t{7}, size_t{64}}) {
        for (const Program& p : kPrograms) {
            SCOPED_TRACE(std::string(p.what) + ", at most " + std::to_string(most));
            Session s(p, 1, 11, most);
            s.keepEvery = 7;
            s.Drive(60, 3000);
            if (HasFatalFailure()) return;
            EXPECT_LE(s.h.Checkpoints(), most);
            s.ExpectKeptStates();
            if (HasFatalFailure()) return;
            for (uint64_t before = s.Count() + 1; before > 0; before = before * 3 / 4) {
                s.ExpectPreviousStop(before);
                if (HasFatalFailure()) return;
            }
        }
    }
}

TEST(History, LongRunsWithInputsAtSampledCounts) {
    // Long enough for many checkpoints at the default spacing, and inputs now and then.
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.what);
        Session s(p, History::kCheckpointEvery, 7);
        s.keepEvery = 1'000'003;
        for (int i = 0; i < 4; ++i) {
            s.Run(false, 4'000'000 + s.rng() % 1'000'000, {}, 3);
            s.Input(static_cast<int>(s.rng() % 16), static_cast<uint16_t>(s.rng()));
            s.Run(true, 1, {}, 0);
        }
        if (HasFatalFailure()) return;
        s.ExpectKeptStates();
        if (HasFatalFailure()) return;
    }
}

TEST(History, PreviousBreakpointStopMatchesStraightSearch) {
    for (const uint64_t every : {uint64_t{1}, uint64_t{5000}, History::kCheckpointEvery}) {
        for (const Program& p : kPrograms) {
            SCOPED_TRACE(std::string(p.what) + ", checkpoint every " + std::to_string(every));
            Session s(p, every, 11);
            s.Drive(40, 4000);
            if (HasFatalFailure()) return;
            for (uint64_t before = 0; before <= s.h.Count() + 2; before += 1 + s.rng() % 97) {
                s.ExpectPreviousStop(before);
                // A search in a slice that ends above a count.
                s.ExpectPreviousStop(before, before - std::min<uint64_t>(before, s.rng() % 300));
                if (HasFatalFailure()) return;
            }
            s.ExpectPreviousStop(UINT64_MAX);
        }
    }
}

// The search passes over the stretches between checkpoints that execute no marked entry:
// with one entry marked at a time, after runs, steps, checked runs (which hand over no
// addresses), rewinds and inputs, it finds what a straight search finds, also after a
// step back into an earlier stretch and a new future from there.
TEST(History, PassesOverStretchesThatRunNoMarkedEntryAndStillFindsEveryStop) {
    for (const Program& p : kPrograms) {
        for (const uint64_t every : {uint64_t{1}, uint64_t{6000}}) {
            SCOPED_TRACE(std::string(p.what) + ", checkpoint every " + std::to_string(every));
            Session s(p, every, 23, 8); // thinned too
            s.keepEvery = UINT64_MAX;
            s.Drive(40, 9000);
            if (HasFatalFailure()) return;
            s.ExpectEachEntrysStops();
            if (HasFatalFailure()) return;
            const uint64_t back = std::min<uint64_t>(s.Count(), s.Count() / 2 + s.rng() % 5000);
            ASSERT_TRUE(s.h.StateAt(back, s.m));
            s.h.TruncateTo(back);
            s.ref = s.m;
            s.tested.resize(back + 1);
            s.Drive(20, 9000);
            if (HasFatalFailure()) return;
            s.ExpectEachEntrysStops();
            if (HasFatalFailure()) return;
        }
    }
}

TEST(History, PreviousBreakpointStopFindsTheLastOfManyDenseStops) {
    // A breakpoint on every line of a loop: a stop after nearly every instruction of a
    // long run, and the search must still land on the last one before the count.
    Session s(kPrograms[0], History::kCheckpointEvery, 3);
    for (int32_t& e : s.probeMap)
        e |= static_cast<int32_t>(sim::kBreakpointBit);
    s.keepEvery = UINT64_MAX;
    s.Run(false, 9'000'000, {}, 2);
    if (HasFatalFailure()) return;
    for (uint64_t before : {uint64_t{2}, uint64_t{4'194'305}, uint64_t{8'999'999}, s.h.Count() + 1})
        s.ExpectPreviousStop(before);
    // None at all: no marker anywhere, or only on addresses the program never tests.
    EXPECT_EQ(s.h.PreviousBreakpointStop(UINT64_MAX, s.a.LineMap), std::nullopt);
}

TEST(History, AnswersNothingBeyondItsCount) {
    Session s(kPrograms[1], 1, 5);
    s.Run(false, 100, {}, 0);
    Machine w = s.m;
    w.Regs[1] = 0x1234;
    EXPECT_FALSE(s.h.StateAt(101, w));
    EXPECT_EQ(w.Regs[1], 0x1234);
    EXPECT_FALSE(s.h.StateAt(UINT64_MAX, w));
    // A stop is never placed past the count, however late the search starts.
    for (int32_t& e : s.probeMap)
        e |= static_cast<int32_t>(sim::kBreakpointBit);
    const std::optional<uint64_t> last = s.h.PreviousBreakpointStop(UINT64_MAX, s.probeMap);
    ASSERT_TRUE(last);
    EXPECT_LE(*last, 100u);
    // An input is never recorded before something already recorded.
    EXPECT_TRUE(s.h.RecordInput(2, 7, 150));
    EXPECT_FALSE(s.h.RecordInput(2, 7, 149));
    EXPECT_FALSE(s.h.RecordInput(2, 7));
    EXPECT_FALSE(s.h.RecordInput(16, 7, 150));
    EXPECT_FALSE(s.h.RecordInput(-1, 7, 150));
}

TEST(History, BeginStartsAfreshFromTheGivenState) {
    Session s(kPrograms[3], 1, 9);
    s.Drive(20, 500);
    Machine fresh = s.m;
    fresh.Regs[2] = 42;
    s.h.Begin(fresh);
    EXPECT_EQ(s.h.Count(), 0u);
    Machine w = s.m;
    ASSERT_TRUE(s.h.StateAt(0, w));
    EXPECT_EQ(w.Regs, fresh.Regs);
    EXPECT_EQ(w.Ports, fresh.Ports);
    EXPECT_FALSE(s.h.StateAt(1, w));
}

} // namespace

namespace {

// A step back followed by new runs: the history forgets the old future and records the
// new one, which may differ from it (other inputs, other limits).
TEST(History, TruncatedHistoryRecordsANewFuture) {
    for (const Program& p : kPrograms) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(p.what) + ", seed " + std::to_string(seed));
            Session s(p, 5000, seed);
            s.keepEvery = 7;
            s.Drive(30, 3000);
            const uint64_t back = s.rng() % (s.Count() + 1);
            ASSERT_TRUE(s.h.StateAt(back, s.m));
            s.h.TruncateTo(back);
            EXPECT_EQ(s.h.Count(), back);
            if (s.kept.count(back)) {
                EXPECT_TRUE((State{s.m.Regs, s.m.Ports} == s.kept[back]));
            }
            s.ref = s.m;
            s.kept.erase(s.kept.upper_bound(back), s.kept.end());
            s.kept[back] = {s.m.Regs, s.m.Ports};
            s.tested.resize(back + 1);
            s.Drive(30, 3000);
            if (HasFatalFailure()) return;
            s.ExpectKeptStates();
            if (HasFatalFailure()) return;
        }
    }
}

} // namespace

namespace {

// A jump that tests an entry and ends a run (and with it a stretch between checkpoints)
// goes on in the next stretch, or, onto an erased byte, goes nowhere: the next run
// rewinds. The stretch of the jump executes neither the entry nor the address after it,
// and the search must still find the stop there.
TEST(History, AJumpAtTheEndOfAStretchIsFoundFromWhereItGoesOn) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        uint32_t tested;              // the entry the jump tests
        std::vector<uint64_t> limits; // of the runs, the first ending after the jump
    };
    const Case cases[] = {
        {"on to code",
         {"        ORG", "        LDX A,NEXT-1", "        STX P", "        DB 0,0,0",
          "NEXT:   INX R3", "        LDX P,NEXT-1"},
         7,
         {2, 50, 50}},
        // The second run rewinds; the third runs the restart byte and the LDX again.
        {"onto an erased byte",
         {"        ORG", "        LDX A,1FFH", "        STX P"},
         0x1FF,
         {2, 5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m;
        assembler::Assembler a;
        ASSERT_EQ(assembler::Compile(m, a, c.lines, "/nowhere/jump.s", false).outcome,
                  assembler::CompileResult::Outcome::Assembled);
        History h(1);
        h.Begin(m);
        for (const uint64_t limit : c.limits) {
            sim::HistoryRecorder recorder(h);
            sim::RunSetup setup;
            setup.limit = limit;
            setup.Observer = &recorder;
            h.Ran(sim::RunMachine(m, setup), m);
        }
        std::vector<int32_t> map(0x200, 0);
        map[c.tested] = static_cast<int32_t>(sim::kBreakpointBit);
        EXPECT_EQ(h.PreviousBreakpointStop(UINT64_MAX, map), std::optional<uint64_t>(2));
    }
}

} // namespace
