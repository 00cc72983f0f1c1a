#pragma once
// The ledger of the execution profile: how often the instruction at each address ran
// since the profile began (a Compile, a Reset), over every history the session has had.
// Runs that count as they go add to the counts of the current history; whatever no run
// counted is kept as stretches of a history, counted by replay when the profile is asked
// for, whole or slice by slice. Time travel takes the undone instructions out again.
// Standard library only.

#include <cstdint>
#include <utility>
#include <vector>

#include "sim/History.h"
#include "sim/Profile.h"

namespace sim {

class ProfileLedger {
  public:
    // Stretches [from, to) of a history, by instruction counts.
    using Stretches = std::vector<std::pair<uint64_t, uint64_t>>;

    // The profile begins anew at count of the current history.
    void Reset(uint64_t count);
    // The current history ends: its counts stay in the profile, and it is handed over
    // (moved out, left empty) when some of it was never counted. The next history's
    // profile begins at its count 0.
    void SetAside(History& current);
    // The current history was replaced (a run adopted): its counts come anew from a
    // replay of all of it, up to count.
    void Recount(uint64_t count);
    // A run counted as it went into Counting(); one that did not leaves a stretch of
    // the current history to replay.
    ExecutionCounts& Counting() { return current_; }
    void Uncounted(uint64_t from, uint64_t to);
    // The current history loses what came after to (time travel): the counts of that
    // stretch leave the profile, replaying no more than the shorter of what goes and
    // what stays.
    void ForgetFrom(const History& current, uint64_t to);

    // Whether some stretch waits for its replay.
    bool Pending() const { return !uncounted_.empty() || !gaps_.empty(); }
    // Replays stretches of at most about budget instructions in all; true when nothing
    // waits any more. A stretch longer than the budget is counted in parts.
    bool CountSome(const History& current, uint64_t budget);
    // Every count, whatever waits replayed first.
    const ExecutionCounts& Counts(const History& current);
    // The counts as the last call of Counts left them.
    const ExecutionCounts& Last() const { return profile_; }

  private:
    uint64_t start_ = 0; // the current history's count where the profile begins
    ExecutionCounts earlier_;
    std::vector<std::pair<History, Stretches>> uncounted_;
    ExecutionCounts current_;
    Stretches gaps_;
    ExecutionCounts profile_;
};

} // namespace sim
