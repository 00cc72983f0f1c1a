// The simulator thread without a window: a small receiver stands in for the main
// window, owning the session whose run the thread advances, as the window's driver
// does. The UI thread is this test's main thread with a QCoreApplication; events are
// served only where a test says so, as a UI thread busy elsewhere would not serve them.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "qtmodel/RunDriver.h"
#include "qtmodel/TDebug.h"
#include "sim/Session.h"
#include "workbench/Model.h"

namespace {

using sim::RunEnd;

// Owns the session before the run, so the run is stopped and joined before it goes.
class Receiver : public QObject {
  public:
    explicit Receiver(int* endRunCalls = nullptr) : endRunCalls_(endRunCalls) {}

    sim::Session s;
    const machine::Machine& m = s.State();

    int endRuns = 0;
    sim::RunResult last;
    bool onUiThread = false;
    bool workerWaited = false;
    std::function<void()> duringEndRun;

    std::unique_ptr<qtmodel::TDebug> DebugThread;

    void Load(std::initializer_list<uint8_t> bytes, std::vector<bool> breakpoints = {}) {
        size_t i = 0;
        for (uint8_t b : bytes)
            s.MutableState().CodeMemory[i++] = b;
        s.Load(std::vector<int32_t>(bytes.size() + 1, 0));
        s.SetBreakpoints(breakpoints);
    }
    void Start(bool step) {
        DebugThread.reset();
        ASSERT_TRUE(s.Start(step ? sim::Session::Kind::Step : sim::Session::Kind::Run));
        DebugThread = std::make_unique<qtmodel::TDebug>(s.Run(), uint64_t{1} << 20,
                                                        [this] { EndRun(s.EndRun()); });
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

void LoadEndless(Receiver& r, std::vector<bool> breakpoints = {}) {
    r.Load(kEndless, std::move(breakpoints));
    r.s.MutableState().Regs[5] = 1;
    r.s.MutableState().Regs[7] = 0xFFFF;
}

// Waits for the worker to post its end and finish, without serving events, as a UI
// thread busy elsewhere would.
bool WaitForHandOver(qtmodel::TDebug& t) {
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
    LoadEndless(r, {false, true}); // the INX R2 line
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
    r.s.Stop();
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

// The window's driver over the model: a run's end and a Run Back's progress and end come
// back to the model, which tells its listeners; a window that goes takes a run over
// without its end being told.
TEST(RunDriver, AdvancesTheModelsWorkAndHandsItsEndBack) {
    struct Told : workbench::Listener {
        std::vector<workbench::Work> started, ended;
        int progress = 0;
        void RunStarted(workbench::Work w) override { started.push_back(w); }
        void RunProgress(workbench::Work, uint64_t, uint64_t) override { ++progress; }
        void RunEnded(const workbench::WorkEnd& e) override { ended.push_back(e.work); }
    } told;
    workbench::Model model;
    model.Subscribe(told);
    machine::Machine image;
    image.CodeMemory[1] = 0x82; // INX R2; BNX R7 back to it
    image.CodeMemory[2] = 0xC7;
    image.CodeSize = 3;
    ASSERT_TRUE(model.LoadProgram(image, {" ", " 001 82", " 002 C7"}, {0, 1, 2, 0}));
    model.SetValue(workbench::Table::Registers, 5, 1);
    model.SetValue(workbench::Table::Registers, 7, 0xFFFF);
    {
        qtmodel::RunDriver driver(model);
        ASSERT_TRUE(model.Start(sim::Session::Kind::Run));
        ASSERT_TRUE(
            ServeEventsUntil([&] { return model.Session().Latest().Executed > 1'000'000; }));
        model.Session().Stop();
        ASSERT_TRUE(ServeEventsUntil([&] { return told.ended.size() == 1; }));
        EXPECT_FALSE(model.Busy());
        EXPECT_TRUE(driver.Worker()->isFinished());
        ASSERT_TRUE(model.StartRunBack()); // no breakpoint: the whole history, back to 0
        ASSERT_TRUE(ServeEventsUntil([&] { return told.ended.size() == 2; }));
        EXPECT_EQ(model.Session().HistoryCount(), 0u);
        EXPECT_GE(told.progress, 1);
        ASSERT_TRUE(model.Start(sim::Session::Kind::Run));
        ServeEventsFor(10);
    } // the window goes during a run
    EXPECT_FALSE(model.Busy());
    EXPECT_GT(model.Session().Executed(), 0u);
    ServeEventsFor(20);
    using W = workbench::Work;
    EXPECT_EQ(told.started, (std::vector<W>{W::Run, W::RunBack, W::Run}));
    EXPECT_EQ(told.ended, (std::vector<W>{W::Run, W::RunBack}));
    model.Unsubscribe(told);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
