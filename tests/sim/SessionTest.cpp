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

} // namespace
