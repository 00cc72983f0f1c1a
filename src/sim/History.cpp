#include "sim/History.h"

#include <algorithm>

namespace sim {

History::History(uint64_t checkpointEvery, size_t maxCheckpoints)
    : firstEvery_(std::max<uint64_t>(checkpointEvery, 1)), every_(firstEvery_),
      maxCheckpoints_(std::max<size_t>(maxCheckpoints, 3)) {
    Begin(machine::Machine{});
}

void History::Begin(const machine::Machine& m) {
    image_ = m;
    count_ = 0;
    every_ = firstEvery_;
    // The room of a long history's checkpoints goes with it.
    std::vector<Checkpoint>().swap(checkpoints_);
    events_.clear();
    sets_.clear();
    open_.reset();
    handedTo_ = 0;
    openWhole_ = true;
    checkpoints_.push_back({0, m.Regs, m.Ports, 0});
}

size_t History::MemoryBytes() const {
    return checkpoints_.size() * sizeof(Checkpoint) + events_.size() * sizeof(Event) +
           sets_.size() * sizeof(AddressSet);
}

uint32_t History::Keep(const AddressSet& addresses) {
    if (!sets_.empty() && sets_.back() == addresses) return static_cast<uint32_t>(sets_.size() - 1);
    if (sets_.size() >= kMaxSets) return kNoSet;
    sets_.push_back(addresses);
    return static_cast<uint32_t>(sets_.size() - 1);
}

uint32_t History::Merged(uint32_t a, uint32_t b) {
    if (a == kNoSet || b == kNoSet) return kNoSet;
    if (a == b) return a;
    return Keep(sets_[a] | sets_[b]);
}

bool History::CheckpointDue(uint64_t count) const {
    const Checkpoint& last = checkpoints_.back();
    return count > last.count &&
           (count - last.count >= every_ || events_.size() - last.events >= kEventsPerCheckpoint);
}

void History::AddCheckpoint(const Checkpoint& cp) {
    // The stretch that ends here has its set if every instruction of it was handed over.
    checkpoints_.back().executed = openWhole_ && handedTo_ == cp.count ? Keep(open_) : kNoSet;
    open_.reset();
    openWhole_ = true;
    handedTo_ = cp.count;
    if (checkpoints_.size() >= maxCheckpoints_) {
        // Every other one goes, before the vector would grow. The first stays (the
        // beginning), and so does the newest, so that the latest states stay quick to
        // reach; a state between two that stay is the replay from the earlier one,
        // through the events recorded between them, and its addresses are those of both.
        const size_t last = checkpoints_.size() - 1;
        size_t kept = 0;
        for (size_t i = 0; i <= last; ++i) {
            if (i % 2 == 0 || i == last)
                checkpoints_[kept++] = checkpoints_[i];
            else
                checkpoints_[kept - 1].executed =
                    Merged(checkpoints_[kept - 1].executed, checkpoints_[i].executed);
        }
        checkpoints_.resize(kept);
        every_ *= 2;
    }
    checkpoints_.push_back(cp);
    checkpoints_.back().executed = kNoSet;
}

void History::TookExecuted(uint64_t from, uint64_t to, const AddressSet& addresses) {
    // A stretch not handed over before this one leaves the set incomplete.
    if (from != handedTo_) openWhole_ = false;
    open_ |= addresses;
    handedTo_ = to;
}

void History::Between(uint64_t count, const machine::Registers& regs,
                      const machine::Registers& ports) {
    if (CheckpointDue(count)) AddCheckpoint({count, regs, ports, events_.size()});
}

void History::Ran(const RunResult& result, const machine::Machine& m) {
    const uint64_t start = count_;
    count_ += result.executed;
    // A run that handed over nothing: one instruction (a step) is the one at its last
    // address; more leave the set incomplete. A rewind counts the erased byte, which a
    // jump that tests the entry before it reached.
    if (handedTo_ == start && result.executed == 1 && result.end != RunEnd::Target)
        open_.set(result.last % machine::kMemorySize);
    else if (handedTo_ != count_)
        openWhole_ = false;
    handedTo_ = count_;
    if (result.end == RunEnd::Rewound) open_.set(result.last % machine::kMemorySize);
    if (result.end == RunEnd::Rewound) Record({count_, EventKind::Rewind, 0, 0});
    if (CheckpointDue(count_)) AddCheckpoint({count_, m.Regs, m.Ports, events_.size()});
}

bool History::RecordInput(int port, uint16_t value) {
    return RecordInput(port, value, count_);
}

bool History::RecordInput(int port, uint16_t value, uint64_t count) {
    if (port < 0 || port > 15) return false;
    return Record({count, EventKind::Input, static_cast<uint8_t>(port), value});
}

bool History::Record(const Event& e) {
    if (e.count < count_ || e.count < checkpoints_.back().count ||
        (!events_.empty() && e.count < events_.back().count))
        return false;
    events_.push_back(e);
    // A checkpoint holds the state after the events at its count, whichever was taken
    // first; each event sets a value, so applying it again is harmless.
    Checkpoint& last = checkpoints_.back();
    if (last.count == e.count) Apply(e, last.regs, last.ports);
    return true;
}

void History::Apply(const Event& e, machine::Registers& regs, machine::Registers& ports) {
    if (e.kind == EventKind::Rewind)
        regs[0] = 0xFFFF;
    else
        ports[e.port] = e.value;
}

const History::Checkpoint& History::CheckpointAtOrBefore(uint64_t count) const {
    // The first checkpoint is at count 0, so there is always one.
    const auto after =
        std::upper_bound(checkpoints_.begin(), checkpoints_.end(), count,
                         [](uint64_t c, const Checkpoint& cp) { return c < cp.count; });
    return *(after - 1);
}

std::optional<uint64_t> History::Advance(machine::Machine& m, uint64_t from, uint64_t to,
                                         std::span<const int32_t> lineMap,
                                         ExecutionCounts* counts) const {
    auto ev = std::upper_bound(events_.begin(), events_.end(), from,
                               [](uint64_t c, const Event& e) { return c < e.count; });
    const auto applyEventsAt = [&](uint64_t count) {
        for (; ev != events_.end() && ev->count == count; ++ev)
            Apply(*ev, m.Regs, m.Ports);
    };
    // The replay is a chain of runs split at the events; the rewinds are among them, so
    // no run of the replay rewinds by itself.
    RunSetup setup;
    setup.LineMap = lineMap;
    setup.RewindAtErased = false;
    setup.Counts = counts;
    uint64_t at = from;
    while (at < to) {
        const uint64_t until = ev != events_.end() && ev->count < to ? ev->count : to;
        if (at < until) {
            setup.limit = until - at;
            const RunResult r = RunMachine(m, setup);
            if (r.end == RunEnd::Breakpoint) {
                at += r.executed;
                applyEventsAt(at);
                return at;
            }
            // A halt leaves R0 one before itself and changes nothing else: every further
            // instruction up to the next event is that same halt again.
            if (counts && r.end == RunEnd::Halt)
                counts->at[r.last % machine::kMemorySize] += until - at - r.executed;
            at = until;
        }
        applyEventsAt(at);
    }
    return std::nullopt;
}

void History::TruncateTo(uint64_t count) {
    if (count >= count_) return;
    count_ = count;
    const size_t before = checkpoints_.size();
    while (checkpoints_.size() > 1 && checkpoints_.back().count > count)
        checkpoints_.pop_back();
    // The stretch after the last checkpoint is open again; what it executed up to the
    // next checkpoint is more than it has now, which the search may take.
    if (checkpoints_.size() < before) {
        const uint32_t executed = checkpoints_.back().executed;
        openWhole_ = executed != kNoSet;
        if (openWhole_) open_ = sets_[executed];
        checkpoints_.back().executed = kNoSet;
    } else {
        openWhole_ = openWhole_ && handedTo_ >= count;
    }
    handedTo_ = count;
    while (!events_.empty() && events_.back().count > count)
        events_.pop_back();
}

bool History::StateAt(uint64_t count, machine::Machine& m) const {
    if (count > count_) return false;
    const Checkpoint& cp = CheckpointAtOrBefore(count);
    machine::Machine w = image_;
    w.Regs = cp.regs;
    w.Ports = cp.ports;
    Advance(w, cp.count, count, {});
    m.Regs = w.Regs;
    m.Ports = w.Ports;
    return true;
}

std::optional<uint64_t> History::LastStopIn(machine::Machine& atLow, uint64_t from, uint64_t to,
                                            std::span<const int32_t> lineMap) const {
    const std::optional<uint64_t> first = Advance(atLow, from, to, lineMap);
    if (!first) return std::nullopt;
    // A stop at low and none after high: halve the stretch between. A replay with the
    // breakpoints on returns at every stop, so it never crosses many of them at once.
    uint64_t low = *first, high = to;
    while (low < high) {
        const uint64_t mid = low + (high - low) / 2;
        machine::Machine probe = atLow;
        Advance(probe, low, mid, {});
        const std::optional<uint64_t> next = Advance(probe, mid, high, lineMap);
        if (next) {
            low = *next;
            atLow = probe;
        } else {
            high = mid;
        }
    }
    return low;
}

bool History::MayStopIn(size_t i, const AddressSet& marked, const AddressSet& afterMarked) const {
    // The open stretch is searched: a jump at its end tests an entry no instruction
    // reaches.
    if (i + 1 >= checkpoints_.size()) return true;
    const uint32_t own = checkpoints_[i].executed;
    if (own == kNoSet) return true;
    if ((sets_[own] & marked).any() || (sets_[own] & afterMarked).any()) return true;
    // A jump at its last instruction tests the entry before the first address of the
    // next stretch.
    if (i + 2 == checkpoints_.size()) {
        if (count_ == checkpoints_[i + 1].count || !openWhole_) return true;
        return (open_ & afterMarked).any();
    }
    const uint32_t next = checkpoints_[i + 1].executed;
    return next == kNoSet || (sets_[next] & afterMarked).any();
}

std::optional<uint64_t> History::PreviousBreakpointStop(uint64_t before,
                                                        std::span<const int32_t> lineMap,
                                                        uint64_t above) const {
    // The entries marked, by memory address (an entry past 4095 is tested after an
    // instruction fetched from it modulo 4096), and the addresses after them.
    AddressSet marked, afterMarked;
    for (size_t e = 0; e < lineMap.size(); ++e) {
        if (lineMap[e] >= 0) continue;
        marked.set(e % machine::kMemorySize);
        afterMarked.set((e + 1) % machine::kMemorySize);
    }
    if (marked.none()) return std::nullopt;
    // Count 0 is no instruction, so the stops searched are above + 1 to last; the
    // intervals between checkpoints are searched from the latest back.
    uint64_t to = std::min(before == 0 ? 0 : before - 1, count_);
    while (to > above) {
        const Checkpoint& cp = CheckpointAtOrBefore(to - 1);
        if (!MayStopIn(static_cast<size_t>(&cp - checkpoints_.data()), marked, afterMarked)) {
            to = std::max(cp.count, above);
            continue;
        }
        machine::Machine m = image_;
        m.Regs = cp.regs;
        m.Ports = cp.ports;
        const uint64_t from = std::max(cp.count, above);
        Advance(m, cp.count, from, {});
        if (const std::optional<uint64_t> stop = LastStopIn(m, from, to, lineMap)) return stop;
        to = from;
    }
    return std::nullopt;
}

void History::CountExecutions(uint64_t from, uint64_t to, ExecutionCounts& counts) const {
    to = std::min(to, count_);
    if (from >= to) return;
    const Checkpoint& cp = CheckpointAtOrBefore(from);
    machine::Machine m = image_;
    m.Regs = cp.regs;
    m.Ports = cp.ports;
    Advance(m, cp.count, from, {});
    Advance(m, from, to, {}, &counts);
}

void HistoryRecorder::Between(uint64_t executed, const machine::Registers& regs,
                              machine::Registers& ports) {
    history_.Between(history_.Count() + executed, regs, ports);
    if (next_) next_->Between(executed, regs, ports);
}

bool HistoryRecorder::WantsExecuted(uint64_t executed) {
    return history_.CheckpointDue(history_.Count() + executed);
}

void HistoryRecorder::TakeExecuted(uint64_t from, uint64_t to, const AddressSet& addresses) {
    history_.TookExecuted(history_.Count() + from, history_.Count() + to, addresses);
}

} // namespace sim
