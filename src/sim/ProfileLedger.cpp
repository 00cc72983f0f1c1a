#include "sim/ProfileLedger.h"

#include <algorithm>

namespace sim {

void ProfileLedger::Reset(uint64_t count) {
    earlier_.Clear();
    uncounted_.clear();
    current_.Clear();
    gaps_.clear();
    profile_.Clear();
    start_ = count;
}

void ProfileLedger::SetAside(History& current) {
    // The ended history's counts stay in the profile; what no run counted of it is
    // counted from it when the profile is asked for.
    earlier_ += current_;
    current_.Clear();
    if (!gaps_.empty()) {
        uncounted_.emplace_back(std::move(current), std::move(gaps_));
        current = History();
    }
    gaps_.clear();
    start_ = 0;
}

void ProfileLedger::Recount(uint64_t count) {
    start_ = std::min(start_, count);
    current_.Clear();
    gaps_.assign(1, {start_, count});
}

void ProfileLedger::Uncounted(uint64_t from, uint64_t to) {
    if (to > from) gaps_.push_back({from, to});
}

void ProfileLedger::ForgetFrom(const History& current, uint64_t to) {
    const uint64_t from = current.Count();
    if (to >= from) return;
    if (to <= start_) { // nothing of the profile stays
        current_.Clear();
        gaps_.clear();
        start_ = to;
        return;
    }
    if (from - to > to - start_) { // what stays is the shorter replay
        current_.Clear();
        gaps_.assign(1, {start_, to});
        return;
    }
    // The undone stretch: its parts no run counted leave the gaps, the counted ones
    // leave the counts (a replay of them alone: one instruction for a Step Back).
    std::sort(gaps_.begin(), gaps_.end());
    Stretches kept, counted;
    uint64_t at = to;
    for (const auto& [begin, end] : gaps_) {
        if (begin < to) kept.push_back({begin, std::min(end, to)});
        if (end <= to) continue;
        const uint64_t lo = std::max(begin, to);
        if (lo > at) counted.push_back({at, lo});
        at = std::max(at, end);
    }
    if (at < from) counted.push_back({at, from});
    ExecutionCounts undone;
    for (const auto& [begin, end] : counted)
        current.CountExecutions(begin, end, undone);
    for (size_t a = 0; a < current_.at.size(); ++a)
        current_.at[a] -= std::min(current_.at[a], undone.at[a]);
    gaps_ = std::move(kept);
}

namespace {

// Counts stretches from the back of the list, at most about budget instructions, a
// stretch longer than what is left of the budget in part; true when the list is empty.
bool CountStretches(const History& history, ProfileLedger::Stretches& stretches,
                    ExecutionCounts& counts, uint64_t& budget) {
    while (!stretches.empty() && budget > 0) {
        auto& [from, to] = stretches.back();
        const uint64_t part = std::min(to - from, budget);
        history.CountExecutions(from, from + part, counts);
        budget -= part;
        from += part;
        if (from >= to) stretches.pop_back();
    }
    return stretches.empty();
}

} // namespace

bool ProfileLedger::CountSome(const History& current, uint64_t budget) {
    while (!uncounted_.empty() && budget > 0) {
        auto& [history, stretches] = uncounted_.back();
        if (CountStretches(history, stretches, earlier_, budget)) uncounted_.pop_back();
    }
    if (budget > 0) CountStretches(current, gaps_, current_, budget);
    return !Pending();
}

const ExecutionCounts& ProfileLedger::Counts(const History& current) {
    CountSome(current, UINT64_MAX);
    profile_ = earlier_;
    profile_ += current_;
    return profile_;
}

} // namespace sim
