#include "sim/TDebug.h"

#include <QMetaObject>
#include <span>
#include <utility>

namespace sim {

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
    const RunResult r = RunMachine(machine_, setup);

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

bool TDebug::WaitsForEndRun() const {
    std::lock_guard lock(mutex_);
    return handingOver_;
}

} // namespace sim
