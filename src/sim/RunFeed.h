#pragma once
// What a run hands out and takes in between two instructions, through its observer:
// value snapshots of the registers and ports for the views, inputs that devices hand
// over, and the history's checkpoints. Standard library only, so that the benchmarks
// measure exactly what the workbench's runs do.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "machine/Machine.h"
#include "sim/History.h"
#include "sim/RunLoop.h"

namespace sim {

// The registers and ports between two instructions of a run, with the count of
// instructions the run had executed there.
struct Snapshot {
    machine::Registers Regs{};
    machine::Registers Ports{};
    uint64_t Executed = 0;
};

class RunFeed final : public RunObserver {
  public:
    explicit RunFeed(History& history) : history_(history) {}

    // Before a run starts (no run active): the snapshot becomes the start state, and
    // the history's count now is the base of the counts the run records.
    void BeginRun(const machine::Registers& regs, const machine::Registers& ports);
    // Whether the run publishes after every instruction (a run at a chosen speed, which
    // calls Between after each one). At full speed it publishes when a reader has taken
    // the last snapshot: at the reader's pace, never in step with the program's loops.
    // Before the run starts.
    void SetPublishAll(bool all) { all_.store(all, std::memory_order_relaxed); }

    // On the run's thread.
    void Between(uint64_t executed, const machine::Registers& regs,
                 machine::Registers& ports) override;
    bool TakesExecuted() const override { return true; }
    bool WantsExecuted(uint64_t executed) override {
        return history_.CheckpointDue(base_ + executed);
    }
    void TakeExecuted(uint64_t from, uint64_t to, const AddressSet& addresses) override {
        history_.TookExecuted(base_ + from, base_ + to, addresses);
    }

    // The latest snapshot; any thread.
    Snapshot Latest() const;

    // A device writes value into a port; any thread. The run takes it at its next
    // Between; what is left when it ends, TakeInputs takes.
    void HandOver(int port, uint16_t value);
    bool InputsPending() const { return pending_.load(std::memory_order_acquire); }
    // Between runs: the inputs handed over and not yet taken go into ports and into the
    // history at its count.
    void TakeInputs(machine::Registers& ports);

  private:
    void Take(machine::Registers& ports, uint64_t count);

    History& history_;
    uint64_t base_ = 0;                      // the history's count at the run's start
    std::atomic<bool> all_{false};           // may change during a run (a new speed)
    mutable std::atomic<bool> wanted_{true}; // a reader has taken the last snapshot

    mutable std::mutex published_;
    Snapshot snapshot_; // guarded by published_

    std::mutex inputsLock_;
    std::vector<std::pair<int, uint16_t>> inputs_; // guarded by inputsLock_
    std::atomic<bool> pending_{false};
};

} // namespace sim
