// The simulation session without a window: a run on the session's own data, snapshots
// published while it goes on, and its end delivered through the event loop.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <string>
#include <vector>

#include "sim/Session.h"

namespace {

using sim::RunEnd;
using sim::Session;

bool ServeUntil(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// INX R2; BNX R7 back to it: an endless loop counting in R2, R0 = 0 as after a Compile.
void LoadEndlessLoop(Session& s) {
    machine::Machine& m = s.MutableState();
    m.CodeMemory.fill(machine::kErased);
    m.CodeMemory[1] = 0x82;
    m.CodeMemory[2] = 0xC7;
    m.Regs = {};
    m.Regs[5] = 1;
    m.Regs[7] = 0xFFFF;
    s.Load({0, 1, 2, 0});
}

machine::Machine Straight(const Session& s, uint64_t n);

struct Ended {
    int count = 0;
    sim::RunResult result;
    sim::Snapshot final;
};

void Watch(Session& s, Ended& e) {
    QObject::connect(&s, &Session::RunEnded, &s,
                     [&e](const sim::RunResult& r, const sim::Snapshot& f) {
                         ++e.count;
                         e.result = r;
                         e.final = f;
                     });
}

TEST(Session, SnapshotsFollowARunningProgramAndTheEndCarriesTheFinalState) {
    Session s;
    Ended e;
    Watch(s, e);
    LoadEndlessLoop(s);
    ASSERT_TRUE(s.Start(Session::Kind::Run, {}));
    EXPECT_FALSE(s.Start(Session::Kind::Run, {})); // one run at a time
    // Two different snapshots while the run goes on, each a state between two
    // instructions: R2 counts the passes, so it is half the instructions executed.
    ASSERT_TRUE(ServeUntil([&] { return s.Latest().Executed > 0; }));
    const sim::Snapshot first = s.Latest();
    ASSERT_TRUE(ServeUntil([&] { return s.Latest().Executed > first.Executed; }));
    for (const sim::Snapshot& shot : {first, s.Latest()})
        EXPECT_EQ(shot.Regs[2], static_cast<uint16_t>((shot.Executed + 1) / 2));
    EXPECT_EQ(e.count, 0);
    s.Stop();
    ASSERT_TRUE(ServeUntil([&] { return e.count == 1; }));
    EXPECT_FALSE(s.Active());
    EXPECT_EQ(e.result.end, RunEnd::Stopped);
    EXPECT_EQ(e.final.Regs, s.State().Regs);
    EXPECT_EQ(e.final.Executed, e.result.executed);
    EXPECT_EQ(s.Executed(), e.result.executed);
}

TEST(Session, BreakpointsComeFromTheListingAtEachStartAndStepsAddUp) {
    Session s;
    Ended e;
    Watch(s, e);
    LoadEndlessLoop(s);
    // The listing's line 1 (the INX at address 1) carries a marker.
    const std::vector<std::string> marked = {" ", "> 001 82", "  002 C7"};
    ASSERT_TRUE(s.Start(Session::Kind::Run, marked));
    ASSERT_TRUE(ServeUntil([&] { return e.count == 1; }));
    EXPECT_EQ(e.result.end, RunEnd::Breakpoint);
    EXPECT_EQ(e.result.executed, 1u);
    ASSERT_TRUE(s.Start(Session::Kind::Step, {" ", " 001 82", "  002 C7"}));
    ASSERT_TRUE(ServeUntil([&] { return e.count == 2; }));
    EXPECT_EQ(e.result.end, RunEnd::Step);
    EXPECT_EQ(s.Executed(), 2u);
    EXPECT_EQ(s.LineAt(Session::NextAddress(s.State().Regs)), 1);
}

TEST(Session, StopAndWaitCountsAndRecordsTheRunItEnds) {
    Session s;
    Ended e;
    Watch(s, e);
    LoadEndlessLoop(s);
    ASSERT_TRUE(s.Start(Session::Kind::Run, {}));
    ASSERT_TRUE(ServeUntil([&] { return s.Latest().Executed > 0; }));
    s.StopAndWait();
    EXPECT_FALSE(s.Active());
    EXPECT_EQ(e.count, 0);
    EXPECT_GT(s.Executed(), 0u);
    EXPECT_EQ(s.HistoryCount(), s.Executed());
    ASSERT_TRUE(s.StepBack());
    EXPECT_EQ(s.State().Regs, Straight(s, s.HistoryCount()).Regs);
}

TEST(Session, DestroyedDuringARunStopsItWithoutAnEnd) {
    Ended e;
    {
        Session s;
        Watch(s, e);
        LoadEndlessLoop(s);
        ASSERT_TRUE(s.Start(Session::Kind::Run, {}));
        ASSERT_TRUE(ServeUntil([&] { return s.Latest().Executed > 0; }));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(e.count, 0);
}

// The state after n instructions of the endless loop from its loaded state, by
// executing them one at a time.
machine::Machine Straight(const Session& s, uint64_t n) {
    machine::Machine m = s.State();
    m.Regs = {};
    m.Regs[5] = 1;
    m.Regs[7] = 0xFFFF;
    m.Ports = {};
    for (uint64_t i = 0; i < n; ++i)
        machine::ExecuteInstruction(m);
    return m;
}

TEST(Session, StepBackUndoesInstructionsAcrossRunsAndStepsButNotAGridEdit) {
    Session s;
    Ended e;
    Watch(s, e);
    LoadEndlessLoop(s);
    ASSERT_TRUE(s.Start(Session::Kind::Run, {}));
    ASSERT_TRUE(ServeUntil([&] { return s.Latest().Executed > 100000; }));
    s.Stop();
    ASSERT_TRUE(ServeUntil([&] { return e.count == 1; }));
    ASSERT_TRUE(s.Start(Session::Kind::Step, {}));
    ASSERT_TRUE(ServeUntil([&] { return e.count == 2; }));
    const uint64_t total = s.HistoryCount();
    ASSERT_GT(total, 100000u);
    for (const uint64_t back : {uint64_t{1}, uint64_t{2}, uint64_t{3}}) {
        ASSERT_TRUE(s.StepBack());
        EXPECT_EQ(s.State().Regs, Straight(s, total - back).Regs);
    }
    EXPECT_EQ(s.Executed(), total - 3);
    // A grid edit between runs: the next start begins a new history there.
    s.MutableState().Regs[9] = 5;
    ASSERT_TRUE(s.Start(Session::Kind::Step, {}));
    ASSERT_TRUE(ServeUntil([&] { return e.count == 3; }));
    EXPECT_TRUE(s.HistoryRestarted());
    EXPECT_EQ(s.HistoryCount(), 1u);
    EXPECT_TRUE(s.StepBack());
    EXPECT_EQ(s.State().Regs[9], 5);
    EXPECT_FALSE(s.StepBack());
}

// RDX P3; STX R8; BNX R7 back: R8 follows port 3.
void LoadPortReader(Session& s) {
    machine::Machine& m = s.MutableState();
    m.CodeMemory.fill(machine::kErased);
    m.CodeMemory[1] = 0xD3;
    m.CodeMemory[2] = 0x58;
    m.CodeMemory[3] = 0xC7;
    m.Regs = {};
    m.Regs[5] = 1;
    m.Regs[7] = 0xFFFE;
    s.Load({0, 1, 2, 3});
}

TEST(Session, AnInputReachesTheRunningProgramAndStepBackReplaysIt) {
    Session s;
    Ended e;
    Watch(s, e);
    LoadPortReader(s);
    ASSERT_TRUE(s.Start(Session::Kind::Run, {}));
    ASSERT_TRUE(ServeUntil([&] { return s.Latest().Executed > 50000; }));
    s.Input(3, 77);
    ASSERT_TRUE(ServeUntil([&] { return s.Latest().Regs[8] == 77; }));
    s.Stop();
    ASSERT_TRUE(ServeUntil([&] { return e.count == 1; }));
    EXPECT_EQ(s.State().Ports[3], 77);
    // Back before the input, the port and R8 are as they were; forward again without
    // the input the program reads 0.
    ASSERT_TRUE(s.RunBack({}));
    EXPECT_EQ(s.HistoryCount(), 0u);
    EXPECT_EQ(s.State().Ports[3], 0);
    EXPECT_EQ(s.State().Regs[8], 0);
    // An input between runs is set at once and kept by the history.
    s.Input(3, 5);
    EXPECT_EQ(s.State().Ports[3], 5);
    ASSERT_TRUE(s.Start(Session::Kind::Step, {}));
    ASSERT_TRUE(ServeUntil([&] { return e.count == 2; }));
    EXPECT_FALSE(s.HistoryRestarted());
    EXPECT_EQ(s.State().Regs[1], 5);
}

TEST(Session, APacedRunPublishesEveryInstructionAndStopsAtOnce) {
    Session s;
    Ended e;
    Watch(s, e);
    LoadEndlessLoop(s);
    s.SetPace(1);
    ASSERT_TRUE(s.Start(Session::Kind::Run, {}));
    ASSERT_TRUE(ServeUntil([&] { return s.Latest().Executed == 1; }));
    s.Stop();
    ASSERT_TRUE(ServeUntil([&] { return e.count == 1; }, 2000));
    EXPECT_EQ(e.result.end, RunEnd::Stopped);
    EXPECT_EQ(e.result.executed, 1u);
}

TEST(Session, ARunEndedSlotMayStartTheNextRunAtOnce) {
    Session s;
    int ends = 0;
    // INX R2 then the erased byte halts: each run executes two instructions from R0 = 0.
    machine::Machine& m = s.MutableState();
    m.CodeMemory.fill(machine::kErased);
    m.CodeMemory[1] = 0x82;
    s.Load({0, 1, 2});
    QObject::connect(&s, &Session::RunEnded, &s, [&](const sim::RunResult&, const sim::Snapshot&) {
        if (++ends < 3) {
            s.MutableState().Regs[0] = 0;
            EXPECT_TRUE(s.Start(Session::Kind::Run, {}));
        }
    });
    ASSERT_TRUE(s.Start(Session::Kind::Run, {}));
    ASSERT_TRUE(ServeUntil([&] { return ends == 3; }));
    EXPECT_EQ(s.State().Regs[2], 3);
}

// Before: a new speed chosen during a run was ignored until the next RUN.
TEST(Session, ANewSpeedTakesEffectDuringTheRun) {
    Session s;
    Ended e;
    Watch(s, e);
    LoadEndlessLoop(s);
    s.SetPace(2);
    ASSERT_TRUE(s.Start(Session::Kind::Run, {}));
    ASSERT_TRUE(ServeUntil([&] { return s.Latest().Executed >= 1; }));
    // At full speed the run goes far past what two a second could reach...
    s.SetPace(0);
    ASSERT_TRUE(ServeUntil([&] { return s.Latest().Executed > 100'000; }, 5000));
    // ...and back at one a second it publishes every instruction again.
    s.SetPace(1000);
    const uint64_t at = s.Latest().Executed;
    ASSERT_TRUE(ServeUntil([&] { return s.Latest().Executed > at + 5; }, 5000));
    s.Stop();
    ASSERT_TRUE(ServeUntil([&] { return e.count == 1; }, 5000));
    EXPECT_EQ(e.result.end, RunEnd::Stopped);
    EXPECT_EQ(e.final.Regs[2], static_cast<uint16_t>((e.result.executed + 1) / 2));
}

// Before: Run Back searched the history on the caller's thread (7 s for 9 x 10^9
// instructions); now it goes on a thread of its own and STOP cancels it.
TEST(Session, RunBackSearchesOffTheCallersThreadAndCanBeCancelled) {
    Session s;
    LoadEndlessLoop(s);
    ASSERT_TRUE(s.Start(Session::Kind::Run, {}));
    ASSERT_TRUE(ServeUntil([&] { return s.Latest().Executed > 3'000'000; }));
    s.Stop();
    ASSERT_TRUE(ServeUntil([&] { return !s.Active(); }));
    const uint64_t count = s.HistoryCount();
    // A breakpoint on the INX (address 1): the last stop is one or two before the end.
    std::vector<bool> marks(4, false);
    marks[1] = true;
    s.SetBreakpoints(marks);
    bool cancelled = true;
    uint64_t undone = 0;
    QObject::connect(&s, &Session::RunBackEnded, &s, [&](bool c, uint64_t u) {
        cancelled = c;
        undone = u;
    });
    ASSERT_TRUE(s.StartRunBack());
    EXPECT_TRUE(s.Busy());
    EXPECT_FALSE(s.Start(Session::Kind::Run)); // nothing else starts meanwhile
    ASSERT_TRUE(ServeUntil([&] { return !s.RunBackActive(); }));
    EXPECT_FALSE(cancelled);
    EXPECT_GE(undone, 1u);
    EXPECT_LE(undone, 2u);
    EXPECT_EQ(s.HistoryCount(), count - undone);
    // Without breakpoints it searches the whole history; cancelled at once, it undoes
    // nothing.
    s.SetBreakpoints({});
    const uint64_t before = s.HistoryCount();
    ASSERT_TRUE(s.StartRunBack());
    s.CancelRunBack();
    ASSERT_TRUE(ServeUntil([&] { return !s.RunBackActive(); }));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(s.HistoryCount(), before);
}

// Before: Run Back stopped at a disabled breakpoint's marker, which no run stops at.
TEST(Session, RunBackPassesOverADisabledBreakpoint) {
    Session s;
    LoadEndlessLoop(s);
    ASSERT_TRUE(s.Start(Session::Kind::Run, {}));
    ASSERT_TRUE(ServeUntil([&] { return s.Latest().Executed > 100'000; }));
    s.Stop();
    ASSERT_TRUE(ServeUntil([&] { return !s.Active(); }));
    std::vector<bool> marks(4, false);
    marks[1] = true;
    s.SetBreakpoints(marks);
    sim::Breakpoint off;
    off.address = 1;
    off.enabled = false;
    s.MutableRules().breakpoints.push_back(off);
    ASSERT_TRUE(s.StartRunBack());
    ASSERT_TRUE(ServeUntil([&] { return !s.RunBackActive(); }));
    EXPECT_EQ(s.HistoryCount(), 0u) << "back to the start, past every pass of the INX";
    // Enabled again, the same marker stops Run Back once more.
    ASSERT_TRUE(s.Start(Session::Kind::Run, {}));
    ASSERT_TRUE(ServeUntil([&] { return s.Latest().Executed > 100'000; }));
    s.Stop();
    ASSERT_TRUE(ServeUntil([&] { return !s.Active(); }));
    s.MutableRules().breakpoints.front().enabled = true;
    const uint64_t count = s.HistoryCount();
    ASSERT_TRUE(s.StartRunBack());
    ASSERT_TRUE(ServeUntil([&] { return !s.RunBackActive(); }));
    EXPECT_GE(s.HistoryCount() + 2, count);
    EXPECT_LT(s.HistoryCount(), count);
}

TEST(Session, APacedRunToAnAddressStopsAtItsFetchAddressPast4095) {
    // Memory full of INX R2: from R0 = 4095 the fetches go to 0, 1, 2 (R0 0x1000 on).
    // The paced run compared the whole 16-bit address and went on.
    Session s;
    Ended e;
    Watch(s, e);
    machine::Machine& m = s.MutableState();
    m.CodeMemory.fill(0x82);
    m.Regs = {};
    m.Regs[0] = 4095;
    s.Load(std::vector<int32_t>(4097, 0));
    s.SetPace(1000);
    ASSERT_TRUE(s.Start(Session::Kind::Run, {}, 2));
    ASSERT_TRUE(ServeUntil([&] { return e.count == 1; }, 5000));
    EXPECT_EQ(e.result.end, RunEnd::Target);
    EXPECT_EQ(e.result.executed, 2u);
    EXPECT_EQ(s.State().Regs[0], 0x1001);
}

TEST(Session, RulesStopARunOnItsThreadAndKeepTheirCounts) {
    Session s;
    Ended e;
    Watch(s, e);
    LoadEndlessLoop(s);
    // INX R2 is every other instruction: R2 becomes 1000 after instruction 1999.
    s.MutableRules().watches.push_back(*sim::ParseWatch("R2=1000"));
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    ASSERT_TRUE(ServeUntil([&] { return e.count == 1; }));
    EXPECT_EQ(e.result.end, RunEnd::Watch);
    EXPECT_EQ(e.result.executed, 1999u);
    EXPECT_EQ(sim::StopText(e.result, s.State(), &s.Rules()), "watch R2=1000 after 001 INX R2");
    EXPECT_EQ(s.Rules().watches[0].hits, 1u);
    // A breakpoint on the INX whose condition holds from R2 = 1501 on, stopping on the
    // third such pass; the watch no longer fires (R2 stays above 1000).
    s.SetBreakpoints({false, true});
    s.MutableRules().breakpoints.push_back({1, *sim::Condition::Parse("R2 > 1500"), 3, true, 0});
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    ASSERT_TRUE(ServeUntil([&] { return e.count == 2; }));
    EXPECT_EQ(e.result.end, RunEnd::Breakpoint);
    EXPECT_EQ(s.State().Regs[2], 1503);
    EXPECT_EQ(s.Rules().breakpoints[0].passes, 3u);
    // At a chosen speed every instruction goes through the same tests.
    s.MutableRules().breakpoints.clear();
    s.SetBreakpoints({});
    s.MutableRules().watches[0] = *sim::ParseWatch("R2 = 1506");
    s.SetPace(1000);
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    ASSERT_TRUE(ServeUntil([&] { return e.count == 3; }));
    EXPECT_EQ(e.result.end, RunEnd::Watch);
    EXPECT_EQ(e.result.executed, 6u);
    EXPECT_EQ(sim::StopText(e.result, s.State(), &s.Rules()), "watch R2=1506 after 001 INX R2");
    // A new program starts the counts again.
    LoadEndlessLoop(s);
    EXPECT_EQ(s.Rules().watches[0].hits, 0u);
}

TEST(Session, TheProfileIsExactOverRunsStepsGridEditsAndStepBack) {
    Session s;
    Ended e;
    Watch(s, e);
    LoadEndlessLoop(s);
    const auto run = [&](Session::Kind kind, const char* watch) {
        s.MutableRules().watches.assign(1, *sim::ParseWatch(watch));
        const int before = e.count;
        ASSERT_TRUE(s.Start(kind));
        ASSERT_TRUE(ServeUntil([&] { return e.count == before + 1; }));
    };
    // Not counted as it goes, then counted, across a grid edit (a new history), and
    // with two instructions undone.
    run(Session::Kind::Run, "R2=5000");
    s.SetProfiling(true);
    for (int i = 0; i < 3; ++i)
        run(Session::Kind::Step, "R2=0");
    s.MutableState().Regs[9] = 7;
    run(Session::Kind::Run, "R2=6000");
    ASSERT_TRUE(s.StepBack());
    ASSERT_TRUE(s.StepBack());
    s.SetProfiling(false);
    run(Session::Kind::Step, "R2=0");
    // INX R2 at 001 ran R2 times, BNX at 002 the rest.
    const sim::ExecutionCounts& p = s.Profile();
    EXPECT_EQ(p.at[1], s.State().Regs[2]);
    EXPECT_EQ(p.at[2], s.Executed() - s.State().Regs[2]);
    EXPECT_EQ(p.Total(), s.Executed());
    // R2 is 6000 after instruction 11999, two undone, one more step.
    EXPECT_EQ(p.Total(), 11999u - 2 + 1);
    // Asked again, the same; reset, nothing.
    EXPECT_EQ(s.Profile().Total(), s.Executed());
    s.ResetProfile();
    EXPECT_EQ(s.Profile().Total(), 0u);
    run(Session::Kind::Step, "R2=0");
    EXPECT_EQ(s.Profile().Total(), 1u);
}

// Before: every Step Back and Run Back replayed the whole history for the profile (a
// minute of held window after a minute's run); now only the shorter of what is undone
// and what stays is replayed, and the counts stay exact across counted runs, runs no one
// counted, and time travel into either.
TEST(Session, TimeTravelTakesItsInstructionsOffTheProfile) {
    Session s;
    Ended e;
    Watch(s, e);
    LoadEndlessLoop(s);
    const auto run = [&](const char* watch) {
        s.MutableRules().watches.assign(1, *sim::ParseWatch(watch));
        const int before = e.count;
        ASSERT_TRUE(s.Start(Session::Kind::Run));
        ASSERT_TRUE(ServeUntil([&] { return e.count == before + 1; }));
    };
    const auto exact = [&](const char* when) {
        SCOPED_TRACE(when);
        const sim::ExecutionCounts& p = s.Profile();
        EXPECT_EQ(p.at[1], s.State().Regs[2]); // INX R2 ran R2 times, BNX the rest
        EXPECT_EQ(p.Total(), s.Executed());
        EXPECT_EQ(p.Total(), s.HistoryCount());
    };
    s.SetProfiling(true);
    run("R2=3000"); // counted
    s.SetProfiling(false);
    run("R2=4000"); // not counted: a gap
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(s.StepBack());
    exact("three steps back inside the uncounted run");
    s.SetProfiling(true);
    run("R2=5000"); // counted
    exact("a counted run after time travel");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(s.StepBack());
    exact("three steps back inside the counted run");
    std::vector<bool> marks(4, false);
    marks[1] = true;
    s.SetBreakpoints(marks);
    ASSERT_TRUE(s.StartRunBack());
    ASSERT_TRUE(ServeUntil([&] { return !s.RunBackActive(); }));
    EXPECT_GT(s.HistoryCount(), 9000u);
    exact("Run Back to the last pass of the INX");
    s.SetBreakpoints({});
    ASSERT_TRUE(s.StartRunBack());
    ASSERT_TRUE(ServeUntil([&] { return !s.RunBackActive(); }));
    EXPECT_EQ(s.HistoryCount(), 0u);
    exact("back to the start");
}

} // namespace
