// The simulation session without a window and without a thread of its own: a run and a
// Run Back search are work that a driver advances slice by slice. Here the test is the
// driver: on its own thread where a run goes on while the test looks at it, else right
// here, in slices of any size, which must give exactly the states of one whole run.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sim/Session.h"

#include "EndlessLoop.h"

namespace {

using sim::RunEnd;
using sim::Session;

bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Advances work until it ends, in slices of budget, waiting as a driver does for the
// next instruction of a paced run.
void Advance(sim::Work& work, uint64_t budget) {
    for (;;) {
        const sim::Slice slice = work.Advance(budget);
        if (slice.ended) return;
        if (!slice.wake) continue;
        while (sim::WorkClock::now() < *slice.wake && !work.WakeRequested())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// A run to its end on this thread: what it ended with.
sim::RunResult Drive(Session& s, uint64_t budget = uint64_t{1} << 26) {
    Advance(s.Run(), budget);
    return s.EndRun();
}

// A run driven on a thread of its own while the test looks at it, as the window's driver
// does; End joins it and takes the end over.
class Background {
  public:
    explicit Background(Session& s) : s_(s), thread_([&s] { Advance(s.Run(), 1u << 20); }) {}
    ~Background() {
        if (thread_.joinable()) End();
    }
    sim::RunResult End() {
        thread_.join();
        return s_.EndRun();
    }

  private:
    Session& s_;
    std::thread thread_;
};

// Run Back to its end on this thread.
Session::RunBackEnd DriveRunBack(Session& s, uint64_t budget = Session::kRunBackSlice) {
    Advance(s.RunBackSearch(), budget);
    return s.EndRunBack();
}

using testsupport::LoadEndlessLoop;

machine::Machine Straight(const Session& s, uint64_t n);

TEST(Session, SnapshotsFollowARunningProgramAndTheEndCarriesTheFinalState) {
    Session s;
    LoadEndlessLoop(s);
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    EXPECT_FALSE(s.Start(Session::Kind::Run)); // one run at a time
    Background run(s);
    // Two different snapshots while the run goes on, each a state between two
    // instructions: R2 counts the passes, so it is half the instructions executed.
    ASSERT_TRUE(WaitUntil([&] { return s.Latest().Executed > 0; }));
    const sim::Snapshot first = s.Latest();
    ASSERT_TRUE(WaitUntil([&] { return s.Latest().Executed > first.Executed; }));
    for (const sim::Snapshot& shot : {first, s.Latest()})
        EXPECT_EQ(shot.Regs[2], static_cast<uint16_t>((shot.Executed + 1) / 2));
    EXPECT_TRUE(s.Active());
    s.Stop();
    const sim::RunResult r = run.End();
    EXPECT_FALSE(s.Active());
    EXPECT_EQ(r.end, RunEnd::Stopped);
    EXPECT_EQ(s.State().Regs[2], static_cast<uint16_t>((r.executed + 1) / 2));
    EXPECT_EQ(s.Executed(), r.executed);
}

TEST(Session, BreakpointsSetByAddressStopARunAndStepsAddUp) {
    Session s;
    LoadEndlessLoop(s);
    // A breakpoint on the INX at address 1.
    s.SetBreakpoints({false, true});
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    sim::RunResult r = Drive(s);
    EXPECT_EQ(r.end, RunEnd::Breakpoint);
    EXPECT_EQ(r.executed, 1u);
    s.SetBreakpoints({});
    ASSERT_TRUE(s.Start(Session::Kind::Step));
    r = Drive(s);
    EXPECT_EQ(r.end, RunEnd::Step);
    EXPECT_EQ(s.Executed(), 2u);
    EXPECT_EQ(s.LineAt(Session::NextAddress(s.State().Regs)), 1);
}

// A driver that gives the run up before its end (a window that closes) leaves a run
// that EndRun ends as stopped, counted and recorded.
TEST(Session, ARunGivenUpEndsAsStoppedCountedAndRecorded) {
    Session s;
    LoadEndlessLoop(s);
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    ASSERT_FALSE(s.Run().Advance(5000).ended);
    const sim::RunResult r = s.EndRun();
    EXPECT_EQ(r.end, RunEnd::Stopped);
    EXPECT_EQ(r.executed, 5000u);
    EXPECT_FALSE(s.Active());
    EXPECT_EQ(s.Executed(), 5000u);
    EXPECT_EQ(s.HistoryCount(), s.Executed());
    ASSERT_TRUE(s.StepBack());
    EXPECT_EQ(s.State().Regs, Straight(s, s.HistoryCount()).Regs);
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

// A run advanced in slices of any size gives exactly the states of one whole run, and
// those of straight execution: its end, its count, the stop rules' counts, the history,
// the profile counted as it went.
TEST(Session, SlicesOfAnySizeGiveTheStatesOfOneWholeRun) {
    struct Stop {
        const char* what;
        RunEnd end;
        uint64_t executed;
    };
    // R2 is n after instruction 2n - 1.
    const Stop stops[] = {
        {"watch", RunEnd::Watch, 2 * 700 - 1},
        {"breakpoint on its third pass with R2 > 500", RunEnd::Breakpoint, 2 * 503 - 1},
        {"run to the BNX", RunEnd::Target, 1},
        {"step", RunEnd::Step, 1},
    };
    const uint64_t budgets[] = {1, 2, 3, 999, 4096, 4097, uint64_t{1} << 26};
    for (const Stop& stop : stops) {
        for (const uint64_t budget : budgets) {
            SCOPED_TRACE(std::string(stop.what) + ", slices of " + std::to_string(budget));
            Session s;
            LoadEndlessLoop(s);
            s.SetProfiling(true);
            int target = -1;
            Session::Kind kind = Session::Kind::Run;
            if (stop.end == RunEnd::Watch) {
                s.MutableRules().watches.push_back(*sim::ParseWatch("R2=700"));
            }
            if (stop.end == RunEnd::Breakpoint) {
                s.SetBreakpoints({false, true});
                s.MutableRules().breakpoints.push_back(
                    {1, *sim::Condition::Parse("R2 > 500"), 3, true, 0});
            }
            if (stop.end == RunEnd::Target) target = 2;
            if (stop.end == RunEnd::Step) kind = Session::Kind::Step;
            ASSERT_TRUE(s.Start(kind, target));
            const sim::RunResult r = Drive(s, budget);
            EXPECT_EQ(r.end, stop.end);
            EXPECT_EQ(r.executed, stop.executed);
            EXPECT_EQ(s.State().Regs, Straight(s, stop.executed).Regs);
            EXPECT_EQ(s.HistoryCount(), stop.executed);
            EXPECT_EQ(s.Profile().Total(), stop.executed);
            EXPECT_EQ(s.Profile().at[1], s.State().Regs[2]);
            if (stop.end == RunEnd::Watch) {
                EXPECT_EQ(s.Rules().watches[0].hits, 1u);
            }
            if (stop.end == RunEnd::Breakpoint) {
                EXPECT_EQ(s.Rules().breakpoints[0].passes, 3u);
            }
            // After the INX at 1 (the target: the BNX at 2, not executed).
            EXPECT_EQ(r.last, stop.end == RunEnd::Target ? 2u : 1u);
            // Step Back walks the history the slices recorded.
            ASSERT_TRUE(s.StepBack());
            EXPECT_EQ(s.State().Regs, Straight(s, stop.executed - 1).Regs);
        }
    }
}

// A run advanced by a budget of time, as a browser's worker advances it, ends where one
// whole run ends.
TEST(Session, ARunAdvancedByTimeEndsWhereAWholeRunEnds) {
    Session s;
    LoadEndlessLoop(s);
    s.MutableRules().watches.push_back(*sim::ParseWatch("R2=30000"));
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    while (!sim::AdvanceFor(s.Run(), std::chrono::microseconds(200), 997).ended) {
    }
    const sim::RunResult r = s.EndRun();
    EXPECT_EQ(r.end, RunEnd::Watch);
    EXPECT_EQ(r.executed, 2u * 30000 - 1);
    EXPECT_EQ(s.State().Regs, Straight(s, r.executed).Regs);
}

// A run to an address that one slice ends just before: the next slice stops at it
// before executing anything.
TEST(Session, ASliceThatEndsBeforeTheTargetLeavesItForTheNext) {
    Session s;
    LoadEndlessLoop(s);
    ASSERT_TRUE(s.Start(Session::Kind::Run, 1)); // the INX, fetched after every BNX
    EXPECT_FALSE(s.Run().Advance(2).ended);      // INX, BNX: the INX is next
    const sim::Slice next = s.Run().Advance(100);
    EXPECT_TRUE(next.ended);
    const sim::RunResult r = s.EndRun();
    EXPECT_EQ(r.end, RunEnd::Target);
    EXPECT_EQ(r.executed, 2u);
    EXPECT_EQ(r.last, 1u);
}

TEST(Session, StepBackUndoesInstructionsAcrossRunsAndStepsButNotAGridEdit) {
    Session s;
    LoadEndlessLoop(s);
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    ASSERT_FALSE(s.Run().Advance(100'001).ended);
    s.EndRun();
    ASSERT_TRUE(s.Start(Session::Kind::Step));
    Drive(s);
    const uint64_t total = s.HistoryCount();
    ASSERT_EQ(total, 100'002u);
    for (const uint64_t back : {uint64_t{1}, uint64_t{2}, uint64_t{3}}) {
        ASSERT_TRUE(s.StepBack());
        EXPECT_EQ(s.State().Regs, Straight(s, total - back).Regs);
    }
    EXPECT_EQ(s.Executed(), total - 3);
    // A grid edit between runs: the next start begins a new history there.
    s.MutableState().Regs[9] = 5;
    ASSERT_TRUE(s.Start(Session::Kind::Step));
    Drive(s);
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
    LoadPortReader(s);
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    {
        Background run(s);
        ASSERT_TRUE(WaitUntil([&] { return s.Latest().Executed > 50000; }));
        s.Input(3, 77);
        ASSERT_TRUE(WaitUntil([&] { return s.Latest().Regs[8] == 77; }));
        s.Stop();
        run.End();
    }
    EXPECT_EQ(s.State().Ports[3], 77);
    // Back before the input, the port and R8 are as they were; forward again without
    // the input the program reads 0.
    ASSERT_TRUE(s.StartRunBack());
    DriveRunBack(s);
    EXPECT_EQ(s.HistoryCount(), 0u);
    EXPECT_EQ(s.State().Ports[3], 0);
    EXPECT_EQ(s.State().Regs[8], 0);
    // An input between runs is set at once and kept by the history.
    s.Input(3, 5);
    EXPECT_EQ(s.State().Ports[3], 5);
    ASSERT_TRUE(s.Start(Session::Kind::Step));
    Drive(s);
    EXPECT_FALSE(s.HistoryRestarted());
    EXPECT_EQ(s.State().Regs[1], 5);
}

TEST(Session, APacedRunPublishesEveryInstructionAndStopsAtOnce) {
    Session s;
    LoadEndlessLoop(s);
    s.SetPace(1);
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    // The first instruction at once, the next one a second later.
    const sim::Slice first = s.Run().Advance(1000);
    ASSERT_FALSE(first.ended);
    ASSERT_TRUE(first.wake.has_value());
    EXPECT_GT(*first.wake - sim::WorkClock::now(), std::chrono::milliseconds(500));
    EXPECT_EQ(s.Latest().Executed, 1u);
    EXPECT_FALSE(s.Run().Advance(1000).ended); // not due yet: nothing executed
    EXPECT_EQ(s.Latest().Executed, 1u);
    s.Stop();
    EXPECT_TRUE(s.Run().WakeRequested());
    EXPECT_TRUE(s.Run().Advance(1000).ended);
    const sim::RunResult r = s.EndRun();
    EXPECT_EQ(r.end, RunEnd::Stopped);
    EXPECT_EQ(r.executed, 1u);
}

TEST(Session, TheNextRunMayStartRightAfterAnEnd) {
    Session s;
    // INX R2 then the erased byte halts: each run executes two instructions from R0 = 0.
    machine::Machine& m = s.MutableState();
    m.CodeMemory.fill(machine::kErased);
    m.CodeMemory[1] = 0x82;
    s.Load({0, 1, 2});
    for (int i = 0; i < 3; ++i) {
        s.MutableState().Regs[0] = 0;
        ASSERT_TRUE(s.Start(Session::Kind::Run));
        EXPECT_EQ(Drive(s).end, RunEnd::Halt);
    }
    EXPECT_EQ(s.State().Regs[2], 3);
}

// Before: a new speed chosen during a run was ignored until the next RUN.
TEST(Session, ANewSpeedTakesEffectDuringTheRun) {
    Session s;
    LoadEndlessLoop(s);
    s.SetPace(2);
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    Background run(s);
    ASSERT_TRUE(WaitUntil([&] { return s.Latest().Executed >= 1; }));
    // At full speed the run goes far past what two a second could reach...
    s.SetPace(0);
    ASSERT_TRUE(WaitUntil([&] { return s.Latest().Executed > 100'000; }, 5000));
    // ...and back at one a second it publishes every instruction again.
    s.SetPace(1000);
    const uint64_t at = s.Latest().Executed;
    ASSERT_TRUE(WaitUntil([&] { return s.Latest().Executed > at + 5; }, 5000));
    s.Stop();
    const sim::RunResult r = run.End();
    EXPECT_EQ(r.end, RunEnd::Stopped);
    EXPECT_EQ(s.State().Regs[2], static_cast<uint16_t>((r.executed + 1) / 2));
}

// Before: Run Back searched the history on the caller's thread (7 s for 9 x 10^9
// instructions); now it is a search a driver advances slice by slice, and STOP cancels
// it.
TEST(Session, RunBackIsASearchInSlicesThatStopCancels) {
    Session s;
    LoadEndlessLoop(s);
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    ASSERT_FALSE(s.Run().Advance(3'000'001).ended);
    s.EndRun();
    const uint64_t count = s.HistoryCount();
    // A breakpoint on the INX (address 1): the last stop is one or two before the end.
    std::vector<bool> marks(4, false);
    marks[1] = true;
    s.SetBreakpoints(marks);
    ASSERT_TRUE(s.StartRunBack());
    EXPECT_TRUE(s.Busy());
    EXPECT_FALSE(s.Start(Session::Kind::Run)); // nothing else starts meanwhile
    Session::RunBackEnd end = DriveRunBack(s);
    EXPECT_FALSE(s.RunBackActive());
    EXPECT_FALSE(end.cancelled);
    EXPECT_GE(end.undone, 1u);
    EXPECT_LE(end.undone, 2u);
    EXPECT_EQ(s.HistoryCount(), count - end.undone);
    // Without breakpoints it searches the whole history, in slices that tell how far
    // they have come; cancelled, it undoes nothing.
    s.SetBreakpoints({});
    const uint64_t before = s.HistoryCount();
    ASSERT_TRUE(s.StartRunBack());
    const sim::Slice slice = s.RunBackSearch().Advance(1'000'000);
    EXPECT_FALSE(slice.ended);
    EXPECT_TRUE(slice.progressed);
    EXPECT_GT(s.RunBackProgress().first, 990'000u);
    EXPECT_LE(s.RunBackProgress().first, 1'000'000u);
    EXPECT_EQ(s.RunBackProgress().second, before);
    s.CancelRunBack();
    end = DriveRunBack(s);
    EXPECT_TRUE(end.cancelled);
    EXPECT_EQ(end.undone, 0u);
    EXPECT_EQ(s.HistoryCount(), before);
}

// Run Back in slices of any size goes back to where Run Back at once goes: to the last
// pass of an enabled breakpoint, past a disabled one to the start.
TEST(Session, RunBackInSlicesFindsWhatOneWholeSearchFinds) {
    for (const bool enabled : {true, false}) {
        for (const uint64_t budget : {uint64_t{1}, uint64_t{2}, uint64_t{1000}, uint64_t{4096},
                                      uint64_t{70'001}, Session::kRunBackSlice}) {
            SCOPED_TRACE(std::to_string(budget) + (enabled ? ", enabled" : ", disabled"));
            Session sliced, whole;
            for (Session* s : {&sliced, &whole}) {
                LoadEndlessLoop(*s);
                ASSERT_TRUE(s->Start(Session::Kind::Run));
                ASSERT_FALSE(s->Run().Advance(100'000).ended);
                s->EndRun();
                s->MutableRules().breakpoints.push_back({1, {}, 0, enabled, 0});
            }
            sliced.SetBreakpoints({false, true});
            ASSERT_TRUE(sliced.StartRunBack());
            DriveRunBack(sliced, budget);
            whole.SetBreakpoints({false, true});
            ASSERT_TRUE(whole.StartRunBack());
            DriveRunBack(whole, uint64_t{1} << 40); // the whole search in one slice
            EXPECT_EQ(sliced.HistoryCount(), whole.HistoryCount());
            EXPECT_EQ(sliced.State().Regs, whole.State().Regs);
            // The INX is every odd instruction: its last pass is instruction 99,999.
            EXPECT_EQ(sliced.HistoryCount(), enabled ? 99'999u : 0u);
        }
    }
}

// Before: Run Back stopped at a disabled breakpoint's marker, which no run stops at.
TEST(Session, RunBackPassesOverADisabledBreakpoint) {
    Session s;
    LoadEndlessLoop(s);
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    ASSERT_FALSE(s.Run().Advance(100'001).ended);
    s.EndRun();
    std::vector<bool> marks(4, false);
    marks[1] = true;
    s.SetBreakpoints(marks);
    sim::Breakpoint off;
    off.address = 1;
    off.enabled = false;
    s.MutableRules().breakpoints.push_back(off);
    ASSERT_TRUE(s.StartRunBack());
    DriveRunBack(s);
    EXPECT_EQ(s.HistoryCount(), 0u) << "back to the start, past every pass of the INX";
    // Enabled again, the same marker stops Run Back once more.
    s.MutableRules().breakpoints.front().enabled = true;
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    Drive(s);
    s.MutableRules().breakpoints.clear();
    s.SetBreakpoints({});
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    ASSERT_FALSE(s.Run().Advance(100'000).ended);
    s.EndRun();
    s.SetBreakpoints(marks);
    s.MutableRules().breakpoints.push_back(off);
    s.MutableRules().breakpoints.front().enabled = true;
    const uint64_t count = s.HistoryCount();
    ASSERT_TRUE(s.StartRunBack());
    DriveRunBack(s);
    EXPECT_GE(s.HistoryCount() + 2, count);
    EXPECT_LT(s.HistoryCount(), count);
}

TEST(Session, APacedRunToAnAddressStopsAtItsFetchAddressPast4095) {
    // Memory full of INX R2: from R0 = 4095 the fetches go to 0, 1, 2 (R0 0x1000 on).
    // The paced run compared the whole 16-bit address and went on.
    Session s;
    machine::Machine& m = s.MutableState();
    m.CodeMemory.fill(0x82);
    m.Regs = {};
    m.Regs[0] = 4095;
    s.Load(std::vector<int32_t>(4097, 0));
    s.SetPace(1000);
    ASSERT_TRUE(s.Start(Session::Kind::Run, 2));
    const sim::RunResult r = Drive(s);
    EXPECT_EQ(r.end, RunEnd::Target);
    EXPECT_EQ(r.executed, 2u);
    EXPECT_EQ(s.State().Regs[0], 0x1001);
}

TEST(Session, RulesStopARunAndKeepTheirCounts) {
    Session s;
    LoadEndlessLoop(s);
    // INX R2 is every other instruction: R2 becomes 1000 after instruction 1999.
    s.MutableRules().watches.push_back(*sim::ParseWatch("R2=1000"));
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    sim::RunResult r = Drive(s);
    EXPECT_EQ(r.end, RunEnd::Watch);
    EXPECT_EQ(r.executed, 1999u);
    EXPECT_EQ(sim::StopText(r, s.State(), &s.Rules()), "watch R2=1000 after 001 INX R2");
    EXPECT_EQ(s.Rules().watches[0].hits, 1u);
    // A breakpoint on the INX whose condition holds from R2 = 1501 on, stopping on the
    // third such pass; the watch no longer fires (R2 stays above 1000).
    s.SetBreakpoints({false, true});
    s.MutableRules().breakpoints.push_back({1, *sim::Condition::Parse("R2 > 1500"), 3, true, 0});
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    r = Drive(s);
    EXPECT_EQ(r.end, RunEnd::Breakpoint);
    EXPECT_EQ(s.State().Regs[2], 1503);
    EXPECT_EQ(s.Rules().breakpoints[0].passes, 3u);
    // At a chosen speed every instruction goes through the same tests.
    s.MutableRules().breakpoints.clear();
    s.SetBreakpoints({});
    s.MutableRules().watches[0] = *sim::ParseWatch("R2 = 1506");
    s.SetPace(1000);
    ASSERT_TRUE(s.Start(Session::Kind::Run));
    r = Drive(s);
    EXPECT_EQ(r.end, RunEnd::Watch);
    EXPECT_EQ(r.executed, 6u);
    EXPECT_EQ(sim::StopText(r, s.State(), &s.Rules()), "watch R2=1506 after 001 INX R2");
    // A new program starts the counts again.
    LoadEndlessLoop(s);
    EXPECT_EQ(s.Rules().watches[0].hits, 0u);
}

TEST(Session, TheProfileIsExactOverRunsStepsGridEditsAndStepBack) {
    Session s;
    LoadEndlessLoop(s);
    const auto run = [&](Session::Kind kind, const char* watch) {
        s.MutableRules().watches.assign(1, *sim::ParseWatch(watch));
        ASSERT_TRUE(s.Start(kind));
        Drive(s);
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

// The profile's replay as work in slices of any size counts what one replay counts, and
// while it goes on nothing else starts and an input waits for its end.
TEST(Session, TheProfileCountedInSlicesIsTheWholeCount) {
    for (const uint64_t budget : {uint64_t{1}, uint64_t{777}, uint64_t{4096}, uint64_t{1} << 24}) {
        SCOPED_TRACE(std::to_string(budget));
        Session s;
        LoadEndlessLoop(s);
        for (const char* watch :
             {"R2=3000", "R2=4000"}) { // two uncounted runs, a grid edit between
            s.MutableRules().watches.assign(1, *sim::ParseWatch(watch));
            ASSERT_TRUE(s.Start(Session::Kind::Run));
            Drive(s);
            s.MutableState().Regs[9] = 1;
        }
        ASSERT_TRUE(s.ProfilePending());
        ASSERT_TRUE(s.StartProfileCount());
        EXPECT_TRUE(s.Busy());
        EXPECT_FALSE(s.Start(Session::Kind::Step));
        s.Input(4, 9);
        EXPECT_EQ(s.State().Ports[4], 0);
        Advance(s.ProfileCount(), budget);
        s.EndProfileCount();
        EXPECT_EQ(s.State().Ports[4], 9);
        EXPECT_FALSE(s.ProfilePending());
        const sim::ExecutionCounts& p = s.Profile();
        EXPECT_EQ(p.Total(), s.Executed());
        EXPECT_EQ(p.at[1], 4000u);
    }
}

// Before: every Step Back and Run Back replayed the whole history for the profile (a
// minute of held window after a minute's run); now only the shorter of what is undone
// and what stays is replayed, and the counts stay exact across counted runs, runs no one
// counted, and time travel into either.
TEST(Session, TimeTravelTakesItsInstructionsOffTheProfile) {
    Session s;
    LoadEndlessLoop(s);
    const auto run = [&](const char* watch) {
        s.MutableRules().watches.assign(1, *sim::ParseWatch(watch));
        ASSERT_TRUE(s.Start(Session::Kind::Run));
        Drive(s);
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
    DriveRunBack(s);
    EXPECT_GT(s.HistoryCount(), 9000u);
    exact("Run Back to the last pass of the INX");
    s.SetBreakpoints({});
    ASSERT_TRUE(s.StartRunBack());
    DriveRunBack(s);
    EXPECT_EQ(s.HistoryCount(), 0u);
    exact("back to the start");
}

} // namespace
