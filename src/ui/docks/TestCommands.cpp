/*
 * Carries out the exercise and test commands of the main window and keeps track of which test file
 * and exercise go with the text in the editor. Tests come from the file beside the source unless
 * testsChosen_ says that others were picked or came with an exercise; testsSource_ holds the
 * source name they were last matched to. A run goes from RunTests through a compile to the Tests
 * dock, whose signals drive the status line and open single cases. OpenCase replays a finished
 * case and hands its history to the session. AddMenuItems and MakeTaskDock must be called before
 * the commands that use their actions and task view.
 */
#include "ui/docks/TestCommands.h"

#include <QAction>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QTextBrowser>

#include <memory>

#include "classroom/Exercise.h"
#include "machine/FileIo.h"
#include "ui/app/CoreTexts.h"
#include "ui/app/MessageBoxes.h"
#include "ui/app/Settings.h"
#include "ui/app/StatusLine.h"
#include "ui/display/Accessibility.h"
#include "ui/docks/TestsDock.h"
#include "ui/source/FileCommands.h"
#include "ui/source/SourceFiles.h"
#include "workbench/CommandStates.h"
#include "workbench/Model.h"

namespace ui {

// The parent is taken from window before the move into w_, as the base class is initialised first.
// The main window then owns this object.
TestCommands::TestCommands(Window window, const DockMaker& addDock)
    : QObject(&window.window), w_(std::move(window)) {
    tests_ = new TestsDock(&w_.window, w_.model, w_.told);
    showTests_ = addDock(tests_, tr("Tests"), "TestsDock", "ShowTests1", Qt::BottomDockWidgetArea);
    connect(tests_, &TestsDock::OpenCase, this, &TestCommands::OpenCase);
    // A test file renamed on disk stays the text's, as one chosen for it.
    connect(tests_, &TestsDock::Followed, this, [this] { testsChosen_ = true; });
    // How far the run of the cases is, and its outcome, in the status line.
    connect(tests_, &TestsDock::Progress, this, [this](int done, int total) {
        w_.status.ShowWork(tr("Testing... %1 of %2").arg(done).arg(total));
    });
    connect(tests_, &TestsDock::Finished, this, [this](int passed, int total) {
        w_.status.EndWork();
        w_.status.Show(tr("Tests: %1 of %2 passed").arg(passed).arg(total));
    });
}

void TestCommands::AddMenuItems(QMenu* file, QAction* beforeItem, QMenu* project) {
    OpenExercise1 = new QAction(tr("Open Exercise..."), &w_.window);
    OpenExercise1->setObjectName("OpenExercise1");
    file->insertAction(beforeItem, OpenExercise1);
    connect(OpenExercise1, &QAction::triggered, this, &TestCommands::OpenExerciseChosen);

    project->addSeparator();
    OpenTests1 = project->addAction(tr("Open Tests..."));
    OpenTests1->setObjectName("OpenTests1");
    connect(OpenTests1, &QAction::triggered, this, &TestCommands::OpenTestsChosen);
    RunTests1 = project->addAction(tr("Run Tests"));
    RunTests1->setObjectName("RunTests1");
    RunTests1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(RunTests1, &QAction::triggered, this, &TestCommands::RunTests);
}

// The result tells the caller whether the stop was used up here or is still to be applied to
// something else.
bool TestCommands::StopRunning() {
    if (!tests_->Running()) return false;
    tests_->Stop();
    return true;
}

// Needs AddMenuItems to have run, since the actions are null until then. OpenExercise1 is left
// alone: its handler checks Busy() itself.
void TestCommands::Apply(const workbench::CommandStates& c) {
    RunTests1->setEnabled(c.runTests);
    OpenTests1->setEnabled(c.runTests);
}

// Has to come before an exercise is opened or restored, because ShowTask writes to task_ and looks
// the dock up by the name "TaskDock" given here.
void TestCommands::MakeTaskDock(const DockMaker& addDock) {
    task_ = new QTextBrowser(&w_.window);
    task_->setObjectName("TaskView1");
    task_->setAccessibleName(tr("Task"));
    NameScrollBars(task_, task_->accessibleName());
    task_->setOpenExternalLinks(true);
    showTask_ = addDock(task_, tr("Task"), "TaskDock", "ShowTask1", Qt::RightDockWidgetArea);
}

// Covers both the model's own work and a run of the cases, so that neither is started or disturbed
// while the other goes on.
bool TestCommands::Busy() const {
    return w_.model.WorkUnderWay() != workbench::Work::None || tests_->Running();
}

void TestCommands::ShowTestsDock() {
    auto* dock = w_.window.findChild<QDockWidget*>("TestsDock");
    dock->show();
    dock->raise();
}

void TestCommands::ShowTask(const std::string& task) {
    task_->setMarkdown(QString::fromUtf8(task));
    w_.window.findChild<QDockWidget*>("TaskDock")->show();
}

// Leaves chosen tests alone, and does not swap the file under a run. An untitled text gives an
// empty path, which replaces the tests of the previous source; an unchanged path is not loaded
// again.
void TestCommands::LoadTestsBesideSource() {
    if (testsChosen_ || tests_->Running()) return;
    const QString source = FromFileSystem(w_.source.FileName());
    const QString beside = source.isEmpty() ? QString() : TestsFileFor(source);
    if (beside != tests_->Path()) tests_->Load(beside);
}

void TestCommands::SourceChanged() {
    // A text saved under a new name keeps the tests chosen for it (an exercise's).
    if (w_.source.FileName() == testsSource_) return;
    // Noted even if the load below is skipped because cases are running; RunTests calls
    // LoadTestsBesideSource again before the next run.
    testsSource_ = w_.source.FileName();
    LoadTestsBesideSource();
}

// Call it once the source has its new file name, which RestoreExercise reads. The old choice is
// dropped first, so a file without a remembered exercise is free to take the tests beside it.
void TestCommands::OtherText() {
    testsChosen_ = false;
    exercise_.clear();
    RestoreExercise();
}

void TestCommands::OpenTestsChosen() {
    if (tests_->Running()) return;
    const QString chosen = QFileDialog::getOpenFileName(
        &w_.window, tr("Open Tests"),
        QFileInfo(FromFileSystem(w_.source.FileName())).absolutePath(),
        tr("Test Files (*.toml);;All Files (*)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty()) OpenTests(chosen);
}

// Checks for a run again, as one may have begun while the file dialog was open. Setting
// testsChosen_ keeps the next RunTests from going back to the file beside the source.
void TestCommands::OpenTests(const QString& path) {
    if (tests_->Running()) return;
    testsChosen_ = true;
    tests_->Load(path);
    ShowTestsDock();
}

void TestCommands::RunTestsAndOpenCase(const QString& name) {
    // The handler must disconnect itself after one use, but its handle exists only once connect
    // has returned; the shared pointer lets the lambda read it later.
    const auto opened = std::make_shared<QMetaObject::Connection>();
    *opened = connect(tests_, &TestsDock::Finished, this, [this, name, opened] {
        disconnect(*opened);
        const std::vector<classroom::TestCase>& cases = tests_->Cases().Cases();
        for (size_t i = 0; i < cases.size(); ++i) {
            // If several cases share the name, the first one is opened.
            if (QString::fromStdString(cases[i].name) != name) continue;
            const QModelIndex row = tests_->Cases().index(static_cast<int>(i), 0);
            tests_->View()->setCurrentIndex(row);
            tests_->View()->scrollTo(row);
            OpenCase(static_cast<int>(i));
            return;
        }
        w_.status.Show(
            tr("No case named \"%1\" in %2").arg(name, QFileInfo(tests_->Path()).fileName()));
    });
    RunTests();
    // Nothing runs when the program does not assemble or the file has no such cases.
    if (!tests_->Running()) disconnect(*opened);
}

// Stores the exercise's path under a key made from the source file's name. Without an exercise or
// a file name there is nothing to tie together, and the settings stay as they are.
void TestCommands::RememberExercise() {
    const QString source = FromFileSystem(w_.source.FileName());
    if (exercise_.isEmpty() || source.isEmpty()) return;
    AppSettings().setValue(FileKey(kExercisesGroup, source), exercise_);
}

// Works from the remembered path and reads the exercise afresh, so changes to its task or tests
// are picked up. Unlike OpenExercise it leaves the text alone, and a fault becomes a note in the
// status line instead of a message box.
void TestCommands::RestoreExercise() {
    const QString source = FromFileSystem(w_.source.FileName());
    if (source.isEmpty()) return;
    const QString remembered = AppSettings().value(FileKey(kExercisesGroup, source)).toString();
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
        w_.status.AddNote(
            tr("The exercise of %1 cannot be read: %2").arg(FileNamePart(source), fault));
        return;
    }
    // From here on nothing returns early: the exercise counts as the text's only after its
    // description and task have been read.
    exercise_ = remembered;
    ShowTask(task);
    testsChosen_ = true;
    tests_->Load(FromFileSystem(e.tests));
    // Marks the tests as matched to this file, so that a SourceChanged for the same name has
    // nothing to do.
    testsSource_ = w_.source.FileName();
    ShowTestsDock();
    w_.status.AddNote(
        tr("Exercise \"%1\": its task and tests are loaded").arg(QString::fromStdString(e.title)));
}

void TestCommands::OpenExerciseChosen() {
    if (Busy()) return;
    const QString chosen = QFileDialog::getOpenFileName(
        &w_.window, tr("Open Exercise"),
        QFileInfo(FromFileSystem(w_.source.FileName())).absolutePath(),
        tr("Exercises (exercise.toml);;All Files (*)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty()) OpenExercise(chosen);
}

// Reads the description, starter and task before asking about unsaved changes, so that a fault in
// them costs the user neither the text nor a needless question.
bool TestCommands::OpenExercise(const QString& path) {
    const classroom::Exercise e = classroom::ReadExercise(FileSystemName(path));
    if (!e.ok()) {
        ShowMessage(&w_.window, QMessageBox::Critical, QString::fromStdString(e.errors.front()));
        return false;
    }
    std::string starter, task;
    try {
        starter = machine::ReadWholeFile(e.starter);
        task = machine::ReadWholeFile(e.task, 1u << 20);
    } catch (const machine::FileError& error) {
        ShowMessage(&w_.window, QMessageBox::Critical, CoreText(error.What()));
        return false;
    }
    if (!w_.querySaveChanges()) return false;
    // The starter becomes the student's own untitled text: the first Save asks where,
    // so the exercise's files stay as they came.
    if (w_.model.CurrentMode() != workbench::Mode::Edit) w_.editMode();
    w_.source.OpenCopy(QString::fromStdString(e.title), starter);
    ShowTask(task);
    // The exercise's state is set after the new text is in place: OtherText clears testsChosen_
    // and exercise_, and a call to it brought on by the new text would undo them if they were set
    // earlier.
    testsChosen_ = true;
    tests_->Load(FromFileSystem(e.tests));
    testsSource_ = w_.source.FileName();
    // Kept as an absolute path because RememberExercise writes it to the settings, where a
    // relative one would depend on the folder the program was started in.
    exercise_ = QFileInfo(path).absoluteFilePath();
    ShowTestsDock();
    w_.status.Show(tr("Exercise \"%1\": save your program where you like, then press "
                      "Ctrl+T to run its tests")
                       .arg(QString::fromStdString(e.title)));
    return true;
}

// The test file is settled and checked before the compile, so a faulty or empty one ends the
// command without compiling.
void TestCommands::RunTests() {
    if (Busy()) return;
    LoadTestsBesideSource();
    ShowTestsDock();
    if (!tests_->Faults().isEmpty()) {
        // The status line has room for one line, so only the first fault is shown: "a\nb" gives
        // "a".
        w_.status.Show(tests_->Faults().section('\n', 0, 0));
        return;
    }
    if (tests_->Cases().rowCount() == 0) {
        w_.status.Show(tr("No test cases to run"));
        return;
    }
    // The cases run on the program of the text as it stands: compiled first where the
    // text may have changed since.
    if (!w_.compileIfChanged()) return;
    tests_->Run(w_.model.Session().State());
}

// Does nothing for a case without a result or one that did not run. Otherwise the case is run
// again from the image the tests used, this time recording its history, so that the user can step
// back through it.
void TestCommands::OpenCase(int index) {
    if (Busy()) return;
    const classroom::CaseResult* r = tests_->Cases().Result(static_cast<size_t>(index));
    if (r == nullptr || !r->ran) return;
    const machine::Machine& state = w_.model.Session().State();
    // The run belongs to the program it ran on.
    if (tests_->RunImage().CodeMemory != state.CodeMemory ||
        tests_->RunImage().CodeSize != state.CodeSize ||
        w_.model.CurrentMode() != workbench::Mode::Simulation) {
        w_.status.Show(tr("The program has changed since the tests ran: run them again"));
        return;
    }
    const classroom::TestCase& c = tests_->Cases().Cases()[static_cast<size_t>(index)];
    sim::History history;
    // Fills history up to r->openAt; the machine and instruction count returned describe the point
    // reached, and AdoptRun takes all three together.
    const classroom::Replay replay =
        classroom::RecordCase(tests_->RunImage(), c, r->openAt, history);
    if (!w_.model.Session().AdoptRun(std::move(history), replay.machine, replay.executed)) return;
    // A failed case adds its reason, as in: Case "sum" opened after instruction 42: reason. Other
    // verdicts end at the number.
    w_.showAfterTimeTravel(tr("Case \"%1\" opened after instruction %2%3")
                               .arg(QString::fromStdString(c.name))
                               .arg(replay.executed)
                               .arg(r->verdict == classroom::Verdict::Fail
                                        ? QStringLiteral(": ") + CoreText(r->reason)
                                        : QString()));
}

} // namespace ui
