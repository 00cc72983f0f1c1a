#pragma once
// The simulator thread: one object per press of RUN or STEP.

#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "machine/Machine.h"
#include "sim/RunLoop.h"

namespace sim {

// Runs the machine on its own thread, then posts the end of the run to the thread that
// created it (the UI thread) and ends: the handler runs there from the event loop, after
// the run's thread has been joined. No worker waits for the window, so a UI thread that
// stops and joins the run never waits for a worker that waits for it, and a handler may
// start the next run at once.
//
// In the workbench its owner is the simulation session (sim/Session), which holds the
// data the run works on. The run works on the machine, LineMap and StepMode without locks: their
// owner keeps off them from start() until the EndRun handler is called (or StopAndWait returns),
// and must outlive this object. A window that owns a TDebug as a member declares it
// after the data, or calls StopAndWait first in its destructor. A start looks like:
//
//     DebugThread = std::make_unique<sim::TDebug>(
//         m, a.LineMap, StepMode, [this](const sim::RunResult&) { EndRun(); });
//     DebugThread->start();
//
// StopAndWait skips the EndRun handler; a caller that goes on using the window after
// it (rather than closing) restores the buttons itself.
class TDebug final : public QThread {
    Q_OBJECT

  public:
    // Called on the UI thread at the end of the run, while the run's thread waits. It
    // must not delete this object (deleteLater is fine).
    using EndRunHandler = std::function<void(const RunResult&)>;

    TDebug(machine::Machine& m, const std::vector<int32_t>& lineMap, const bool& stepMode,
           EndRunHandler endRun, QObject* parent = nullptr);
    // Stops and joins the run; the handler is not called afterwards.
    ~TDebug() override;

    // Before start(): an observer of the run between instructions (see RunObserver), and
    // an address at which the run ends before executing the instruction there.
    void SetObserver(RunObserver* observer) { observer_ = observer; }
    void SetStopBefore(int address) { stopBefore_ = address; }
    // Before start(): the run's stop rules (conditions, watchpoints, whose counts it
    // updates) and the execution counts it adds to; none when null (see RunSetup).
    void SetRules(StopRules* rules) { rules_ = rules; }
    void SetCounts(ExecutionCounts* counts) { counts_ = counts; }
    // 0 for full speed, else instructions per second, with the observer called after
    // every instruction. Before start(), or during the run: it takes the new speed
    // between two instructions at once.
    void SetPace(int perSecond);

    // STOP: the run ends after the instruction it is executing.
    void Terminate();
    bool Terminated() const { return terminated_.load(std::memory_order_relaxed); }

    // Stops the run, cancels its hand-over if EndRun has not run yet, and joins the
    // thread. Afterwards the run's thread touches nothing and the handler is never
    // called. UI thread only; safe at any time, also inside the handler and twice.
    void StopAndWait();

    // The run's result, once its thread has ended (after StopAndWait).
    RunResult Result() const;

  protected:
    void run() override { Execute(); }

  private:
    void Execute();
    // Invoked by name: the queued call then carries nothing that the run's thread built.
    Q_INVOKABLE void EndRun();

    machine::Machine& machine_;
    const std::vector<int32_t>& lineMap_;
    const bool& stepMode_;
    EndRunHandler endRun_;
    RunObserver* observer_ = nullptr;
    int stopBefore_ = -1;
    StopRules* rules_ = nullptr;
    ExecutionCounts* counts_ = nullptr;
    std::atomic<int> pace_{0};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> wake_{false}; // a stop or a new speed: the full-speed loop comes back

    // The hand-over, guarded by mutex_.
    mutable std::mutex mutex_;
    RunResult result_;
    bool handingOver_ = false; // the end is posted, EndRun not yet served
    bool endRunDone_ = false;  // EndRun has been served
    bool cancelled_ = false;   // the UI side gave the hand-over up
};

} // namespace sim
