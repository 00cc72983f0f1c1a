#include "workbench/Model.h"

#include "link/EmulatedBoard.h"

namespace workbench {

Model::Model(QObject* parent) : QObject(parent) {
    connect(&session_, &sim::Session::RunEnded, this,
            [this](const sim::RunResult& r, const sim::Snapshot&) {
                ApplyPending();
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
    program_.Load(std::move(listing), lineMap, std::move(symbols), assembled.CodeSize);
    session_.Load(std::move(lineMap));
    emit ProgramLoaded();
    return true;
}

bool Model::ToggleBreakpoint(int line) {
    // Also during a run: the run goes on with the breakpoints it started with.
    if (!program_.Toggle(line)) return false;
    emit BreakpointToggled(line);
    return true;
}

bool Model::Start(sim::Session::Kind kind, int stopBefore) {
    if (Busy()) return false;
    session_.SetBreakpoints(program_.BreakpointAddresses());
    return session_.Start(kind, stopBefore);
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
