// TForm1's simulator side: the machine state in the grids, RUN, STEP and STOP with
// EndRun, the live display of a run, time travel (Step Back, Run Back, Run to Cursor,
// the speed), Reset, and the memory view's and the device panel's docks. The window's
// other commands are in Unit1.cpp; the breakpoints are the program's stop points, which
// ListingPane marks in the listing and toggles.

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
#include "ui/Unit1.h"
#include "ui/Unit3.h"
#include "ui/app/CoreTexts.h"
#include "ui/app/MessageBoxes.h"
#include "ui/app/Settings.h"
#include "ui/app/StatusLine.h"
#include "ui/app/WaitCursor.h"
#include "ui/devices/DevicePanel.h"
#include "ui/display/Accessibility.h"
#include "ui/docks/InspectDocks.h"
#include "ui/docks/TestCommands.h"
#include "ui/docks/TestsDock.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/MemoryView.h"
#include "ui/simulator/SimulatorControls.h"
#include "ui/simulator/StateGrids.h"
#include "ui/source/FileCommands.h"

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
    run_->ShowCurrentLine();
}

// ---------------------------------------------------------------------------------------
// Simulation (RunPanel)

void TForm1::RunButton1Click(QObject* Sender) {
    run_->Start(Sender != nullptr && Sender->property("Tag").toInt() == 1, -1);
}

void TForm1::StopButton1Click() {
    run_->Stop();
}

void TForm1::Run1Click() {
    run_->RunKey();
}

void TForm1::Step1Click() {
    run_->StepKey();
}

void TForm1::Stop1Click() {
    run_->StopKey();
}

void TForm1::ShowSymbol(int index) {
    inspect_->ShowSymbol(index);
}

QString TForm1::AddressText(uint32_t address) const {
    return run_->AddressText(address);
}

QString TForm1::StopDescription(const sim::RunResult& r) const {
    return run_->StopDescription(r);
}

void TForm1::EnableCommands() {
    // The model may tell of a change while the window is still making its controls.
    if (!made_) return;
    // Every part applies what it shows of the model's command states.
    const workbench::CommandStates c = model_.Commands();
    run_->Apply(c);
    controls_->CompileButton1->setEnabled(c.compile);
    controls_->EditButton1->setEnabled(c.editMode);
    menus_.Apply(c);
    testCommands_->Apply(c);
    inspect_->Apply(c);
}

void TForm1::OpenTests1Click() {
    testCommands_->OpenTestsChosen();
}

void TForm1::OpenTests(const QString& path) {
    testCommands_->OpenTests(path);
}

void TForm1::RunTestsAndOpenCase(const QString& name) {
    testCommands_->RunTestsAndOpenCase(name);
}

void TForm1::OpenExercise1Click() {
    testCommands_->OpenExerciseChosen();
}

bool TForm1::OpenExercise(const QString& path) {
    return testCommands_->OpenExercise(path);
}

void TForm1::RunTests1Click() {
    testCommands_->RunTests();
}

void TForm1::OpenTestCase(int index) {
    testCommands_->OpenCase(index);
}

void TForm1::StepBack1Click() {
    run_->StepBack();
}

void TForm1::RunBack1Click() {
    run_->RunBack();
}

void TForm1::RunToCursor1Click() {
    run_->RunToCursor();
}

void TForm1::SetSpeed(int perSecond) {
    run_->SetSpeed(perSecond);
}

void TForm1::CreateDocks() {
    // The memory view, the device panel, the tests and the task: docks that can be shown
    // and hidden from the View menu, where the last session left them.
    menus_.View1->addSeparator();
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
        menus_.View1->addAction(item);
        return item;
    };
    run_->MakeDocks(addDock);
    KeepPanesReadable();

    testCommands_ =
        new TestCommands({*this, model_, told_, *source_, *status_,
                          [this] { return QuerySaveChanges(); }, [this] { EditButton1Click(); },
                          [this] {
                              if (model_.CurrentMode() != workbench::Mode::Simulation ||
                                  Memo().Modified() || source_->Reloads() != compiledReloads_)
                                  Compile1Click();
                              return model_.CurrentMode() == workbench::Mode::Simulation;
                          },
                          [this](const QString& message) { run_->ShowAfterTimeTravel(message); }},
                         addDock);
    tests_ = testCommands_->Dock();
    connect(tests_, &TestsDock::Progress, this, [this](int done, int total) {
        status_->ShowWork(tr("Testing... %1 of %2").arg(done).arg(total));
    });
    connect(tests_, &TestsDock::Finished, this, [this](int passed, int total) {
        status_->EndWork();
        status_->Show(tr("Tests: %1 of %2 passed").arg(passed).arg(total));
    });
    inspect_ = new InspectDocks(
        {*this, model_, told_, *listingPane_, *Memo1, *memo_, *source_, *status_}, addDock);
    testCommands_->MakeTaskDock(addDock);
    testCommands_->AddMenuItems(menus_.File1, menus_.Save1, menus_.Project1);
}

void TForm1::SetExecuted(uint64_t count) {
    run_->SetExecuted(count);
}

void TForm1::Reset1Click() {
    run_->Reset();
}

void TForm1::ResetAll1Click() {
    run_->ResetAll();
}

} // namespace ui
