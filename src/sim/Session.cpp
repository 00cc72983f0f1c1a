#include "sim/Session.h"

#include "sim/Breakpoints.h"
#include "sim/TDebug.h"

#include <QMetaObject>

#include <algorithm>
#include <optional>
#include <utility>

namespace sim {

Session::Session(QObject* parent) : QObject(parent) {}

Session::~Session() {
    cancelSearch_ = true;
    if (search_.joinable()) search_.join();
    if (worker_) worker_->StopAndWait();
}

void Session::Load(std::vector<int32_t> lineMap) {
    lineMap_ = std::move(lineMap);
    executed_ = 0;
    rules_.ResetCounts();
    BeginHistory();
    ResetProfile();
}

void Session::BeginHistory() {
    if (Busy()) return;
    SetHistoryAside();
    history_.Begin(machine_);
    NoteHistoryEnd();
}

void Session::SetHistoryAside() {
    // The ended history's counts stay in the profile; what no run counted of it is
    // counted from it when the profile is asked for.
    earlier_ += current_;
    current_.Clear();
    if (!gaps_.empty()) {
        uncounted_.emplace_back(std::move(history_), std::move(gaps_));
        history_ = History();
    }
    gaps_.clear();
    profileStart_ = 0;
}

void Session::ResetProfile() {
    if (Busy()) return;
    earlier_.Clear();
    uncounted_.clear();
    current_.Clear();
    gaps_.clear();
    profile_.Clear();
    profileStart_ = history_.Count();
}

void Session::RecountHistory() {
    profileStart_ = std::min(profileStart_, history_.Count());
    current_.Clear();
    gaps_.assign(1, {profileStart_, history_.Count()});
}

void Session::ForgetCountsFrom(uint64_t to) {
    const uint64_t from = history_.Count();
    if (to >= from) return;
    if (to <= profileStart_) { // nothing of the profile stays
        current_.Clear();
        gaps_.clear();
        profileStart_ = to;
        return;
    }
    if (from - to > to - profileStart_) { // what stays is the shorter replay
        current_.Clear();
        gaps_.assign(1, {profileStart_, to});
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
        history_.CountExecutions(begin, end, undone);
    for (size_t a = 0; a < current_.at.size(); ++a)
        current_.at[a] -= std::min(current_.at[a], undone.at[a]);
    gaps_ = std::move(kept);
}

const ExecutionCounts& Session::Profile() {
    if (Busy()) return profile_;
    for (const auto& [history, stretches] : uncounted_)
        for (const auto& [from, to] : stretches)
            history.CountExecutions(from, to, earlier_);
    uncounted_.clear();
    for (const auto& [from, to] : gaps_)
        history_.CountExecutions(from, to, current_);
    gaps_.clear();
    profile_ = earlier_;
    profile_ += current_;
    return profile_;
}

void Session::NoteHistoryEnd() {
    historyRegs_ = machine_.Regs;
    historyPorts_ = machine_.Ports;
}

int Session::LineAt(uint32_t address) const {
    if (address >= lineMap_.size()) return -1;
    return static_cast<int>(static_cast<uint32_t>(lineMap_[address]) & kLineBits);
}

void Session::SetBreakpoints(const std::vector<bool>& byAddress) {
    if (Busy()) return;
    for (size_t a = 0; a < lineMap_.size(); ++a) {
        const uint32_t line = static_cast<uint32_t>(lineMap_[a]) & kLineBits;
        const bool set = a < byAddress.size() && byAddress[a];
        lineMap_[a] = static_cast<int32_t>(set ? line | kBreakpointBit : line);
    }
}

bool Session::Start(Kind kind, const std::vector<std::string>& listing, int stopBefore) {
    if (Busy()) return false;
    MarkBreakpoints(lineMap_, listing);
    return Start(kind, stopBefore);
}

bool Session::Start(Kind kind, int stopBefore) {
    if (Busy()) return false;
    // The last run has ended; its thread is joined before this run's data are touched.
    worker_.reset();
    stepMode_ = kind == Kind::Step;
    restarted_ = machine_.Regs != historyRegs_ || machine_.Ports != historyPorts_;
    if (restarted_) BeginHistory();
    feed_.SetPublishAll(pace_ > 0);
    feed_.BeginRun(machine_.Regs, machine_.Ports);
    active_ = true;
    runStart_ = history_.Count();
    countedRun_ = profiling_;
    worker_ = std::make_unique<TDebug>(machine_, lineMap_, stepMode_,
                                       [this](const RunResult& r) { EndRun(r); });
    worker_->SetObserver(&feed_);
    worker_->SetRules(&rules_);
    worker_->SetCounts(countedRun_ ? &current_ : nullptr);
    worker_->SetStopBefore(stopBefore);
    worker_->SetPace(pace_);
    worker_->start();
    return true;
}

void Session::SetPace(int perSecond) {
    pace_ = perSecond;
    if (!active_ || !worker_) return;
    feed_.SetPublishAll(pace_ > 0);
    worker_->SetPace(pace_);
}

void Session::Stop() {
    if (worker_) worker_->Terminate();
}

void Session::StopAndWait() {
    if (!worker_) return;
    worker_->StopAndWait();
    if (!active_) return;
    // The run ended without its EndRun: what it executed is counted and recorded here.
    Finish(worker_->Result());
}

void Session::Finish(const RunResult& r) {
    active_ = false;
    executed_ += r.executed;
    history_.Ran(r, machine_);
    if (!countedRun_ && r.executed > 0) gaps_.push_back({runStart_, runStart_ + r.executed});
    // Inputs that came after the run's last hand-over are taken now, between runs.
    if (feed_.InputsPending()) feed_.TakeInputs(machine_.Ports);
    NoteHistoryEnd();
}

Snapshot Session::Latest() const {
    if (!active_) return {machine_.Regs, machine_.Ports, 0};
    return feed_.Latest();
}

void Session::Input(int port, uint16_t value) {
    if (port < 0 || port > 15) return;
    // During a Run Back search the history is being read: the input waits for its end.
    if (searching_) {
        heldInputs_.push_back({port, value});
        return;
    }
    if (!active_) {
        machine_.Ports[static_cast<size_t>(port)] = value;
        history_.RecordInput(port, value);
        NoteHistoryEnd();
        return;
    }
    feed_.HandOver(port, value);
}

bool Session::StepBack() {
    if (Busy() || history_.Count() == 0) return false;
    const uint64_t to = history_.Count() - 1;
    history_.StateAt(to, machine_);
    ForgetCountsFrom(to);
    history_.TruncateTo(to);
    NoteHistoryEnd();
    executed_ = executed_ > 0 ? executed_ - 1 : 0;
    return true;
}

bool Session::RunBack(const std::vector<std::string>& listing) {
    if (Busy() || history_.Count() == 0) return false;
    MarkBreakpoints(lineMap_, listing);
    const uint64_t from = history_.Count();
    const uint64_t to = history_.PreviousBreakpointStop(from, RunBackMap()).value_or(0);
    history_.StateAt(to, machine_);
    ForgetCountsFrom(to);
    history_.TruncateTo(to);
    NoteHistoryEnd();
    executed_ = executed_ > from - to ? executed_ - (from - to) : 0;
    return true;
}

bool Session::AdoptRun(History history, const machine::Machine& state, uint64_t executed) {
    if (Busy()) return false;
    SetHistoryAside();
    history_ = std::move(history);
    machine_.Regs = state.Regs;
    machine_.Ports = state.Ports;
    executed_ = executed;
    RecountHistory();
    NoteHistoryEnd();
    return true;
}

std::vector<int32_t> Session::RunBackMap() const {
    // A disabled breakpoint keeps its marker but stops nothing, going back as forward;
    // one on listing line 0 takes the marks of every entry of that line with it.
    std::vector<int32_t> map = lineMap_;
    const auto line = [&](size_t a) { return static_cast<uint32_t>(map[a]) & kLineBits; };
    bool lineZeroOff = false;
    for (const Breakpoint& b : rules_.breakpoints) {
        if (b.enabled || b.address >= map.size()) continue;
        lineZeroOff = lineZeroOff || line(b.address) == 0;
        map[b.address] = static_cast<int32_t>(line(b.address));
    }
    if (lineZeroOff)
        for (size_t a = 0; a < map.size(); ++a)
            if (line(a) == 0) map[a] = 0;
    return map;
}

bool Session::StartRunBack() {
    if (Busy() || history_.Count() == 0) return false;
    if (search_.joinable()) search_.join();
    searching_ = true;
    cancelSearch_ = false;
    searchTotal_ = history_.Count();
    searchDone_ = 0;
    // The search reads the history and the map while nothing else may change them
    // (Busy() holds off every other start and time travel). What it finds goes through
    // atomics and the queued calls carry nothing the search thread built.
    search_ = std::thread([this, from = history_.Count(), map = RunBackMap()] {
        // Slices of some tens of milliseconds each, from the latest back: the first
        // slice with a stop holds the last one.
        constexpr uint64_t kSlice = uint64_t{1} << 25;
        uint64_t before = from;
        std::optional<uint64_t> stop;
        while (!stop && before > 1 && !cancelSearch_) {
            const uint64_t above = before > kSlice ? before - kSlice : 0;
            stop = history_.PreviousBreakpointStop(before, map, above);
            before = above + 1;
            searchDone_.store(from - before, std::memory_order_release);
            QMetaObject::invokeMethod(this, "TakeRunBackProgress", Qt::QueuedConnection);
        }
        searchFound_.store(stop.value_or(0), std::memory_order_release);
        searchEnded_.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(this, "TakeRunBackEnd", Qt::QueuedConnection);
    });
    return true;
}

void Session::TakeRunBackProgress() {
    if (!searching_) return;
    emit RunBackProgress(searchDone_.load(std::memory_order_acquire), searchTotal_);
}

void Session::TakeRunBackEnd() {
    if (!searching_ || !searchEnded_.load(std::memory_order_acquire)) return;
    searchEnded_ = false;
    FinishRunBack(cancelSearch_.load(), searchFound_.load(std::memory_order_acquire));
}

void Session::CancelRunBack() {
    cancelSearch_ = true;
}

void Session::FinishRunBack(bool cancelled, uint64_t to) {
    // The search posted this as its last act: its thread ends at once.
    if (search_.joinable()) search_.join();
    searching_ = false;
    uint64_t undone = 0;
    if (!cancelled) {
        const uint64_t from = history_.Count();
        history_.StateAt(to, machine_);
        ForgetCountsFrom(to);
        history_.TruncateTo(to);
        NoteHistoryEnd();
        executed_ = executed_ > from - to ? executed_ - (from - to) : 0;
        undone = from - to;
    }
    for (const auto& [port, value] : std::exchange(heldInputs_, {}))
        Input(port, value);
    emit RunBackEnded(cancelled, undone);
}

void Session::EndRun(const RunResult& r) {
    // The run's thread waits while this runs: the machine is settled.
    Finish(r);
    const Snapshot final{machine_.Regs, machine_.Ports, r.executed};
    emit RunEnded(r, final);
}

} // namespace sim
