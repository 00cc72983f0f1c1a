#include "sim/Session.h"

#include "sim/Breakpoints.h"
#include "sim/TDebug.h"

namespace sim {

Session::Session(QObject* parent) : QObject(parent) {}

Session::~Session() {
    if (worker_) worker_->StopAndWait();
}

void Session::Load(std::vector<int32_t> lineMap) {
    lineMap_ = std::move(lineMap);
    executed_ = 0;
}

int Session::LineAt(uint32_t address) const {
    if (address >= lineMap_.size()) return -1;
    return lineMap_[address] & 0xFFFF;
}

bool Session::Start(Kind kind, const std::vector<std::string>& listing, int stopBefore) {
    if (active_) return false;
    // The last run has ended; its thread is joined before this run's data are touched.
    worker_.reset();
    MarkBreakpoints(lineMap_, listing);
    stepMode_ = kind == Kind::Step;
    {
        const std::lock_guard lock(published_);
        snapshot_ = {machine_.Regs, machine_.Ports, 0};
    }
    active_ = true;
    worker_ = std::make_unique<TDebug>(machine_, lineMap_, stepMode_,
                                       [this](const RunResult& r) { EndRun(r); });
    worker_->SetObserver(this);
    worker_->SetStopBefore(stopBefore);
    worker_->start();
    return true;
}

void Session::Stop() {
    if (worker_) worker_->Terminate();
}

void Session::StopAndWait() {
    if (!worker_) return;
    worker_->StopAndWait();
    active_ = false;
}

Snapshot Session::Latest() const {
    if (!active_) return {machine_.Regs, machine_.Ports, 0};
    const std::lock_guard lock(published_);
    return snapshot_;
}

void Session::Between(uint64_t executed, const machine::Registers& regs,
                      machine::Registers& ports) {
    // A reader holding the lock is copying the last snapshot: this one is skipped, the
    // next comes a few microseconds later.
    if (const std::unique_lock lock(published_, std::try_to_lock); lock.owns_lock())
        snapshot_ = {regs, ports, executed};
}

void Session::EndRun(const RunResult& r) {
    // The run's thread waits while this runs: the machine is settled.
    active_ = false;
    executed_ += r.executed;
    const Snapshot final{machine_.Regs, machine_.Ports, r.executed};
    emit RunEnded(r, final);
}

} // namespace sim
