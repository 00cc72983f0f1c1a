#include "sim/TDebug.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <span>
#include <thread>
#include <utility>

namespace sim {

namespace {

// A run at the number of instructions per second that pace holds: one instruction at a
// time, each followed by the end tests of a full-speed run and by the observer, then a
// wait until the next instruction is due, in slices short enough to see a STOP or a new
// speed at once. A new speed of 0 (full speed) ends this with RunEnd::Stopped without a
// STOP, for the caller to go on at full speed.
RunResult RunPaced(machine::Machine& m, RunSetup setup, const std::atomic<int>& pace,
                   const std::atomic<bool>& terminated) {
    using Clock = std::chrono::steady_clock;
    const auto periodOf = [](int perSecond) {
        return std::chrono::nanoseconds(1'000'000'000 / std::clamp(perSecond, 1, 1000));
    };
    int perSecond = pace.load(std::memory_order_relaxed);
    RunObserver* const observer = setup.Observer;
    const int stopBefore = setup.StopBefore;
    setup.Observer = nullptr;
    setup.Terminated = nullptr;
    setup.StopBefore = -1;
    setup.limit = 1;
    uint64_t executed = 0;
    // What the latest instruction ended on; every end below is told from it.
    RunResult r{RunEnd::Stopped, 0};
    const auto ended = [&](RunEnd end) {
        r.end = end;
        r.executed = executed;
        return r;
    };
    auto due = Clock::now();
    for (;;) {
        r = RunMachine(m, setup);
        executed += r.executed;
        if (r.end != RunEnd::Limit) return ended(r.end);
        // Only the start of a run rewinds before an erased byte.
        setup.RewindAtErased = false;
        if (terminated.load(std::memory_order_relaxed)) return ended(RunEnd::Stopped);
        // The target is the memory address of the next fetch, R0 + 1 past 4095 wrapped.
        if (stopBefore >= 0 &&
            (m.Regs[0] + 1u) % machine::kMemorySize == static_cast<uint32_t>(stopBefore)) {
            r.last = static_cast<uint16_t>(m.Regs[0] + 1u);
            return ended(RunEnd::Target);
        }
        if (observer) observer->Between(executed, m.Regs, m.Ports);
        if (const int now = pace.load(std::memory_order_relaxed); now != perSecond) {
            if (now <= 0) return ended(RunEnd::Stopped);
            // The next instruction comes one new period after this one.
            due = Clock::now();
            perSecond = now;
        }
        due += periodOf(perSecond);
        for (auto now = Clock::now(); now < due; now = Clock::now()) {
            if (terminated.load(std::memory_order_relaxed)) return ended(RunEnd::Stopped);
            if (pace.load(std::memory_order_relaxed) != perSecond) break;
            std::this_thread::sleep_for(
                std::min<Clock::duration>(due - now, std::chrono::milliseconds(5)));
        }
    }
}

// Hands the observer the count of the whole run: a part of the run that follows a new
// speed counts from 0 itself.
class WholeRunObserver final : public RunObserver {
  public:
    explicit WholeRunObserver(RunObserver* inner) : inner_(inner) {}
    uint64_t before = 0; // instructions of the earlier parts
    void Between(uint64_t executed, const machine::Registers& regs,
                 machine::Registers& ports) override {
        inner_->Between(before + executed, regs, ports);
    }
    bool TakesExecuted() const override { return inner_->TakesExecuted(); }
    bool WantsExecuted(uint64_t executed) override {
        return inner_->WantsExecuted(before + executed);
    }
    void TakeExecuted(uint64_t from, uint64_t to, const AddressSet& addresses) override {
        inner_->TakeExecuted(before + from, before + to, addresses);
    }

  private:
    RunObserver* inner_;
};

} // namespace

TDebug::TDebug(machine::Machine& m, const std::vector<int32_t>& lineMap, const bool& stepMode,
               EndRunHandler endRun, QObject* parent)
    : QThread(parent), machine_(m), lineMap_(lineMap), stepMode_(stepMode),
      endRun_(std::move(endRun)) {}

TDebug::~TDebug() {
    StopAndWait();
}

void TDebug::SetPace(int perSecond) {
    pace_.store(perSecond, std::memory_order_relaxed);
    // A full-speed run under way comes back between two instructions to take it.
    wake_.store(true, std::memory_order_relaxed);
}

void TDebug::Terminate() {
    terminated_.store(true, std::memory_order_relaxed);
    wake_.store(true, std::memory_order_relaxed);
}

void TDebug::Execute() {
    RunSetup setup;
    setup.LineMap = std::span<const int32_t>(lineMap_.data(), lineMap_.size());
    setup.StepMode = stepMode_;
    setup.Terminated = &wake_;
    WholeRunObserver whole(observer_);
    setup.Observer = observer_ ? &whole : nullptr;
    setup.StopBefore = stopBefore_;
    setup.Rules = rules_;
    setup.Counts = counts_;
    RunResult r{RunEnd::Stopped, 0};
    // A run goes on at the speed chosen last: a change of speed ends the part of the run
    // at the old speed between two instructions, and the next part takes over from
    // there with the same breakpoints, target and observer.
    for (;;) {
        // The wake-up is cleared before the speed is read: a change after this read
        // wakes the part that follows.
        wake_.store(Terminated(), std::memory_order_relaxed);
        const int pace = pace_.load(std::memory_order_relaxed);
        const RunResult part = pace > 0 && !stepMode_
                                   ? RunPaced(machine_, setup, pace_, terminated_)
                                   : RunMachine(machine_, setup);
        const uint64_t before = r.executed;
        // A part that executed nothing (it found its target first) keeps the last
        // instruction of the part before it.
        const uint16_t last = r.last;
        r = part;
        r.executed += before;
        if (part.executed == 0 && part.end != RunEnd::Rewound) r.last = last;
        whole.before = r.executed;
        // A part ends as stopped without a STOP only for a new speed.
        if (part.end != RunEnd::Stopped || Terminated() || stepMode_) break;
        setup.RewindAtErased = false;
        // The part that follows executes its first instruction wherever it stands: a
        // target there ends the run first.
        if (stopBefore_ >= 0 &&
            (machine_.Regs[0] + 1u) % machine::kMemorySize == static_cast<uint32_t>(stopBefore_)) {
            r.end = RunEnd::Target;
            r.last = static_cast<uint16_t>(machine_.Regs[0] + 1u);
            break;
        }
    }

    // The end is posted to the UI thread and the run's thread ends: it never waits for
    // the window. EndRun reads the result through mutex_.
    std::lock_guard lock(mutex_);
    result_ = r;
    if (cancelled_) return;
    handingOver_ = true;
    // The call is queued to this object, which lives on the UI thread, so EndRun runs
    // there from its event loop: never before the handler that started the run returns.
    QMetaObject::invokeMethod(this, "EndRun", Qt::QueuedConnection);
}

void TDebug::EndRun() {
    RunResult r;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_ || !handingOver_ || endRunDone_) return;
        r = result_;
        handingOver_ = false;
        endRunDone_ = true;
    }
    // The run's thread has posted this as its last act; it is joined before the
    // machine is read, so its last writes are seen.
    wait();
    if (endRun_) endRun_(r);
}

void TDebug::StopAndWait() {
    Terminate();
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    wait();
    // Taking the lock once more orders the run's last writes to the machine before
    // whatever the caller does next with it.
    std::lock_guard lock(mutex_);
}

RunResult TDebug::Result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

} // namespace sim
