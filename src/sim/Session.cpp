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
    BeginHistory();
}

void Session::BeginHistory() {
    if (active_) return;
    history_.Begin(machine_);
    NoteHistoryEnd();
}

void Session::NoteHistoryEnd() {
    historyRegs_ = machine_.Regs;
    historyPorts_ = machine_.Ports;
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
    restarted_ = machine_.Regs != historyRegs_ || machine_.Ports != historyPorts_;
    if (restarted_) BeginHistory();
    feed_.SetPublishAll(pace_ > 0);
    feed_.BeginRun(machine_.Regs, machine_.Ports);
    active_ = true;
    worker_ = std::make_unique<TDebug>(machine_, lineMap_, stepMode_,
                                       [this](const RunResult& r) { EndRun(r); });
    worker_->SetObserver(&feed_);
    worker_->SetStopBefore(stopBefore);
    worker_->SetPace(pace_);
    worker_->start();
    return true;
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
    if (!active_) {
        machine_.Ports[static_cast<size_t>(port)] = value;
        history_.RecordInput(port, value);
        NoteHistoryEnd();
        return;
    }
    feed_.HandOver(port, value);
}

bool Session::StepBack() {
    if (active_ || history_.Count() == 0) return false;
    const uint64_t to = history_.Count() - 1;
    history_.StateAt(to, machine_);
    history_.TruncateTo(to);
    NoteHistoryEnd();
    executed_ = executed_ > 0 ? executed_ - 1 : 0;
    return true;
}

bool Session::RunBack(const std::vector<std::string>& listing) {
    if (active_ || history_.Count() == 0) return false;
    MarkBreakpoints(lineMap_, listing);
    const uint64_t from = history_.Count();
    const uint64_t to = history_.PreviousBreakpointStop(from, lineMap_).value_or(0);
    history_.StateAt(to, machine_);
    history_.TruncateTo(to);
    NoteHistoryEnd();
    executed_ = executed_ > from - to ? executed_ - (from - to) : 0;
    return true;
}

void Session::EndRun(const RunResult& r) {
    // The run's thread waits while this runs: the machine is settled.
    Finish(r);
    const Snapshot final{machine_.Regs, machine_.Ports, r.executed};
    emit RunEnded(r, final);
}

} // namespace sim
