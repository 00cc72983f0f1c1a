// The simulator thread without a window: a small receiver stands in for the main
// window, owning the machine state and the run as the window does. The UI thread is
// this test's main thread with a QCoreApplication; events are served only where a test
// says so, as a UI thread busy elsewhere would not serve them.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "sim/TDebug.h"

namespace {

using sim::RunEnd;

// Owns the data before the run, so the run is stopped and joined before they go.
class Receiver : public QObject {
  public:
    explicit Receiver(int* endRunCalls = nullptr) : endRunCalls_(endRunCalls) {}

    machine::Machine m;
    std::vector<int32_t> LineMap;
    bool StepMode = false;

    int endRuns = 0;
    sim::RunResult last;
    bool onUiThread = false;
    bool workerWaited = false;
    std::function<void()> duringEndRun;

    std::unique_ptr<sim::TDebug> DebugThread;

    void Load(std::initializer_list<uint8_t> bytes) {
        size_t i = 0;
        for (uint8_t b : bytes)
            m.CodeMemory[i++] = b;
        LineMap.assign(bytes.size() + 1, 0);
    }
    void Start(bool step) {
        StepMode = step;
        DebugThread = std::make_unique<sim::TDebug>(m, LineMap, StepMode,
                                                    [this](const sim::RunResult& r) { EndRun(r); });
        DebugThread->start();
    }

  private:
    void EndRun(const sim::RunResult& r) {
        if (endRunCalls_) ++*endRunCalls_;
        ++endRuns;
        last = r;
        onUiThread = QThread::currentThread() == thread();
        workerWaited = DebugThread->isRunning();
        if (duringEndRun) duringEndRun();
    }
    int* endRunCalls_;
};

// INX R2, INX R3, then the erased byte at 3 halts.
const std::initializer_list<uint8_t> kHalting = {0x10, 0x82, 0x83};
// INX R2, BNX R7 back to it; endless with R5 = 1 and R7 = -1.
const std::initializer_list<uint8_t> kEndless = {0x10, 0x82, 0xC7};

void LoadEndless(Receiver& r) {
    r.Load(kEndless);
    r.m.Regs[5] = 1;
    r.m.Regs[7] = 0xFFFF;
}

// Waits for the worker to post its end and finish, without serving events, as a UI
// thread busy elsewhere would.
bool WaitForHandOver(sim::TDebug& t) {
    QElapsedTimer timer;
    timer.start();
    while (!t.isFinished()) {
        if (timer.elapsed() > 10000) return false;
        QThread::msleep(1);
    }
    return true;
}

// Serves the UI thread's events until done() holds (at most ten seconds).
bool ServeEventsUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void ServeEventsFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    ServeEventsUntil([&] { return timer.elapsed() >= ms; });
}

// Before: the worker waited for its EndRun to be served, as a synchronised call does.
TEST(TDebug, RunEndsWithEndRunOnTheUiThreadAfterTheWorkerHasEnded) {
    Receiver r;
    r.Load(kHalting);
    r.Start(false);
    EXPECT_EQ(r.endRuns, 0); // never before the starter has returned to the event loop
    ASSERT_TRUE(ServeEventsUntil([&] { return r.endRuns == 1; }));
    EXPECT_TRUE(r.onUiThread);
    EXPECT_FALSE(r.workerWaited);
    EXPECT_EQ(r.last.end, RunEnd::Halt);
    EXPECT_EQ(r.last.executed, 3u);
    EXPECT_EQ(r.m.Regs[0], 2);
    EXPECT_EQ(r.m.Regs[3], 1);
    EXPECT_TRUE(r.DebugThread->wait(10000));
}

TEST(TDebug, RunThatEndsAtOnceStillWaitsForTheEventLoop) {
    Receiver r;
    r.Load({0x10}); // erased at 1: rewinds
    r.Start(false);
    ASSERT_TRUE(WaitForHandOver(*r.DebugThread));
    // The worker posted its end and ended, with no event served meanwhile.
    EXPECT_TRUE(r.DebugThread->wait(10000));
    EXPECT_EQ(r.endRuns, 0);
    ASSERT_TRUE(ServeEventsUntil([&] { return r.endRuns == 1; }));
    EXPECT_EQ(r.last.end, RunEnd::Rewound);
    EXPECT_EQ(r.m.Regs[0], 0xFFFF);
}

