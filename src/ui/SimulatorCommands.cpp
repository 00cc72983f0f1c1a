// TForm1's simulator side: the machine state in the grids, RUN, STEP and STOP with
// EndRun, the live display of a run, time travel (Step Back, Run Back, Run to Cursor,
// the speed), Reset, and the memory view's and the device panel's docks. The window's
// other commands are in Unit1.cpp, the breakpoint markers in ListingPane.

#include <QActionGroup>
#include <QDockWidget>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "sim/Breakpoints.h"
#include "ui/DevicePanel.h"
#include "ui/ListingModel.h"
#include "ui/MemoryView.h"
#include "ui/Settings.h"
#include "ui/StateGrids.h"
#include "ui/Unit1.h"
#include "ui/Unit3.h"
#include "ui/WaitCursor.h"

namespace ui {

// ---------------------------------------------------------------------------------------
// Machine state

void TForm1::InitStateGrids() {
    grids_->WriteLabels();
    ShowMachineState();
}

void TForm1::ShowMachineState() {
    grids_->Show(MachineState().Regs, MachineState().Ports);
}

void TForm1::SetRegister(int index, uint16_t value) {
    if (runActive_ || index < 0 || index > 15) return;
    Mach().Regs[static_cast<size_t>(index)] = value;
    ShowMachineState();
}

void TForm1::SetPort(int index, uint16_t value) {
    if (runActive_ || index < 0 || index > 15) return;
    Mach().Ports[static_cast<size_t>(index)] = value;
    ShowMachineState();
}

void TForm1::ReadMachineState() {
    grids_->Read(Mach().Regs, Mach().Ports);
    ShowMachineState();
}

void TForm1::ShowCurrentLine() {
    // R0 holds the address of the last byte consumed; the next fetch is R0 + 1.
    const uint32_t next = sim::Session::NextAddress(MachineState().Regs);
    const int line = session_.LineAt(next);
    listing_->SetNextLine(line);
    memoryView_->SetNextAddress(static_cast<int>(next & 0xFFFu));
    if (line < 0) return;
    SetListBox1ItemIndex(line < listing_->rowCount() ? line : -1);
}

// ---------------------------------------------------------------------------------------
// Simulation

void TForm1::RunButton1Click(QObject* Sender) {
    StartRun(Sender != nullptr && Sender->property("Tag").toInt() == 1, -1);
}

void TForm1::StartRun(bool step, int stopBefore) {
    // RUN and STEP are disabled from here to EndRun; a second run never starts meanwhile.
    if (runActive_) return;
    RunButton1->setEnabled(false);
    StepBackButton1->setEnabled(false);
    StepButton1->setEnabled(false);
    CompileButton1->setEnabled(false);
    Compile1->setEnabled(false);
    ReadMachineState();
    grids_->BeginRun();
    runActive_ = true;
    // The breakpoint bits come from the listing's markers as they stand now.
    session_.Start(step ? sim::Session::Kind::Step : sim::Session::Kind::Run, ListingLines(),
                   stopBefore);
    if (!step) statusBar()->showMessage(tr("Running..."));
    // At a chosen speed the display follows the run as closely as the screen can.
    liveTimer_->setInterval(session_.Pace() > 0 ? std::clamp(1000 / session_.Pace(), 10, 40) : 40);
    liveTimer_->start();
    // EndRun comes through the event loop, never before this handler returns, so a run
    // that ends at once still leaves STOP disabled.
    StopButton1->setEnabled(true);
}

void TForm1::StopButton1Click() {
    session_.Stop();
}

void TForm1::EndRun() {
    runActive_ = false;
    liveTimer_->stop();
    // The final state, except in the cells the user changed during the run: they keep
    // the user's text for the next start. The values the run changed stand out.
    grids_->ShowKeepingEdits(MachineState().Regs, MachineState().Ports);
    grids_->MarkChanged();
    devices_->ShowPorts(MachineState().Ports);
    // A run that ends after the window went back to Edit mode leaves RUN and STEP as
    // Edit mode set them: disabled until the next good Compile.
    const bool simulating = ListBox1->isVisibleTo(this);
    RunButton1->setEnabled(simulating);
    StepButton1->setEnabled(simulating);
    StopButton1->setEnabled(false);
    CompileButton1->setEnabled(true);
    Compile1->setEnabled(true);
    ShowCurrentLine();
    UpdateBackButtons();
}

void TForm1::ShowRunEnd(const sim::RunResult& r) {
    const QString count = QString::number(r.executed);
    switch (r.end) {
    case sim::RunEnd::Rewound:
        statusBar()->showMessage(
            tr("Erased byte ahead: R0 set to 65535, the next run starts at address 0"));
        break;
    case sim::RunEnd::Halt:
        statusBar()->showMessage(r.executed == 1 ? tr("Halted")
                                                 : tr("Halted after %1 instructions").arg(count));
        break;
    case sim::RunEnd::Step: statusBar()->showMessage(tr("One instruction executed")); break;
    case sim::RunEnd::Breakpoint:
        statusBar()->showMessage(tr("Breakpoint reached after %1 instructions").arg(count));
        break;
    case sim::RunEnd::Target:
        statusBar()->showMessage(tr("Reached the selected line after %1 instructions").arg(count));
        break;
    case sim::RunEnd::Stopped:
    case sim::RunEnd::Limit:
        statusBar()->showMessage(tr("Stopped after %1 instructions").arg(count));
        break;
    }
    // Step back cannot go behind a change of the grids between runs.
    if (session_.HistoryRestarted())
        statusBar()->showMessage(
            statusBar()->currentMessage() +
            tr(" (the grids had been changed: Step Back goes back to that change at most)"));
}

void TForm1::StopRun() {
    if (!session_.Worker()) return;
    session_.StopAndWait();
    // StopAndWait drops a hand-over that has not been served; the window shows the end
    // of that run itself.
    if (runActive_) EndRun();
}

namespace {

// A key acts as a click on its button would: not at all while the button is disabled.
void PressIfEnabled(QToolButton* b) {
    if (b->isEnabled()) b->click();
}

} // namespace

void TForm1::Run1Click() {
    PressIfEnabled(RunButton1);
}

void TForm1::Step1Click() {
    PressIfEnabled(StepButton1);
}

void TForm1::Stop1Click() {
    PressIfEnabled(StopButton1);
}

void TForm1::ShowLiveState() {
    if (!runActive_) return;
    const sim::Snapshot s = session_.Latest();
    grids_->ShowKeepingEdits(s.Regs, s.Ports);
    const uint32_t next = sim::Session::NextAddress(s.Regs);
    listing_->SetNextLine(session_.LineAt(next));
    memoryView_->SetNextAddress(static_cast<int>(next & 0xFFFu));
    devices_->ShowPorts(s.Ports);
    ShowCounter(session_.Executed() + s.Executed);
}

void TForm1::ShowBoardPorts() {
    if (runActive_ || !devices_->isVisible()) return;
    auto* connection = qobject_cast<TForm3*>(connection_.data());
    if (connection == nullptr || !connection->Board().CpuRunning()) return;
    devices_->ShowPorts(connection->Board().Snapshot().cpu.Ports);
}

void TForm1::DeviceInput(int port, uint16_t value) {
    // The emulated board's CPU, while it runs, takes the panel's inputs; otherwise the
    // simulator does: during a run between two instructions, else at once, shown in
    // the port grid as a typed value would be.
    if (auto* connection = qobject_cast<TForm3*>(connection_.data());
        !runActive_ && connection != nullptr && connection->Board().CpuRunning()) {
        connection->Board().SetPortInput(port, value);
        return;
    }
    session_.Input(port, value);
    if (!runActive_) {
        grids_->ShowKeepingEdits(MachineState().Regs, MachineState().Ports);
        devices_->ShowPorts(MachineState().Ports);
    }
}

void TForm1::UpdateBackButtons() {
    StepBackButton1->setEnabled(!runActive_ && ListBox1->isVisibleTo(this) &&
                                session_.HistoryCount() > 0);
}

void TForm1::StepBack1Click() {
    if (!StepBackButton1->isEnabled() || !session_.StepBack()) return;
    ShowAfterTimeTravel(tr("One instruction undone"));
}

void TForm1::RunBack1Click() {
    if (!StepBackButton1->isEnabled()) return;
    const uint64_t from = session_.HistoryCount();
    {
        WaitCursor wait;
        if (!session_.RunBack(ListingLines())) return;
    }
    const uint64_t undone = from - session_.HistoryCount();
    ShowAfterTimeTravel(
        session_.HistoryCount() == 0
            ? tr("Back at the start of the history (%1 instructions undone)").arg(undone)
            : tr("Back at the previous breakpoint stop (%1 instructions undone)").arg(undone));
}

void TForm1::ShowAfterTimeTravel(const QString& message) {
    grids_->BeginRun();
    ShowMachineState();
    devices_->ShowPorts(MachineState().Ports);
    SetExecuted(session_.Executed());
    ShowCurrentLine();
    UpdateBackButtons();
    statusBar()->showMessage(message);
}

void TForm1::RunToCursor1Click() {
    if (!RunButton1->isEnabled()) return;
    const int32_t row = ListBox1ItemIndex();
    if (row < 0) return;
    // The line's instruction is at the first address the line map gives the line.
    int address = -1;
    if (sim::HasCode(ListingLines()[static_cast<size_t>(row)])) {
        const std::vector<int32_t>& map = session_.LineMap();
        const auto at = std::find_if(map.begin(), map.end(),
                                     [row](int32_t entry) { return (entry & 0xFFFF) == row; });
        if (at != map.end()) address = static_cast<int>(at - map.begin());
    }
    if (address < 0) {
        statusBar()->showMessage(tr("The selected line holds no instruction"));
        return;
    }
    StartRun(false, address);
}

void TForm1::SetSpeed(int perSecond) {
    session_.SetPace(std::clamp(perSecond, 0, 1000));
    for (QAction* a : Speed1->actions())
        a->setChecked(a->data().toInt() == session_.Pace());
    AppSettings().setValue("simulator/speed", session_.Pace());
}

void TForm1::UpdateMemoryMarks() {
    std::vector<bool> marks(machine::kMemorySize, false);
    const std::vector<int32_t>& map = session_.LineMap();
    const std::vector<std::string>& lines = ListingLines();
    for (size_t a = 0; a < map.size() && a < marks.size(); ++a) {
        const size_t line = static_cast<size_t>(map[a] & 0xFFFF);
        marks[a] = line < lines.size() && sim::HasMarker(lines[line]) && line != 0;
    }
    memoryView_->SetBreakpoints(std::move(marks));
}

void TForm1::CreateDocks() {
    // The memory view and the device panel: docks that can be shown and hidden from the
    // View menu, where the last session left them.
    memoryView_ = new MemoryView(this);
    memoryView_->SetMemory(&MachineState().CodeMemory);
    auto* memoryDock = new QDockWidget(tr("Memory"), this);
    memoryDock->setObjectName("MemoryDock");
    memoryDock->setWidget(memoryView_);
    addDockWidget(Qt::BottomDockWidgetArea, memoryDock);
    memoryDock->hide();
    devices_ = new DevicePanel(this);
    auto* devicesDock = new QDockWidget(tr("Devices"), this);
    devicesDock->setObjectName("DevicesDock");
    devicesDock->setWidget(devices_);
    addDockWidget(Qt::RightDockWidgetArea, devicesDock);
    devicesDock->hide();
    connect(devices_, &DevicePanel::InputChanged, this, &TForm1::DeviceInput);
    connect(listing_, &QAbstractItemModel::dataChanged, this, &TForm1::UpdateMemoryMarks);
    connect(listing_, &QAbstractItemModel::modelReset, this, &TForm1::UpdateMemoryMarks);

    View1->addSeparator();
    ShowMemory1 = memoryDock->toggleViewAction();
    ShowMemory1->setObjectName("ShowMemory1");
    ShowMemory1->setText(tr("Memory"));
    View1->addAction(ShowMemory1);
    ShowDevices1 = devicesDock->toggleViewAction();
    ShowDevices1->setObjectName("ShowDevices1");
    ShowDevices1->setText(tr("Devices"));
    View1->addAction(ShowDevices1);

    boardTimer_ = new QTimer(this);
    boardTimer_->setInterval(40);
    connect(boardTimer_, &QTimer::timeout, this, &TForm1::ShowBoardPorts);
    // The emulated board's ports are looked at only while the panel is shown.
    connect(devicesDock, &QDockWidget::visibilityChanged, boardTimer_,
            [this](bool visible) { visible ? boardTimer_->start() : boardTimer_->stop(); });
}

void TForm1::SetExecuted(uint64_t count) {
    // Instructions executed since the last Compile or Reset, over every RUN and STEP.
    session_.SetExecuted(count);
    ShowCounter(count);
}

void TForm1::ShowCounter(uint64_t count) {
    counterLabel_->setText(
        tr("%1 executed").arg(QLocale().toString(static_cast<qulonglong>(count))));
}

void TForm1::Reset1Click() {
    // R0 = 0: the next start fetches from address 1 again. Nothing else changes.
    if (runActive_) return;
    // Only R0's cell is written: a value typed into another cell is still read at the
    // next start.
    Mach().Regs[0] = 0;
    grids_->ShowValue(0, 0, 0);
    SetExecuted(0);
    session_.BeginHistory();
    UpdateBackButtons();
    ShowCurrentLine();
    statusBar()->showMessage(tr("Reset: the next run starts at address 1"));
}

void TForm1::ResetAll1Click() {
    if (runActive_) return;
    Mach().Regs.fill(0);
    Mach().Ports.fill(0);
    SetExecuted(0);
    session_.BeginHistory();
    UpdateBackButtons();
    ShowMachineState();
    devices_->ShowPorts(MachineState().Ports);
    ShowCurrentLine();
    statusBar()->showMessage(tr("Reset all: registers and ports are 0"));
}

} // namespace ui
