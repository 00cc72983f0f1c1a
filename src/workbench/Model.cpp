#include "workbench/Model.h"

#include "link/EmulatedBoard.h"

namespace workbench {

Model::Model(QObject* parent) : QObject(parent) {
    connect(&session_, &sim::Session::RunEnded, this,
            [this](const sim::RunResult& r, const sim::Snapshot&) {
                ApplyPending();
                // The run's counts come back to the set; markers toggled during the run
                // show in the stop points now.
                program_.TakeCounts(session_.Rules());
                if (session_.Rules().breakpoints.size() != program_.StopPoints().breakpoints.size())
                    emit StopPointsChanged();
                emit RunEnded(r);
            });
    connect(&session_, &sim::Session::RunBackEnded, this, [this] { emit StateChanged(); });
}

Model::~Model() {
    session_.StopAndWait();
}

void Model::SetMode(Mode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    emit ModeChanged(mode);
}

bool Model::LoadProgram(const machine::Machine& assembled, std::vector<std::string> listing,
                        std::vector<int32_t> lineMap,
                        std::vector<assembler::SymbolRecord> symbols) {
    if (Busy()) return false;
    machine::Machine& m = session_.MutableState();
    m.CodeMemory = assembled.CodeMemory;
    m.CodeSize = assembled.CodeSize;
    m.Regs[0] = 0;
    // The breakpoints with settings go to the lines of the new listing that hold their
    // statements; the plain markers go.
    const std::vector<KeptLine> kept = keptLines_ ? *keptLines_ : KeptLines();
    program_.Load(std::move(listing), lineMap, std::move(symbols), assembled.CodeSize);
    session_.Load(std::move(lineMap));
    keptLines_.reset();
    std::vector<int> restored;
    for (const KeptLine& k : kept) {
        const int line = KeptLineIn(program_, k);
        if (line < 0 || program_.Marked(line)) continue;
        program_.Toggle(line);
        restored.push_back(line);
        sim::Breakpoint& b = *program_.MutableLineBreakpoint(line);
        b.condition = sim::Condition::Parse(k.condition).value_or(sim::Condition{});
        b.hitCount = k.hitCount;
        b.enabled = k.enabled;
    }
    TakeStopPoints();
    emit ProgramLoaded();
    for (const int line : restored)
        emit BreakpointToggled(line);
    return true;
}

bool Model::ToggleBreakpoint(int line) {
    // Also during a run: the run goes on with the breakpoints it started with, and the
    // rules follow the markers when it ends.
    if (!program_.Toggle(line)) return false;
    if (!Busy()) TakeStopPoints();
    emit BreakpointToggled(line);
    if (!Busy() && !program_.Marked(line)) emit StopPointsChanged();
    return true;
}

bool Model::Start(sim::Session::Kind kind, int stopBefore) {
    if (Busy()) return false;
    TakeStopPoints();
    return session_.Start(kind, stopBefore);
}

bool Model::StartRunBack() {
    if (Busy()) return false;
    TakeStopPoints();
    return session_.StartRunBack();
}

void Model::TakeStopPoints() {
    session_.MutableRules() = program_.StopPoints();
    session_.SetBreakpoints(program_.BreakpointAddresses());
}

const sim::Breakpoint* Model::LineBreakpoint(int line) const {
    return program_.LineBreakpoint(line);
}

bool Model::SetLineBreakpoint(int line, sim::Condition condition, uint64_t hitCount, bool enabled) {
    if (Busy() || program_.FirstAddress(line) < 0) return false;
    if (!program_.Marked(line)) {
        program_.Toggle(line);
        emit BreakpointToggled(line);
    }
    sim::Breakpoint* b = program_.MutableLineBreakpoint(line);
    b->condition = std::move(condition);
    b->hitCount = hitCount;
    b->enabled = enabled;
    b->passes = 0;
    keptLines_.reset();
    TakeStopPoints();
    emit StopPointsChanged();
    return true;
}

bool Model::SetLineBreakpointEnabled(int line, bool enabled) {
    sim::Breakpoint* b = program_.MutableLineBreakpoint(line);
    if (b == nullptr || Busy()) return false;
    b->enabled = enabled;
    keptLines_.reset();
    TakeStopPoints();
    emit StopPointsChanged();
    return true;
}

bool Model::AddWatch(const sim::Watch& watch) {
    if (Busy()) return false;
    program_.MutableWatches().push_back(watch);
    program_.MutableWatches().back().hits = 0;
    TakeStopPoints();
    emit StopPointsChanged();
    return true;
}

bool Model::ReplaceWatch(int index, const sim::Watch& watch) {
    std::vector<sim::Watch>& watches = program_.MutableWatches();
    if (Busy() || index < 0 || static_cast<size_t>(index) >= watches.size()) return false;
    watches[static_cast<size_t>(index)] = watch;
    watches[static_cast<size_t>(index)].hits = 0;
    TakeStopPoints();
    emit StopPointsChanged();
    return true;
}

bool Model::RemoveWatch(int index) {
    std::vector<sim::Watch>& watches = program_.MutableWatches();
    if (Busy() || index < 0 || static_cast<size_t>(index) >= watches.size()) return false;
    watches.erase(watches.begin() + index);
    TakeStopPoints();
    emit StopPointsChanged();
    return true;
}

bool Model::SetWatchEnabled(int index, bool enabled) {
    std::vector<sim::Watch>& watches = program_.MutableWatches();
    if (Busy() || index < 0 || static_cast<size_t>(index) >= watches.size()) return false;
    watches[static_cast<size_t>(index)].enabled = enabled;
    TakeStopPoints();
    emit StopPointsChanged();
    return true;
}

std::vector<KeptLine> Model::KeptLines() const {
    std::vector<KeptLine> kept;
    for (const int line : program_.MarkedLines()) {
        const sim::Breakpoint* b = LineBreakpoint(line);
        if (b == nullptr || !HasSettings(*b)) continue;
        kept.push_back({line, ListingStatement(program_.Listing()[static_cast<size_t>(line)]),
                        b->condition.Text(), b->hitCount, b->enabled});
    }
    return kept;
}

KeptStopPoints Model::Kept() const {
    return {keptLines_ ? *keptLines_ : KeptLines(), Watches()};
}

void Model::Keep(const KeptStopPoints& points) {
    if (Busy()) return;
    keptLines_ = points.lines;
    program_.MutableWatches() = points.watches;
    TakeStopPoints();
    emit StopPointsChanged();
}

bool Model::SetValue(Table table, int index, uint16_t value) {
    if (index < 0 || index > 15 || session_.RunBackActive()) return false;
    const auto at = static_cast<size_t>(index);
    if (session_.Active()) {
        pending_[static_cast<size_t>(table)][at] = value;
        return true;
    }
    machine::Machine& m = session_.MutableState();
    (table == Table::Registers ? m.Regs : m.Ports)[at] = value;
    session_.BeginHistory();
    emit StateChanged();
    return true;
}

std::optional<uint16_t> Model::Pending(Table table, int index) const {
    if (index < 0 || index > 15) return std::nullopt;
    return pending_[static_cast<size_t>(table)][static_cast<size_t>(index)];
}

void Model::ApplyPending() {
    bool any = false;
    machine::Machine& m = session_.MutableState();
    for (size_t t = 0; t < 2; ++t)
        for (size_t i = 0; i < 16; ++i) {
            if (!pending_[t][i]) continue;
            (t == 0 ? m.Regs : m.Ports)[i] = *pending_[t][i];
            pending_[t][i].reset();
            any = true;
        }
    // An edit ends what Step Back can undo.
    if (any) session_.BeginHistory();
}

void Model::ResetRegisters(bool all) {
    if (Busy()) return;
    machine::Machine& m = session_.MutableState();
    if (all) {
        m.Regs.fill(0);
        m.Ports.fill(0);
    } else {
        m.Regs[0] = 0;
    }
    session_.SetExecuted(0);
    session_.BeginHistory();
    // The counts of a run start again with a Reset, as the instruction counter does.
    session_.ResetProfile();
    program_.ResetCounts();
    TakeStopPoints();
    emit StateChanged();
}

bool Model::BoardRunning() const {
    return board_ != nullptr && board_->CpuRunning();
}

machine::Registers Model::ShownPorts() const {
    if (!session_.Active() && BoardRunning()) return board_->Snapshot().cpu.Ports;
    return session_.Latest().Ports;
}

void Model::DeviceInput(int port, uint16_t value) {
    if (port < 0 || port > 15) return;
    if (!session_.Active() && BoardRunning()) {
        board_->SetPortInput(port, value);
        return;
    }
    const bool between = !session_.Busy();
    session_.Input(port, value);
    if (between) emit StateChanged();
}

} // namespace workbench