TEST(TDebug, StepRunsOneInstructionThenRunGoesOn) {
    Receiver r;
    r.Load(kHalting);
    r.Start(true);
    ASSERT_TRUE(ServeEventsUntil([&] { return r.endRuns == 1; }));
    EXPECT_EQ(r.last.end, RunEnd::Step);
    EXPECT_EQ(r.m.Regs[0], 1);
    r.Start(false); // replaces the ended run
    ASSERT_TRUE(ServeEventsUntil([&] { return r.endRuns == 2; }));
    EXPECT_EQ(r.last.end, RunEnd::Halt);
    EXPECT_EQ(r.last.executed, 2u);
}

TEST(TDebug, BreakpointEndsTheRun) {
    Receiver r;
    LoadEndless(r);
    r.LineMap[1] = static_cast<int32_t>(sim::kBreakpointBit); // the INX R2 line
    r.Start(false);
    ASSERT_TRUE(ServeEventsUntil([&] { return r.endRuns == 1; }));
    EXPECT_EQ(r.last.end, RunEnd::Breakpoint);
    EXPECT_EQ(r.last.executed, 1u);
    EXPECT_EQ(r.m.Regs[2], 1);
}

TEST(TDebug, StopEndsAnEndlessRunAtAnInstruction) {
    Receiver r;
    LoadEndless(r);
    r.Start(false);
    ServeEventsFor(20);
    EXPECT_EQ(r.endRuns, 0);
    r.DebugThread->Terminate();
    ASSERT_TRUE(ServeEventsUntil([&] { return r.endRuns == 1; }));
    EXPECT_EQ(r.last.end, RunEnd::Stopped);
    // The state shown is the one after the last instruction executed.
    EXPECT_EQ(r.m.Regs[2], static_cast<uint16_t>((r.last.executed + 1) / 2));
    EXPECT_EQ(r.m.Regs[0], r.last.executed % 2 ? 1 : 0);
}

TEST(TDebug, ClosingDuringAnEndlessRunStopsAndJoinsIt) {
    int calls = 0;
    auto r = std::make_unique<Receiver>(&calls);
    LoadEndless(*r);
    r->Start(false);
    QThread::msleep(10);
    r.reset(); // the window goes; its run must not outlive it
    ServeEventsFor(20);
    EXPECT_EQ(calls, 0);
}

TEST(TDebug, ClosingWithTheEndPostedCancelsIt) {
    int calls = 0;
    auto r = std::make_unique<Receiver>(&calls);
    r->Load(kHalting);
    r->Start(false);
    ASSERT_TRUE(WaitForHandOver(*r->DebugThread));
    r.reset();
    ServeEventsFor(20);
    EXPECT_EQ(calls, 0);
}

TEST(TDebug, StopAndWaitWithTheObjectKeptSkipsEndRun) {
    Receiver r;
    r.Load(kHalting);
    r.Start(false);
    ASSERT_TRUE(WaitForHandOver(*r.DebugThread));
    r.DebugThread->StopAndWait();
    EXPECT_TRUE(r.DebugThread->isFinished());
    ServeEventsFor(20); // the queued EndRun finds the hand-over cancelled
    EXPECT_EQ(r.endRuns, 0);
    r.DebugThread->StopAndWait(); // twice is harmless
}

TEST(TDebug, StopAndWaitInsideEndRunDoesNotDeadlock) {
    Receiver r;
    r.Load(kHalting);
    r.duringEndRun = [&r] { r.DebugThread->StopAndWait(); };
    r.Start(false);
    ASSERT_TRUE(ServeEventsUntil([&] { return r.endRuns == 1; }));
    EXPECT_TRUE(r.DebugThread->isFinished());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
