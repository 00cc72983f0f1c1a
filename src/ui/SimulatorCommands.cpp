// TForm1's simulator side: the machine state in the grids, RUN, STEP and STOP with
// EndRun, the live display of a run, time travel (Step Back, Run Back, Run to Cursor,
// the speed), Reset, and the memory view's and the device panel's docks. The window's
// other commands are in Unit1.cpp, the breakpoint markers in ListingPane.

#include <QActionGroup>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

#include "classroom/Exercise.h"
#include "machine/FileIo.h"
#include "ui/Accessibility.h"
#include "ui/BreakpointsDock.h"
#include "ui/CoreTexts.h"
#include "ui/DevicePanel.h"
#include "ui/FileCommands.h"
#include "ui/ListingModel.h"
#include "ui/MemoAdapter.h"
#include "ui/MemoryView.h"
#include "ui/Settings.h"
#include "ui/StateGrids.h"
#include "ui/TestsDock.h"
#include "ui/Unit1.h"
#include "ui/Unit3.h"
#include "ui/WaitCursor.h"

namespace ui {

// ---------------------------------------------------------------------------------------
// Machine state

void TForm1::InitStateGrids() {
    ShowMachineState();
}

void TForm1::ShowMachineState() {
    grids_->Refresh();
}

void TForm1::SetRegister(int index, uint16_t value) {
    if (RunActive()) return;
    model_.SetValue(workbench::Table::Registers, index, value);
}

void TForm1::SetPort(int index, uint16_t value) {
    if (RunActive()) return;
    model_.SetValue(workbench::Table::Ports, index, value);
}

void TForm1::ReadMachineState() {
    grids_->CloseEditors();
}

void TForm1::ShowCurrentLine() {
    // R0 holds the address of the last byte consumed; the next fetch is R0 + 1. The
    // selection goes to the line the line map gives that address; the arrow stands on
    // the line whose bytes hold it (inside a DB row too).
    const uint32_t next = sim::Session::NextAddress(MachineState().Regs);
    const workbench::Program& program = model_.CurrentProgram();
    listing_->SetNextLine(program.LineHolding(next));
    memoryView_->SetNextAddress(static_cast<int>(next & 0xFFFu));
    const int line = program.LineAt(next);
    if (line < 0) return;
    SetListBox1ItemIndex(line < listing_->rowCount() ? line : -1);
}

// ---------------------------------------------------------------------------------------
// Simulation

void TForm1::RunButton1Click(QObject* Sender) {
    StartRun(Sender != nullptr && Sender->property("Tag").toInt() == 1, -1);
}

void TForm1::StartRun(bool step, int stopBefore) {
    // Nothing starts while a run or a Run Back is under way.
    if (RunActive()) return;
    ReadMachineState();
    grids_->BeginRun();
    if (!model_.Start(step ? sim::Session::Kind::Step : sim::Session::Kind::Run, stopBefore))
        return;
    runMessage_ = step ? QString() : tr("Running...");
    if (!step) statusBar()->showMessage(runMessage_);
    // At a chosen speed the display follows the run as closely as the screen can.
    liveTimer_->setInterval(session_.Pace() > 0 ? std::clamp(1000 / session_.Pace(), 10, 40) : 40);
    liveTimer_->start();
    // The commands follow the run's start (RunStarted). EndRun comes through the event
    // loop, never before this handler returns.
}

void TForm1::StopButton1Click() {
    if (tests_->Running()) {
        tests_->Stop();
        return;
    }
    if (model_.WorkUnderWay() == workbench::Work::RunBack) {
        session_.CancelRunBack();
        return;
    }
    session_.Stop();
}

void TForm1::EndRun() {
    runMessage_.clear();
    liveTimer_->stop();
    // The final state (a value typed during the run taken over); the values the run
    // changed stand out.
    grids_->Refresh();
    grids_->MarkChanged();
    devices_->ShowPorts(model_.ShownPorts());
    ShowCurrentLine();
}

void TForm1::ShowRunEnd(const sim::RunResult& r) {
    // The count as the counter writes it, digits grouped, and one instruction singular.
    const QString count =
        r.executed == 1
            ? tr("1 instruction")
            : tr("%1 instructions").arg(QLocale().toString(static_cast<qulonglong>(r.executed)));
    const uint32_t next = sim::Session::NextAddress(MachineState().Regs);
    switch (r.end) {
    case sim::RunEnd::Rewound:
        statusBar()->showMessage(
            tr("Erased byte ahead: R0 set to 65535, the next run starts at address 0"));
        break;
    case sim::RunEnd::Halt:
        statusBar()->showMessage(r.executed == 1 ? tr("Halted") : tr("Halted after %1").arg(count));
        break;
    case sim::RunEnd::Step: statusBar()->showMessage(tr("One instruction executed")); break;
    // Which breakpoint or watchpoint stopped the run, after which instruction, in the
    // program's names: the command-line tool's text of the stop.
    case sim::RunEnd::Breakpoint:
        statusBar()->showMessage(
            tr("Breakpoint reached after %1: %2").arg(count, StopDescription(r)));
        break;
    case sim::RunEnd::Watch:
        statusBar()->showMessage(
            tr("Watchpoint reached after %1: %2").arg(count, StopDescription(r)));
        break;
    case sim::RunEnd::Target:
        statusBar()->showMessage(
            tr("Reached the selected line, %2, after %1").arg(count, AddressText(next)));
        break;
    case sim::RunEnd::Stopped:
    case sim::RunEnd::Limit:
        statusBar()->showMessage(tr("Stopped at %2 after %1").arg(count, AddressText(next)));
        break;
    }
    // Step back cannot go behind a change of the grids between runs.
    if (session_.HistoryRestarted())
        statusBar()->showMessage(
            statusBar()->currentMessage() +
            tr(" (the grids had been changed: Step Back goes back to that change at most)"));
    Announce(this, statusBar()->currentMessage());
}

void TForm1::StopRun() {
    if (!driver_.Worker()) return;
    const workbench::Work was = model_.WorkUnderWay();
    driver_.StopAndWait();
    // StopAndWait drops a hand-over that has not been served; the window shows the end
    // of that run (or of that Run Back, which undid nothing) itself.
    if (was == workbench::Work::Run) EndRun();
    if (was != workbench::Work::None) {
        runMessage_.clear();
        EnableCommands();
    }
}

// A key acts as a click on its button would: not at all while the command is not
// allowed.
void TForm1::Run1Click() {
    if (model_.Commands().run) RunButton1->click();
}

void TForm1::Step1Click() {
    if (model_.Commands().step) StepButton1->click();
}

void TForm1::Stop1Click() {
    if (model_.Commands().stop) StopButton1->click();
}

void TForm1::ShowLiveState() {
    if (!session_.Active()) return;
    const sim::Snapshot s = session_.Latest();
    grids_->Refresh();
    const uint32_t next = sim::Session::NextAddress(s.Regs);
    listing_->SetNextLine(model_.CurrentProgram().LineHolding(next));
    memoryView_->SetNextAddress(static_cast<int>(next & 0xFFFu));
    devices_->ShowPorts(s.Ports);
    ShowCounter(session_.Executed() + s.Executed);
    // "Running..." stays while the run goes on, whatever cleared it meanwhile (a menu's
    // item under the pointer shows its own text there and clears it).
    if (!runMessage_.isEmpty() && statusBar()->currentMessage().isEmpty())
        statusBar()->showMessage(runMessage_);
}

void TForm1::ShowBoardPorts() {
    // The panel's inputs go to the emulated board while its CPU runs: a CPU that starts
    // (after an upload, a reset, "Start") reads what the panel shows at once, and when
    // it stops the panel shows the simulator's ports again.
    const bool running = model_.BoardRunning();
    if (running != boardRan_) {
        boardRan_ = running;
        if (running && !RunActive()) devices_->AnnounceInputs();
        if (!running) devices_->FollowPorts(MachineState().Ports);
    }
    if (RunActive() || !running || !devices_->isVisible()) return;
    devices_->ShowPorts(model_.ShownPorts());
}

void TForm1::DeviceInput(int port, uint16_t value) {
    // The model sends the input where it belongs: the emulated board while its CPU runs,
    // else the simulator (during a run between two instructions, else at once).
    model_.DeviceInput(port, value);
}

void TForm1::EnableCommands() {
    // The model may tell of a change while the window is still making its controls.
    if (!made_) return;
    // The menus: shortcuts act whatever a menu last showed, so the items are kept up
    // to date here rather than computed only when a menu opens.
    const workbench::CommandStates c = model_.Commands();
    RunButton1->setEnabled(c.run);
    StepButton1->setEnabled(c.step);
    StopButton1->setEnabled(c.stop);
    StepBackButton1->setEnabled(c.back);
    CompileButton1->setEnabled(c.compile);
    EditButton1->setEnabled(c.editMode);
    Compile1->setEnabled(c.compile);
    New1->setEnabled(c.newFile);
    Open1->setEnabled(c.open);
    Save1->setEnabled(c.save);
    SaveAs1->setEnabled(c.saveAs);
    Exit1->setEnabled(true);
    EditMode1->setChecked(c.editing);
    Replace1->setEnabled(c.replace);
    Find1->setEnabled(c.find);
    EditMode1->setEnabled(c.editMode);
    DeleteLine1->setEnabled(c.deleteLine);
    Run1->setEnabled(c.run);
    Step1->setEnabled(c.step);
    Stop1->setEnabled(c.stop);
    ToggleBreakpoint2->setEnabled(c.toggleBreakpoint);
    Reset1->setEnabled(c.reset);
    ResetAll1->setEnabled(c.reset);
    StepBack1->setEnabled(c.back);
    RunBack1->setEnabled(c.back);
    RunToCursor1->setEnabled(c.runToCursor);
    RunTests1->setEnabled(c.runTests);
    OpenTests1->setEnabled(c.runTests);
    EditCondition1->setEnabled(c.editCondition);
    breakpoints_->SetEditable(!c.stop);
}

void TForm1::ShowTestsDock() {
    auto* dock = findChild<QDockWidget*>("TestsDock");
    dock->show();
    dock->raise();
}

void TForm1::LoadTestsBesideSource() {
    if (testsChosen_ || tests_->Running()) return;
    const QString source = SourceFileNameText();
    const QString beside = source.isEmpty() ? QString() : TestsFileFor(source);
    if (beside != tests_->Path()) tests_->Load(beside);
}

void TForm1::OpenTests1Click() {
    if (tests_->Running()) return;
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Open Tests"), QFileInfo(SourceFileNameText()).absolutePath(),
        tr("Test Files (*.toml);;All Files (*)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty()) OpenTests(chosen);
}

void TForm1::OpenTests(const QString& path) {
    if (tests_->Running()) return;
    testsChosen_ = true;
    tests_->Load(path);
    ShowTestsDock();
}

void TForm1::RunTestsAndOpenCase(const QString& name) {
    const auto opened = std::make_shared<QMetaObject::Connection>();
    *opened = connect(tests_, &TestsDock::Finished, this, [this, name, opened] {
        disconnect(*opened);
        const std::vector<classroom::TestCase>& cases = tests_->Cases().Cases();
        for (size_t i = 0; i < cases.size(); ++i) {
            if (QString::fromStdString(cases[i].name) != name) continue;
            const QModelIndex row = tests_->Cases().index(static_cast<int>(i), 0);
            tests_->View()->setCurrentIndex(row);
            tests_->View()->scrollTo(row);
            OpenTestCase(static_cast<int>(i));
            return;
        }
        statusBar()->showMessage(
            tr("No case named \"%1\" in %2").arg(name, QFileInfo(tests_->Path()).fileName()));
    });
    RunTests1Click();
    // Nothing runs when the program does not assemble or the file has no such cases.
    if (!tests_->Running()) disconnect(*opened);
}

// ---------------------------------------------------------------------------------------
// Exercises

void TForm1::RememberExercise() {
    if (exercise_.isEmpty() || SourceFileNameText().isEmpty()) return;
    AppSettings().setValue(FileKey("Exercises", SourceFileNameText()), exercise_);
}

void TForm1::RestoreExercise() {
    const QString source = SourceFileNameText();
    if (source.isEmpty()) return;
    const QString remembered = AppSettings().value(FileKey("Exercises", source)).toString();
    if (remembered.isEmpty()) return;
    const classroom::Exercise e = classroom::ReadExercise(FileSystemName(remembered));
    std::string task;
    QString fault;
    if (!e.ok()) {
        fault = QString::fromStdString(e.errors.front());
    } else {
        try {
            task = machine::ReadWholeFile(e.task, 1u << 20);
        } catch (const machine::FileError& error) {
            fault = CoreText(error.What());
        }
    }
    if (!fault.isEmpty()) {
        // The file opens all the same, with the tests beside it if any.
        AddStatusNote(tr("The exercise of %1 cannot be read: %2").arg(FileNamePart(source), fault));
        return;
    }
    exercise_ = remembered;
    task_->setMarkdown(QString::fromUtf8(task));
    findChild<QDockWidget*>("TaskDock")->show();
    testsChosen_ = true;
    tests_->Load(FromFileSystem(e.tests));
    testsSource_ = source_->FileName();
    ShowTestsDock();
    AddStatusNote(
        tr("Exercise \"%1\": its task and tests are loaded").arg(QString::fromStdString(e.title)));
}

void TForm1::OpenExercise1Click() {
    if (RunActive() || tests_->Running()) return;
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Open Exercise"), QFileInfo(SourceFileNameText()).absolutePath(),
        tr("Exercises (exercise.toml);;All Files (*)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty()) OpenExercise(chosen);
}

bool TForm1::OpenExercise(const QString& path) {
    const classroom::Exercise e = classroom::ReadExercise(FileSystemName(path));
    if (!e.ok()) {
        QMessageBox box(QMessageBox::Critical, AppTitle, QString::fromStdString(e.errors.front()),
                        QMessageBox::Ok, this);
        box.exec();
        return false;
    }
    std::string starter, task;
    try {
        starter = machine::ReadWholeFile(e.starter);
        task = machine::ReadWholeFile(e.task, 1u << 20);
    } catch (const machine::FileError& error) {
        QMessageBox box(QMessageBox::Critical, AppTitle, CoreText(error.What()), QMessageBox::Ok,
                        this);
        box.exec();
        return false;
    }
    if (!QuerySaveChanges()) return false;
    // The starter becomes the student's own untitled text: the first Save asks where,
    // so the exercise's files stay as they came.
    if (model_.CurrentMode() != workbench::Mode::Edit) EditButton1Click();
    source_->OpenCopy(QString::fromStdString(e.title), starter);
    task_->setMarkdown(QString::fromUtf8(task));
    findChild<QDockWidget*>("TaskDock")->show();
    testsChosen_ = true;
    tests_->Load(FromFileSystem(e.tests));
    testsSource_ = source_->FileName();
    exercise_ = QFileInfo(path).absoluteFilePath();
    ShowTestsDock();
    statusBar()->showMessage(tr("Exercise \"%1\": save your program where you like, then press "
                                "Ctrl+T to run its tests")
                                 .arg(QString::fromStdString(e.title)));
    return true;
}

void TForm1::RunTests1Click() {
    if (RunActive() || tests_->Running()) return;
    LoadTestsBesideSource();
    ShowTestsDock();
    if (!tests_->Faults().isEmpty()) {
        statusBar()->showMessage(tests_->Faults().section('\n', 0, 0));
        return;
    }
    if (tests_->Cases().rowCount() == 0) {
        statusBar()->showMessage(tr("No test cases to run"));
        return;
    }
    // The cases run on the program of the text as it stands: compiled first where the
    // text may have changed since.
    if (model_.CurrentMode() != workbench::Mode::Simulation || Memo().Modified() ||
        source_->Reloads() != compiledReloads_) {
        Compile1Click();
        if (model_.CurrentMode() != workbench::Mode::Simulation) return;
    }
    tests_->Run(MachineState());
}

void TForm1::OpenTestCase(int index) {
    if (RunActive() || tests_->Running()) return;
    const classroom::CaseResult* r = tests_->Cases().Result(static_cast<size_t>(index));
    if (r == nullptr || !r->ran) return;
    // The run belongs to the program it ran on.
    if (tests_->RunImage().CodeMemory != MachineState().CodeMemory ||
        tests_->RunImage().CodeSize != MachineState().CodeSize ||
        model_.CurrentMode() != workbench::Mode::Simulation) {
        statusBar()->showMessage(tr("The program has changed since the tests ran: run them again"));
        return;
    }
    const classroom::TestCase& c = tests_->Cases().Cases()[static_cast<size_t>(index)];
    sim::History history;
    const classroom::Replay replay =
        classroom::RecordCase(tests_->RunImage(), c, r->openAt, history);
    if (!session_.AdoptRun(std::move(history), replay.machine, replay.executed)) return;
    ShowAfterTimeTravel(tr("Case \"%1\" opened after instruction %2%3")
                            .arg(QString::fromStdString(c.name))
                            .arg(replay.executed)
                            .arg(r->verdict == classroom::Verdict::Fail
                                     ? QStringLiteral(": ") + CoreText(r->reason)
                                     : QString()));
}

void TForm1::StepBack1Click() {
    if (!model_.Commands().back || !session_.StepBack()) return;
    ShowAfterTimeTravel(tr("One instruction undone"));
}

void TForm1::RunBack1Click() {
    if (!model_.Commands().back) return;
    if (!model_.StartRunBack()) return;
    // The search goes on the driver's thread; the window stays live and STOP cancels it.
    runMessage_ = tr("Running back...");
    statusBar()->showMessage(runMessage_);
}

void TForm1::EndRunBack(bool cancelled, uint64_t undone) {
    runMessage_.clear();
    if (cancelled) {
        statusBar()->showMessage(tr("Run Back stopped; nothing undone"));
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

void TForm1::ShowAfterTimeTravel(const QString& message) {
    grids_->BeginRun();
    ShowMachineState();
    // The panel shows what the machine holds now, its switches and keypad too.
    if (!model_.BoardRunning()) devices_->FollowPorts(MachineState().Ports);
    SetExecuted(session_.Executed());
    ShowCurrentLine();
    EnableCommands();
    ShowProfile();
    statusBar()->showMessage(message);
}

void TForm1::RunToCursor1Click() {
    if (!model_.Commands().runToCursor) return;
    const int32_t row = ListBox1ItemIndex();
    if (row < 0) return;
    // The line's instruction is at the line's first address.
    const int address = model_.CurrentProgram().FirstAddress(row);
    if (address < 0) {
        statusBar()->showMessage(tr("The selected line holds no instruction"));
        return;
    }
    StartRun(false, address);
}

void TForm1::SetSpeed(int perSecond) {
    // A run under way takes the new speed at once.
    session_.SetPace(std::clamp(perSecond, 0, 1000));
    for (QAction* a : Speed1->actions())
        a->setChecked(a->data().toInt() == session_.Pace());
    if (session_.Active())
        liveTimer_->setInterval(session_.Pace() > 0 ? std::clamp(1000 / session_.Pace(), 10, 40)
                                                    : 40);
    AppSettings().setValue("simulator/speed", session_.Pace());
}

void TForm1::UpdateMemoryMarks() {
    // The memory view marks every address a run stops on, as the program holds them.
    const std::vector<bool> bits = model_.CurrentProgram().BreakpointAddresses();
    std::vector<bool> marks(machine::kMemorySize, false);
    for (size_t a = 0; a < bits.size() && a < marks.size(); ++a)
        marks[a] = bits[a];
    memoryView_->SetBreakpoints(std::move(marks));
}

void TForm1::CreateDocks() {
    // The memory view, the device panel, the tests and the task: docks that can be shown
    // and hidden from the View menu, where the last session left them.
    View1->addSeparator();
    const auto addDock = [this](QWidget* widget, const QString& title, const char* dockName,
                                const char* itemName, Qt::DockWidgetArea area) {
        auto* dock = new QDockWidget(title, this);
        dock->setObjectName(dockName);
        dock->setWidget(widget);
        addDockWidget(area, dock);
        dock->hide();
        QAction* item = dock->toggleViewAction();
        item->setObjectName(itemName);
        item->setText(title);
        View1->addAction(item);
        return item;
    };
    memoryView_ = new MemoryView(this);
    memoryView_->SetMemory(&MachineState().CodeMemory);
    ShowMemory1 =
        addDock(memoryView_, tr("Memory"), "MemoryDock", "ShowMemory1", Qt::BottomDockWidgetArea);
    devices_ = new DevicePanel(this, &model_.Devices());
    ShowDevices1 =
        addDock(devices_, tr("Devices"), "DevicesDock", "ShowDevices1", Qt::RightDockWidgetArea);
    connect(devices_, &DevicePanel::InputChanged, this, &TForm1::DeviceInput);
    KeepPanesReadable();

    tests_ = new TestsDock(this, model_, told_);
    ShowTests1 = addDock(tests_, tr("Tests"), "TestsDock", "ShowTests1", Qt::BottomDockWidgetArea);
    connect(tests_, &TestsDock::Progress, this, [this](int done, int total) {
        runMessage_ = tr("Testing... %1 of %2").arg(done).arg(total);
        statusBar()->showMessage(runMessage_);
    });
    connect(tests_, &TestsDock::Finished, this, [this](int passed, int total) {
        runMessage_.clear();
        statusBar()->showMessage(tr("Tests: %1 of %2 passed").arg(passed).arg(total));
    });
    connect(tests_, &TestsDock::OpenCase, this, &TForm1::OpenTestCase);
    // A test file renamed on disk stays the text's, as one chosen for it.
    connect(tests_, &TestsDock::Followed, this, [this] { testsChosen_ = true; });
    CreateInspectDocks(addDock);
    task_ = new QTextBrowser(this);
    task_->setObjectName("TaskView1");
    task_->setAccessibleName(tr("Task"));
    NameScrollBars(task_, task_->accessibleName());
    task_->setOpenExternalLinks(true);
    ShowTask1 = addDock(task_, tr("Task"), "TaskDock", "ShowTask1", Qt::RightDockWidgetArea);
    OpenExercise1 = new QAction(tr("Open Exercise..."), this);
    OpenExercise1->setObjectName("OpenExercise1");
    File1->insertAction(Save1, OpenExercise1);
    connect(OpenExercise1, &QAction::triggered, this, &TForm1::OpenExercise1Click);

    Project1->addSeparator();
    OpenTests1 = Project1->addAction(tr("Open Tests..."));
    OpenTests1->setObjectName("OpenTests1");
    connect(OpenTests1, &QAction::triggered, this, &TForm1::OpenTests1Click);
    RunTests1 = Project1->addAction(tr("Run Tests"));
    RunTests1->setObjectName("RunTests1");
    RunTests1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(RunTests1, &QAction::triggered, this, &TForm1::RunTests1Click);

    // The emulated board is looked at 25 times a second: whether its CPU runs (and
    // takes the panel's inputs) and, while the panel is shown, its ports.
    boardTimer_ = new QTimer(this);
    boardTimer_->setInterval(40);
    connect(boardTimer_, &QTimer::timeout, this, &TForm1::ShowBoardPorts);
    boardTimer_->start();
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
    if (RunActive()) return;
    ReadMachineState();
    model_.ResetRegisters(false);
    SetExecuted(0);
    ShowCurrentLine();
    statusBar()->showMessage(tr("Reset: the next run starts at address 1"));
}

void TForm1::ResetAll1Click() {
    if (RunActive()) return;
    ReadMachineState();
    model_.ResetRegisters(true);
    SetExecuted(0);
    if (!model_.BoardRunning()) devices_->FollowPorts(MachineState().Ports);
    ShowCurrentLine();
    statusBar()->showMessage(tr("Reset all: registers and ports are 0"));
}

} // namespace ui
