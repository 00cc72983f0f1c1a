#include "sim/Session.h"

#include <algorithm>
#include <span>
#include <utility>

#include "sim/Breakpoints.h"

namespace sim {

namespace {

std::chrono::nanoseconds PeriodOf(int perSecond) {
    return std::chrono::nanoseconds(1'000'000'000 / std::clamp(perSecond, 1, 1000));
}

} // namespace

Session::Session() = default;

void Session::Load(std::vector<int32_t> lineMap) {
    lineMap_ = std::move(lineMap);
    executed_ = 0;
    rules_.ResetCounts();
    BeginHistory();
    ResetProfile();
}

void Session::BeginHistory() {
    if (Busy()) return;
    ledger_.SetAside(history_);
    history_.Begin(machine_);
    NoteHistoryEnd();
}

void Session::ResetProfile() {
    if (Busy()) return;
    ledger_.Reset(history_.Count());
}

const ExecutionCounts& Session::Profile() {
    if (Busy()) return ledger_.Last();
    return ledger_.Counts(history_);
}

bool Session::StartProfileCount() {
    if (Busy() || !ledger_.Pending()) return false;
    counting_ = true;
    return true;
}

Slice Session::CountWork::Advance(uint64_t budget) {
    Slice s;
    s.ended = s_.ledger_.CountSome(s_.history_, std::max<uint64_t>(budget, 1));
    s.progressed = true;
    return s;
}

void Session::EndProfileCount() {
    counting_ = false;
    for (const auto& [port, value] : std::exchange(heldInputs_, {}))
        Input(port, value);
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

bool Session::Start(Kind kind, int stopBefore) {
    if (Busy()) return false;
    stepMode_ = kind == Kind::Step;
    restarted_ = machine_.Regs != historyRegs_ || machine_.Ports != historyPorts_;
    if (restarted_) BeginHistory();
    feed_.SetPublishAll(Pace() > 0);
    feed_.BeginRun(machine_.Regs, machine_.Ports);
    active_ = true;
    runStart_ = history_.Count();
    countedRun_ = profiling_;
    run_.Begin(stopBefore);
    return true;
}

void Session::SetPace(int perSecond) {
    pace_.store(perSecond, std::memory_order_relaxed);
    if (!active_) return;
    feed_.SetPublishAll(perSecond > 0);
    // A full-speed run under way comes back between two instructions to take it.
    run_.NewPace();
}

// --- The run as a state machine -----------------------------------------------------

void Session::RunWork::Begin(int stopBefore) {
    setup_ = RunSetup{};
    setup_.LineMap = std::span<const int32_t>(s_.lineMap_.data(), s_.lineMap_.size());
    setup_.StepMode = s_.stepMode_;
    setup_.Terminated = &wake_;
    whole_.inner = &s_.feed_;
    setup_.Observer = &whole_;
    setup_.StopBefore = stopBefore;
    setup_.Rules = &s_.rules_;
    setup_.Counts = s_.countedRun_ ? &s_.ledger_.Counting() : nullptr;
    stopBefore_ = stopBefore;
    perSecond_ = 0;
    result = RunResult{RunEnd::Stopped, 0};
    ended = false;
    terminated_.store(false, std::memory_order_relaxed);
    wake_.store(false, std::memory_order_relaxed);
}

void Session::RunWork::Stop() {
    terminated_.store(true, std::memory_order_relaxed);
    wake_.store(true, std::memory_order_relaxed);
}

bool Session::RunWork::AtTarget() const {
    // The target is the memory address of the next fetch, R0 + 1 past 4095 wrapped.
    return stopBefore_ >= 0 &&
           (s_.machine_.Regs[0] + 1u) % machine::kMemorySize == static_cast<uint32_t>(stopBefore_);
}

void Session::RunWork::Take(const RunResult& part) {
    // A part that executed nothing keeps the last instruction of the part before it.
    const uint64_t before = result.executed;
    const uint16_t last = result.last;
    result = part;
    result.executed += before;
    if (part.executed == 0 && part.end != RunEnd::Rewound) result.last = last;
    // Only the start of a run rewinds before an erased byte.
    if (result.executed > 0) setup_.RewindAtErased = false;
}

Slice Session::RunWork::End(RunEnd end) {
    result.end = end;
    if (end == RunEnd::Target) result.last = static_cast<uint16_t>(s_.machine_.Regs[0] + 1u);
    ended = true;
    return Slice::Ended();
}

Slice Session::RunWork::Advance(uint64_t budget) {
    if (ended) return Slice::Ended();
    // The wake-up is cleared before the speed is read: a change after this read wakes
    // the part that follows.
    wake_.store(Terminated(), std::memory_order_relaxed);
    // A part after the run's first executes its first instruction wherever it stands:
    // a target there ends the run first.
    if (result.executed > 0 && AtTarget()) return End(RunEnd::Target);
    const int pace = s_.Pace();
    if (pace > 0 && !s_.stepMode_) return Paced();
    perSecond_ = 0;
    return FullSpeed(budget);
}

Slice Session::RunWork::FullSpeed(uint64_t budget) {
    whole_.before = result.executed;
    setup_.limit = std::max<uint64_t>(budget, 1);
    const RunResult part = RunMachine(s_.machine_, setup_);
    Take(part);
    // The budget is spent, or a new speed came (a stop without a STOP): the run goes on
    // at the next Advance.
    const bool newSpeed = part.end == RunEnd::Stopped && !Terminated();
    if (!s_.stepMode_ && (part.end == RunEnd::Limit || newSpeed)) return Slice{};
    ended = true;
    return Slice::Ended();
}

Slice Session::RunWork::Paced() {
    // One instruction at a time, each followed by the end tests of a full-speed run and
    // by the observer, the next one a period later.
    const auto now = WorkClock::now();
    const int pace = s_.Pace();
    if (perSecond_ != pace) {
        // A paced part begins, or the speed changed: the next instruction at once.
        perSecond_ = pace;
        due_ = now;
    }
    if (Terminated() && result.executed > 0) return End(RunEnd::Stopped);
    if (now < due_) {
        Slice wait;
        wait.wake = due_;
        return wait;
    }
    RunSetup one = setup_;
    one.Observer = nullptr;
    one.Terminated = nullptr;
    one.StopBefore = -1;
    one.limit = 1;
    const RunResult r = RunMachine(s_.machine_, one);
    Take(r);
    if (r.end != RunEnd::Limit) {
        ended = true;
        return Slice::Ended();
    }
    if (Terminated()) return End(RunEnd::Stopped);
    if (AtTarget()) return End(RunEnd::Target);
    s_.feed_.Between(result.executed, s_.machine_.Regs, s_.machine_.Ports);
    due_ += PeriodOf(perSecond_);
    Slice wait;
    wait.wake = due_;
    return wait;
}

RunResult Session::EndRun() {
    if (!active_) return {};
    // A run its driver gave up before its end ends as stopped there.
    if (!run_.ended) {
        run_.result.end = RunEnd::Stopped;
        run_.ended = true;
    }
    Finish(run_.result);
    return run_.result;
}

void Session::Finish(const RunResult& r) {
    active_ = false;
    executed_ += r.executed;
    history_.Ran(r, machine_);
    if (!countedRun_) ledger_.Uncounted(runStart_, runStart_ + r.executed);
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
    // During a Run Back search or the profile's count the history is being read: the
    // input waits for its end.
    if (searching_ || counting_) {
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

// --- Time travel -----------------------------------------------------------------------

void Session::GoBackTo(uint64_t to) {
    const uint64_t from = history_.Count();
    history_.StateAt(to, machine_);
    ledger_.ForgetFrom(history_, to);
    history_.TruncateTo(to);
    NoteHistoryEnd();
    executed_ = executed_ > from - to ? executed_ - (from - to) : 0;
}

bool Session::StepBack() {
    if (Busy() || history_.Count() == 0) return false;
    GoBackTo(history_.Count() - 1);
    return true;
}

bool Session::AdoptRun(History history, const machine::Machine& state, uint64_t executed) {
    if (Busy()) return false;
    ledger_.SetAside(history_);
    history_ = std::move(history);
    machine_.Regs = state.Regs;
    machine_.Ports = state.Ports;
    executed_ = executed;
    ledger_.Recount(history_.Count());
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
    searching_ = true;
    search_.Begin();
    return true;
}

void Session::SearchWork::Begin() {
    from = before = s_.history_.Count();
    stop.reset();
    ended = false;
    done.store(0, std::memory_order_relaxed);
    cancel_.store(false, std::memory_order_relaxed);
    map_ = s_.RunBackMap();
}

Slice Session::SearchWork::Advance(uint64_t budget) {
    // Slices from the latest back: the first slice with a stop holds the last one.
    if (!ended && !stop && before > 1 && !Cancelled()) {
        // A slice searches the counts between above and before, both left out: at least
        // one.
        budget = std::max<uint64_t>(budget, 2);
        const uint64_t above = before > budget ? before - budget : 0;
        stop = s_.history_.PreviousBreakpointStop(before, map_, above);
        before = above + 1;
        done.store(from - before, std::memory_order_release);
        Slice s;
        s.progressed = true;
        s.ended = stop.has_value() || before <= 1 || Cancelled();
        ended = s.ended;
        return s;
    }
    ended = true;
    return Slice::Ended();
}

std::pair<uint64_t, uint64_t> Session::RunBackProgress() const {
    return {search_.done.load(std::memory_order_acquire), search_.from};
}

Session::RunBackEnd Session::EndRunBack() {
    RunBackEnd end;
    if (!searching_) return end;
    searching_ = false;
    end.cancelled = search_.Cancelled();
    if (!end.cancelled) {
        const uint64_t from = history_.Count();
        const uint64_t to = search_.stop.value_or(0);
        GoBackTo(to);
        end.undone = from - to;
    }
    for (const auto& [port, value] : std::exchange(heldInputs_, {}))
        Input(port, value);
    return end;
}

} // namespace sim
