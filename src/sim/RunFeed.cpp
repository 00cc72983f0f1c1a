/*
 * Carries device inputs into a run and snapshots out of it, between two instructions. Inputs and
 * snapshots have separate locks, and atomic flags let the run's thread skip both when nothing
 * waits.
 */
#include "sim/RunFeed.h"

namespace sim {

void RunFeed::BeginRun(const machine::Registers& regs, const machine::Registers& ports) {
    base_ = history_.Count();
    wanted_.store(true, std::memory_order_relaxed);
    const std::lock_guard lock(published_);
    snapshot_ = {regs, ports, 0};
}

void RunFeed::Between(uint64_t executed, const machine::Registers& regs,
                      machine::Registers& ports) {
    // Count() moves on only after the run, so base_ is added: base 100 and executed 4097 give
    // 4197.
    history_.Between(base_ + executed, regs, ports);
    if (pending_.load(std::memory_order_acquire)) Take(ports, base_ + executed);
    if (!all_.load(std::memory_order_relaxed) && !wanted_.load(std::memory_order_relaxed)) return;
    // Cleared before the copy: a reader asking meanwhile sets it again, and the next Between
    // publishes.
    wanted_.store(false, std::memory_order_relaxed);
    const std::lock_guard lock(published_);
    snapshot_ = {regs, ports, executed};
}

Snapshot RunFeed::Latest() const {
    const std::lock_guard lock(published_);
    wanted_.store(true, std::memory_order_relaxed);
    return snapshot_;
}

void RunFeed::HandOver(int port, uint16_t value) {
    if (port < 0 || port > 15) return;
    const std::lock_guard lock(inputsLock_);
    inputs_.emplace_back(port, value);
    pending_.store(true, std::memory_order_release);
}

void RunFeed::TakeInputs(machine::Registers& ports) {
    Take(ports, history_.Count());
}

void RunFeed::Take(machine::Registers& ports, uint64_t count) {
    const std::lock_guard lock(inputsLock_);
    for (const auto& [port, value] : inputs_) {
        ports[static_cast<size_t>(port)] = value;
        history_.RecordInput(port, value, count);
    }
    inputs_.clear();
    // Cleared under the lock, so a later HandOver's flag is never lost.
    pending_.store(false, std::memory_order_relaxed);
}

} // namespace sim
