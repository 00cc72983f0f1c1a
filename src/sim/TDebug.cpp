#include "sim/TDebug.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <span>
#include <thread>
#include <utility>

namespace sim {

namespace {

// A run at a given number of instructions per second: one instruction at a time, each
// followed by the end tests of a full-speed run and by the observer, then a wait until
// the next instruction is due, in slices short enough to see a STOP at once.
RunResult RunPaced(machine::Machine& m, RunSetup setup, int perSecond,
                   const std::atomic<bool>& terminated) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / std::clamp(perSecond, 1, 1000));
    RunObserver* const observer = setup.Observer;
    const int stopBefore = setup.StopBefore;
    setup.Observer = nullptr;
    setup.Terminated = nullptr;
    setup.StopBefore = -1;
    setup.limit = 1;
    uint64_t executed = 0;
    auto due = Clock::now();
    for (;;) {
        const RunResult r = RunMachine(m, setup);
        executed += r.executed;
        if (r.end != RunEnd::Limit) return {r.end, executed};
        // Only the start of a run rewinds before an erased byte.
        setup.RewindAtErased = false;
        if (terminated.load(std::memory_order_relaxed)) return {RunEnd::Stopped, executed};
        // The target is the memory address of the next fetch, R0 + 1 past 4095 wrapped.
        if (stopBefore >= 0 &&
            (m.Regs[0] + 1u) % machine::kMemorySize == static_cast<uint32_t>(stopBefore))
            return {RunEnd::Target, executed};
        if (observer) observer->Between(executed, m.Regs, m.Ports);
        due += period;
        for (auto now = Clock::now(); now < due; now = Clock::now()) {
            if (terminated.load(std::memory_order_relaxed)) return {RunEnd::Stopped, executed};
            std::this_thread::sleep_for(
                std::min<Clock::duration>(due - now, std::chrono::milliseconds(5)));
        }
    }
}

} // namespace

TDebug::TDebug(machine::Machine& m, const std::vector<int32_t>& lineMap, const bool& stepMode,
               EndRunHandler endRun, QObject* parent)
    : QThread(parent), machine_(m), lineMap_(lineMap), stepMode_(stepMode),
      endRun_(std::move(endRun)) {}

TDebug::~TDebug() {
    StopAndWait();
}

void TDebug::Execute() {
    RunSetup setup;
    setup.LineMap = std::span<const int32_t>(lineMap_.data(), lineMap_.size());
    setup.StepMode = stepMode_;
    setup.Terminated = &terminated_;
    setup.Observer = observer_;
    setup.StopBefore = stopBefore_;
    const RunResult r = pace_ > 0 && !stepMode_ ? RunPaced(machine_, setup, pace_, terminated_)
                                                : RunMachine(machine_, setup);

    std::unique_lock lock(mutex_);
    result_ = r;
    if (cancelled_) return;
    handingOver_ = true;
    // The call is queued to this object, which lives on the UI thread, so EndRun runs
    // there from its event loop: never before the handler that started the run returns.
    // Everything EndRun reads passes through mutex_.
    QMetaObject::invokeMethod(this, "EndRun", Qt::QueuedConnection);
    served_.wait(lock, [this] { return endRunDone_ || cancelled_; });
    handingOver_ = false;
}

void TDebug::EndRun() {
    RunResult r;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_ || !handingOver_ || endRunDone_) return;
        r = result_;
    }
    // The run's thread waits meanwhile: the machine state is settled.
    if (endRun_) endRun_(r);
    {
        std::lock_guard lock(mutex_);
        endRunDone_ = true;
    }
    served_.notify_all();
}

void TDebug::StopAndWait() {
    Terminate();
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    served_.notify_all();
    wait();
    // Taking the lock once more orders the run's last writes to the machine before
    // whatever the caller does next with it.
    std::lock_guard lock(mutex_);
}

RunResult TDebug::Result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

bool TDebug::WaitsForEndRun() const {
    std::lock_guard lock(mutex_);
    return handingOver_;
}

} // namespace sim
