// The simulator thread without a window: a small receiver stands in for the main
// window, owning the machine state and the run as the window does.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTest>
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
        for (uint8_t b : bytes) m.CodeMemory[i++] = b;
        LineMap.assign(bytes.size() + 1, 0);
    }
    void Start(bool step) {
        StepMode = step;
        DebugThread = std::make_unique<sim::TDebug>(
            m, LineMap, StepMode, [this](const sim::RunResult& r) { EndRun(r); });
        DebugThread->start();
    }

  private:
    void EndRun(const sim::RunResult& r) {
        if (endRunCalls_) ++*endRunCalls_;
        ++endRuns;
        last = r;
        onUiThread = QThread::currentThread() == thread();
        workerWaited = DebugThread->isRunning() && DebugThread->WaitsForEndRun();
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

// Waits for the worker to reach its hand-over without serving events, as a UI thread
// busy elsewhere would.
bool WaitForHandOver(sim::TDebug& t) {
    QElapsedTimer timer;
    timer.start();
    while (!t.WaitsForEndRun()) {
        if (timer.elapsed() > 10000) return false;
        QThread::msleep(1);
    }
    return true;
}

} // namespace

class TDebugTest : public QObject {
    Q_OBJECT

  private slots:
    void runEndsWithEndRunOnTheUiThreadWhileTheWorkerWaits() {
        Receiver r;
        r.Load(kHalting);
        r.Start(false);
        QCOMPARE(r.endRuns, 0); // never before the starter has returned to the event loop
        QTRY_COMPARE(r.endRuns, 1);
        QVERIFY(r.onUiThread);
        QVERIFY(r.workerWaited);
        QCOMPARE(r.last.end, RunEnd::Halt);
        QCOMPARE(r.last.executed, uint64_t{3});
        QCOMPARE(r.m.Regs[0], uint16_t{2});
        QCOMPARE(r.m.Regs[3], uint16_t{1});
        QVERIFY(r.DebugThread->wait(10000));
    }

    void runThatEndsAtOnceStillWaitsForTheEventLoop() {
        Receiver r;
        r.Load({0x10}); // erased at 1: rewinds
        r.Start(false);
        QVERIFY(WaitForHandOver(*r.DebugThread));
        QCOMPARE(r.endRuns, 0);
        QVERIFY(r.DebugThread->isRunning());
        QTRY_COMPARE(r.endRuns, 1);
        QCOMPARE(r.last.end, RunEnd::Rewound);
        QCOMPARE(r.m.Regs[0], uint16_t{0xFFFF});
    }

    void stepRunsOneInstructionThenRunGoesOn() {
        Receiver r;
        r.Load(kHalting);
        r.Start(true);
        QTRY_COMPARE(r.endRuns, 1);
        QCOMPARE(r.last.end, RunEnd::Step);
        QCOMPARE(r.m.Regs[0], uint16_t{1});
        r.Start(false); // replaces the ended run
        QTRY_COMPARE(r.endRuns, 2);
        QCOMPARE(r.last.end, RunEnd::Halt);
        QCOMPARE(r.last.executed, uint64_t{2});
    }

    void breakpointEndsTheRun() {
        Receiver r;
        LoadEndless(r);
        r.LineMap[1] = static_cast<int32_t>(sim::kBreakpointBit); // the INX R2 line
        r.Start(false);
        QTRY_COMPARE(r.endRuns, 1);
        QCOMPARE(r.last.end, RunEnd::Breakpoint);
        QCOMPARE(r.last.executed, uint64_t{1});
        QCOMPARE(r.m.Regs[2], uint16_t{1});
    }

    void stopEndsAnEndlessRunAtAnInstruction() {
        Receiver r;
        LoadEndless(r);
        r.Start(false);
        QTest::qWait(20);
        QCOMPARE(r.endRuns, 0);
        r.DebugThread->Terminate();
        QTRY_COMPARE(r.endRuns, 1);
        QCOMPARE(r.last.end, RunEnd::Stopped);
        // The state shown is the one after the last instruction executed.
        QCOMPARE(r.m.Regs[2], static_cast<uint16_t>((r.last.executed + 1) / 2));
        QCOMPARE(r.m.Regs[0], uint16_t(r.last.executed % 2 ? 1 : 0));
    }

    void closingDuringAnEndlessRunStopsAndJoinsIt() {
        int calls = 0;
        auto r = std::make_unique<Receiver>(&calls);
        LoadEndless(*r);
        r->Start(false);
        QThread::msleep(10);
        r.reset(); // the window goes; its run must not outlive it
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0);
    }

    void closingWhileTheRunWaitsForEndRunCancelsIt() {
        int calls = 0;
        auto r = std::make_unique<Receiver>(&calls);
        r->Load(kHalting);
        r->Start(false);
        QVERIFY(WaitForHandOver(*r->DebugThread));
        r.reset();
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0);
    }

    void stopAndWaitWithTheObjectKeptSkipsEndRun() {
        Receiver r;
        r.Load(kHalting);
        r.Start(false);
        QVERIFY(WaitForHandOver(*r.DebugThread));
        r.DebugThread->StopAndWait();
        QVERIFY(r.DebugThread->isFinished());
        QCoreApplication::processEvents(); // the queued EndRun finds the hand-over cancelled
        QCOMPARE(r.endRuns, 0);
        r.DebugThread->StopAndWait(); // twice is harmless
    }

    void stopAndWaitInsideEndRunDoesNotDeadlock() {
        Receiver r;
        r.Load(kHalting);
        r.duringEndRun = [&r] { r.DebugThread->StopAndWait(); };
        r.Start(false);
        QTRY_COMPARE(r.endRuns, 1);
        QVERIFY(r.DebugThread->isFinished());
    }
};

QTEST_GUILESS_MAIN(TDebugTest)
#include "TDebugTest.moc"
