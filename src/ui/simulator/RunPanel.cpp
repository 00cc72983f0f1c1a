#include "ui/simulator/RunPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <vector>

#include "qtmodel/ModelSignals.h"
#include "qtmodel/RunDriver.h"
#include "ui/app/CoreTexts.h"
#include "ui/app/Settings.h"
#include "ui/app/StatusLine.h"
#include "ui/devices/DevicePanel.h"
#include "ui/display/Accessibility.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/ListingPane.h"
#include "ui/simulator/MemoryView.h"
#include "ui/simulator/SimulatorControls.h"
#include "ui/simulator/StateGrids.h"
#include "workbench/Model.h"

namespace ui {

namespace {

// How often the display follows a run, in milliseconds: at a chosen speed as closely as
// the screen can, at most 25 times a second.
int LiveInterval(int pace) {
    return pace > 0 ? std::clamp(1000 / pace, 10, 40) : 40;
}

} // namespace

RunPanel::RunPanel(Window window)
    : QObject(&window.window), w_(window), session_(window.model.Session()) {
    SimulatorControls& c = w_.controls;
    connect(c.StepBackButton1, &QToolButton::clicked, this, &RunPanel::StepBack);
    connect(c.RunButton1, &QToolButton::clicked, this, [this] { Start(false, -1); });
    connect(c.StepButton1, &QToolButton::clicked, this, [this] { Start(true, -1); });
    connect(c.StopButton1, &QToolButton::clicked, this, &RunPanel::Stop);

    // While a run goes on, the grids, the program-counter marker and the counter show
    // the run's latest snapshot 25 times a second.
    liveTimer_ = new QTimer(this);
    liveTimer_->setInterval(40);
    connect(liveTimer_, &QTimer::timeout, this, &RunPanel::ShowLiveState);
    qtmodel::ModelSignals& told = w_.told;
    connect(&told, &qtmodel::ModelSignals::RunEnded, this, [this](const sim::RunResult& r) {
        EndRun();
        SetExecuted(session_.Executed());
        ShowRunEnd(r);
    });
    connect(&told, &qtmodel::ModelSignals::RunBackEnded, this, &RunPanel::EndRunBack);
    connect(&told, &qtmodel::ModelSignals::RunBackProgress, this,
            [this](uint64_t done, uint64_t total) {
                w_.status.ShowWork(
                    tr("Running back... %1 %").arg(total ? done * 100 / total : 100));
            });
    // What changes the machine between runs shows at once wherever it is shown.
    connect(&told, &qtmodel::ModelSignals::StateChanged, this, [this] {
        w_.grids.Refresh();
        if (!RunActive()) devices_->ShowPorts(w_.model.ShownPorts());
    });
    // The memory view's marks are drawn from the program's breakpoints.
    connect(&told, &qtmodel::ModelSignals::BreakpointToggled, this, &RunPanel::UpdateMemoryMarks);
}

bool RunPanel::RunActive() const {
    return w_.model.WorkUnderWay() != workbench::Work::None;
}

void RunPanel::AddMenuItems(QMenu* project, QAction* toggleBreakpoint) {
    const auto item = [this, project](const QString& caption, const char* name,
                                      const QKeySequence& key, void (RunPanel::*slot)()) {
        QAction* a = project->addAction(caption);
        a->setObjectName(name);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // The simulator's buttons from the keyboard, as debuggers bind them.
    Run1 = item(tr("Run"), "Run1", QKeySequence(Qt::Key_F5), &RunPanel::RunKey);
    Step1 = item(tr("Step"), "Step1", QKeySequence(Qt::Key_F8), &RunPanel::StepKey);
    Stop1 = item(tr("Stop"), "Stop1", QKeySequence(Qt::SHIFT | Qt::Key_F5), &RunPanel::StopKey);
    project->addAction(toggleBreakpoint);
    project->addSeparator();
    Reset1 = item(tr("Reset"), "Reset1", {}, &RunPanel::Reset);
    ResetAll1 = item(tr("Reset All"), "ResetAll1", {}, &RunPanel::ResetAll);
    project->addSeparator();
    // Time travel: back through everything executed since the last Compile, Reset or
    // grid edit; and a run to the selected line.
    StepBack1 = item(tr("Step Back"), "StepBack1", QKeySequence(Qt::SHIFT | Qt::Key_F8),
                     &RunPanel::StepBack);
    RunBack1 = item(tr("Run Back"), "RunBack1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F8),
                    &RunPanel::RunBack);
    RunToCursor1 =
        item(tr("Run to Cursor"), "RunToCursor1", QKeySequence(Qt::Key_F4), &RunPanel::RunToCursor);
    Speed1 = project->addMenu(tr("Speed"));
    Speed1->setObjectName("Speed1");
    auto* speeds = new QActionGroup(this);
    for (const int perSecond : {0, 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1}) {
        QAction* a =
            Speed1->addAction(perSecond == 0   ? tr("Full Speed")
                              : perSecond == 1 ? tr("1 instruction per second")
                                               : tr("%1 instructions per second").arg(perSecond));
        a->setCheckable(true);
        a->setChecked(perSecond == 0);
        a->setData(perSecond);
        speeds->addAction(a);
        connect(a, &QAction::triggered, this, [this, perSecond] { SetSpeed(perSecond); });
    }
}

void RunPanel::MakeDocks(const DockMaker& addDock) {
    QMainWindow* window = &w_.window;
    memoryView_ = new MemoryView(window);
    memoryView_->SetMemory(&session_.State().CodeMemory);
    // The memory view writes the program's names; they change with every good Compile.
    memoryView_->SetNames(&w_.model.CurrentProgram().Names());
    ShowMemory1 =
        addDock(memoryView_, tr("Memory"), "MemoryDock", "ShowMemory1", Qt::BottomDockWidgetArea);
    devices_ = new DevicePanel(window, &w_.model.Devices());
    ShowDevices1 =
        addDock(devices_, tr("Devices"), "DevicesDock", "ShowDevices1", Qt::RightDockWidgetArea);
    // The model sends the input where it belongs: the emulated board while its CPU runs,
    // else the simulator (during a run between two instructions, else at once).
    connect(devices_, &DevicePanel::InputChanged, this,
            [this](int port, uint16_t value) { w_.model.DeviceInput(port, value); });

    // The emulated board is looked at 25 times a second: whether its CPU runs (and
    // takes the panel's inputs) and, while the panel is shown, its ports.
    boardTimer_ = new QTimer(this);
    boardTimer_->setInterval(40);
    connect(boardTimer_, &QTimer::timeout, this, &RunPanel::ShowBoardPorts);
    boardTimer_->start();
}

// ---------------------------------------------------------------------------------------
// RUN, STEP, STOP

void RunPanel::Start(bool step, int stopBefore) {
    // Nothing starts while a run or a Run Back is under way.
    if (RunActive()) return;
    w_.grids.CloseEditors();
    w_.grids.BeginRun();
    if (!w_.model.Start(step ? sim::Session::Kind::Step : sim::Session::Kind::Run, stopBefore))
        return;
    if (step)
        w_.status.EndWork();
    else
        w_.status.ShowWork(tr("Running..."));
    // At a chosen speed the display follows the run as closely as the screen can.
    liveTimer_->setInterval(LiveInterval(session_.Pace()));
    liveTimer_->start();
    // The commands follow the run's start (RunStarted). EndRun comes through the event
    // loop, never before this handler returns.
}

void RunPanel::Stop() {
    if (w_.stopTests()) return;
    if (w_.model.WorkUnderWay() == workbench::Work::RunBack) {
        session_.CancelRunBack();
        return;
    }
    session_.Stop();
}

void RunPanel::RunKey() {
    if (w_.model.Commands().run) w_.controls.RunButton1->click();
}

void RunPanel::StepKey() {
    if (w_.model.Commands().step) w_.controls.StepButton1->click();
}

void RunPanel::StopKey() {
    if (w_.model.Commands().stop) w_.controls.StopButton1->click();
}

void RunPanel::EndRun() {
    w_.status.EndWork();
    liveTimer_->stop();
    // The final state (a value typed during the run taken over); the values the run
    // changed stand out.
    w_.grids.Refresh();
    w_.grids.MarkChanged();
    devices_->ShowPorts(w_.model.ShownPorts());
    ShowCurrentLine();
}

void RunPanel::ShowRunEnd(const sim::RunResult& r) {
    StatusLine& status = w_.status;
    // The count as the counter writes it, digits grouped, and one instruction singular.
    const QString count =
        r.executed == 1
            ? tr("1 instruction")
            : tr("%1 instructions").arg(QLocale().toString(static_cast<qulonglong>(r.executed)));
    const uint32_t next = sim::Session::NextAddress(session_.State().Regs);
    switch (r.end) {
    case sim::RunEnd::Rewound:
        status.Show(tr("Erased byte ahead: R0 set to 65535, the next run starts at address 0"));
        break;
    case sim::RunEnd::Halt:
        status.Show(r.executed == 1 ? tr("Halted") : tr("Halted after %1").arg(count));
        break;
    case sim::RunEnd::Step: status.Show(tr("One instruction executed")); break;
    // Which breakpoint or watchpoint stopped the run, after which instruction, in the
    // program's names: the command-line tool's text of the stop.
    case sim::RunEnd::Breakpoint:
        status.Show(tr("Breakpoint reached after %1: %2").arg(count, StopDescription(r)));
        break;
    case sim::RunEnd::Watch:
        status.Show(tr("Watchpoint reached after %1: %2").arg(count, StopDescription(r)));
        break;
    case sim::RunEnd::Target:
        status.Show(tr("Reached the selected line, %2, after %1").arg(count, AddressText(next)));
        break;
    case sim::RunEnd::Stopped:
    case sim::RunEnd::Limit:
        status.Show(tr("Stopped at %2 after %1").arg(count, AddressText(next)));
        break;
    }
    // Step back cannot go behind a change of the grids between runs.
    if (session_.HistoryRestarted())
        status.Show(
            status.Current() +
            tr(" (the grids had been changed: Step Back goes back to that change at most)"));
    Announce(&w_.window, status.Current());
}

void RunPanel::StopRun() {
    if (!w_.driver.Worker()) return;
    const workbench::Work was = w_.model.WorkUnderWay();
    w_.driver.StopAndWait();
    // StopAndWait drops a hand-over that has not been served; the window shows the end
    // of that run (or of that Run Back, which undid nothing) itself.
    if (was == workbench::Work::Run) EndRun();
    if (was != workbench::Work::None) {
        w_.status.EndWork();
        w_.enableCommands();
    }
}

// ---------------------------------------------------------------------------------------
// The live display

void RunPanel::ShowLiveState() {
    if (!session_.Active()) return;
    const sim::Snapshot s = session_.Latest();
    w_.grids.Refresh();
    const uint32_t next = sim::Session::NextAddress(s.Regs);
    w_.listing.Model().SetNextLine(w_.model.CurrentProgram().LineHolding(next));
    memoryView_->SetNextAddress(static_cast<int>(next & 0xFFFu));
    devices_->ShowPorts(s.Ports);
    ShowCounter(session_.Executed() + s.Executed);
    // "Running..." stays while the run goes on, whatever cleared it meanwhile.
    w_.status.KeepWork();
}

void RunPanel::ShowBoardPorts() {
    // The panel's inputs go to the emulated board while its CPU runs: a CPU that starts
    // (after an upload, a reset, "Start") reads what the panel shows at once, and when
    // it stops the panel shows the simulator's ports again.
    const bool running = w_.model.BoardRunning();
    if (running != boardRan_) {
        boardRan_ = running;
        if (running && !RunActive()) devices_->AnnounceInputs();
        if (!running) devices_->FollowPorts(session_.State().Ports);
    }
    if (RunActive() || !running || !devices_->isVisible()) return;
    devices_->ShowPorts(w_.model.ShownPorts());
}

void RunPanel::ShowCurrentLine() {
    // R0 holds the address of the last byte consumed; the next fetch is R0 + 1. The
    // selection goes to the line the line map gives that address; the arrow stands on
    // the line whose bytes hold it (inside a DB row too).
    const uint32_t next = sim::Session::NextAddress(session_.State().Regs);
    const workbench::Program& program = w_.model.CurrentProgram();
    ListingModel& listing = w_.listing.Model();
    listing.SetNextLine(program.LineHolding(next));
    memoryView_->SetNextAddress(static_cast<int>(next & 0xFFFu));
    const int line = program.LineAt(next);
    if (line < 0) return;
    w_.listing.SelectLine(line < listing.rowCount() ? line : -1);
}

void RunPanel::SetExecuted(uint64_t count) {
    session_.SetExecuted(count);
    ShowCounter(count);
}

void RunPanel::ShowCounter(uint64_t count) {
    w_.status.ShowCounter(
        tr("%1 executed").arg(QLocale().toString(static_cast<qulonglong>(count))));
}

void RunPanel::ShowNewProgram() {
    SetExecuted(0);
    memoryView_->SetProgramSize(static_cast<int>(session_.State().CodeSize));
    memoryView_->Refresh();
    UpdateMemoryMarks();
    ShowCurrentLine();
}

void RunPanel::UpdateMemoryMarks() {
    // The memory view marks every address a run stops on, as the program holds them.
    const std::vector<bool> bits = w_.model.CurrentProgram().BreakpointAddresses();
    std::vector<bool> marks(machine::kMemorySize, false);
    for (size_t a = 0; a < bits.size() && a < marks.size(); ++a)
        marks[a] = bits[a];
    memoryView_->SetBreakpoints(std::move(marks));
}

void RunPanel::Apply(const workbench::CommandStates& c) {
    SimulatorControls& b = w_.controls;
    b.RunButton1->setEnabled(c.run);
    b.StepButton1->setEnabled(c.step);
    b.StopButton1->setEnabled(c.stop);
    b.StepBackButton1->setEnabled(c.back);
    Run1->setEnabled(c.run);
    Step1->setEnabled(c.step);
    Stop1->setEnabled(c.stop);
    Reset1->setEnabled(c.reset);
    ResetAll1->setEnabled(c.reset);
    StepBack1->setEnabled(c.back);
    RunBack1->setEnabled(c.back);
    RunToCursor1->setEnabled(c.runToCursor);
}

// ---------------------------------------------------------------------------------------
// Time travel, the speed, Reset

void RunPanel::StepBack() {
    if (!w_.model.Commands().back || !session_.StepBack()) return;
    ShowAfterTimeTravel(tr("One instruction undone"));
}

void RunPanel::RunBack() {
    if (!w_.model.Commands().back) return;
    if (!w_.model.StartRunBack()) return;
    // The search goes on the driver's thread; the window stays live and STOP cancels it.
    w_.status.ShowWork(tr("Running back..."));
}

void RunPanel::EndRunBack(bool cancelled, uint64_t undone) {
    w_.status.EndWork();
    if (cancelled) {
        w_.status.Show(tr("Run Back stopped; nothing undone"));
        return;
    }
    const bool start = session_.HistoryCount() == 0;
    if (undone == 1)
        ShowAfterTimeTravel(
            start ? tr("Back at the start of the history (1 instruction undone)")
                  : tr("Back at the previous breakpoint stop (1 instruction undone)"));
    else
        ShowAfterTimeTravel(
            start
                ? tr("Back at the start of the history (%1 instructions undone)").arg(undone)
                : tr("Back at the previous breakpoint stop (%1 instructions undone)").arg(undone));
}

void RunPanel::ShowAfterTimeTravel(const QString& message) {
    w_.grids.BeginRun();
    w_.grids.Refresh();
    // The panel shows what the machine holds now, its switches and keypad too.
    if (!w_.model.BoardRunning()) devices_->FollowPorts(session_.State().Ports);
    SetExecuted(session_.Executed());
    ShowCurrentLine();
    w_.enableCommands();
    w_.showProfile();
    w_.status.Show(message);
}

void RunPanel::RunToCursor() {
    if (!w_.model.Commands().runToCursor) return;
    const int32_t row = w_.listing.SelectedLine();
    if (row < 0) return;
    // The line's instruction is at the line's first address.
    const int address = w_.model.CurrentProgram().FirstAddress(row);
    if (address < 0) {
        w_.status.Show(tr("The selected line holds no instruction"));
        return;
    }
    Start(false, address);
}

void RunPanel::SetSpeed(int perSecond) {
    // A run under way takes the new speed at once.
    session_.SetPace(std::clamp(perSecond, 0, 1000));
    for (QAction* a : Speed1->actions())
        a->setChecked(a->data().toInt() == session_.Pace());
    if (session_.Active()) liveTimer_->setInterval(LiveInterval(session_.Pace()));
    AppSettings().setValue(kSpeedKey, session_.Pace());
}

void RunPanel::Reset() {
    // R0 = 0: the next start fetches from address 1 again. Nothing else changes.
    if (RunActive()) return;
    w_.grids.CloseEditors();
    w_.model.ResetRegisters(false);
    SetExecuted(0);
    ShowCurrentLine();
    w_.status.Show(tr("Reset: the next run starts at address 1"));
}

void RunPanel::ResetAll() {
    if (RunActive()) return;
    w_.grids.CloseEditors();
    w_.model.ResetRegisters(true);
    SetExecuted(0);
    if (!w_.model.BoardRunning()) devices_->FollowPorts(session_.State().Ports);
    ShowCurrentLine();
    w_.status.Show(tr("Reset all: registers and ports are 0"));
}

// ---------------------------------------------------------------------------------------
// The names of addresses in the run's messages

QString RunPanel::AddressText(uint32_t address) const {
    return QString::fromStdString(w_.model.CurrentProgram().Names().Text(address));
}

QString RunPanel::StopDescription(const sim::RunResult& r) const {
    const assembler::AddressNames& names = w_.model.CurrentProgram().Names();
    return CoreText(sim::StopMessage(r, session_.State(), &session_.Rules(),
                                     [&names](uint32_t a) { return names.Name(a); }));
}

} // namespace ui
