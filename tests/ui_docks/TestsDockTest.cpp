// The Tests dock as a student uses it: the cases of the file beside the source, Run
// Tests with Ctrl+T, a failed case opened in the simulator and stepped back from, a
// faulty file shown with its line, STOP during a long case.

#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>

#include "EchoProgram.h"
#include "SimWindowDriver.h"
#include "UiTestSupport.h"
#include "ui/Unit1.h"
#include "ui/Workbench.h"
#include "ui/app/Settings.h"
#include "ui/docks/TestCommands.h"
#include "ui/docks/TestsDock.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/simulator/SimulatorControls.h"
#include "ui/simulator/StateGrids.h"

using namespace uitest;

namespace {

using testsupport::kEcho;
const char* const kTests = testsupport::kEchoTests;

// Cases of kEcho by the number: n cases, those with an odd number fail.
QByteArray NumberedTests(int n) {
    QByteArray text;
    for (int i = 1; i <= n; ++i)
        text += QStringLiteral("[[test]]\nname = \"case %1\"\nset = { P0 = 1 }\nsteps = 20\n"
                               "expect = { P1 = %2 }\n\n")
                    .arg(i)
                    .arg(i % 2 == 0 ? 2 : 3)
                    .toUtf8();
    return text;
}

} // namespace

class TestsDockTest : public SimWindowDriver {
    Q_OBJECT

  private:
    ui::TestsDock* Dock() const { return form->findChild<ui::TestsDock*>(); }
    QString Result(int row) const { return Dock()->Cases().index(row, 1).data().toString(); }
    uint64_t CounterValue() const {
        QString digits = form->statusBar()->findChild<QLabel*>("CounterLabel")->text();
        digits = digits.section(' ', 0, 0).remove(QRegularExpression("[^0-9]"));
        return digits.toULongLong();
    }

    QString Status() const { return Dock()->findChild<QLabel*>("TestsStatus")->text(); }
    // The rows the view shows whole.
    int RowsInView() const {
        int whole = 0;
        const QRect shown = Dock()->View()->viewport()->rect();
        for (int row = 0; row < Dock()->Cases().rowCount(); ++row) {
            const QRect r = Dock()->View()->visualRect(Dock()->Cases().index(row, 0));
            if (!Dock()->View()->isRowHidden(row) && shown.contains(r)) ++whole;
        }
        return whole;
    }
    void OpenEcho(const QByteArray& tests) {
        WriteBytes(dir->filePath("echo.tests.toml"), tests);
        WriteBytes(dir->filePath("echo.s"), kEcho);
        OpenThroughMenu(form.get(), dir->filePath("echo.s"));
        form->Tests().ShowTests()->trigger();
    }

  private slots:
    void init() { OpenWindow(form, dir); }
    void cleanup() { CloseWindow(form, dir); }

    void runsTheCasesBesideTheSourceAndOpensAFailedOne() {
        WriteBytes(dir->filePath("echo.tests.toml"), kTests);
        WriteBytes(dir->filePath("echo.s"), kEcho);
        OpenThroughMenu(form.get(), dir->filePath("echo.s"));
        PressKey(form.get(), Qt::Key_T, Qt::ControlModifier); // compiles first
        QVERIFY(form->findChild<QDockWidget*>("TestsDock")->isVisible());
        QTRY_COMPARE(form->statusBar()->currentMessage(), QString("Tests: 1 of 2 passed"));
        QCOMPARE(Dock()->Cases().rowCount(), 2);
        QCOMPARE(Result(0), QString("pass"));
        QCOMPARE(Result(1), QString("fail: second write to P1 was $0006, expected $0007 "
                                    "(at instruction 8)"));
        QVERIFY(form->Controls().RunButton1->isEnabled());

        // Double-clicking the failed case: the simulator stands right after the wrong write.
        const QModelIndex failed = Dock()->Cases().index(1, 0);
        // A double-click as the mouse makes it: a click, then the second press.
        const QPoint at = Dock()->View()->visualRect(failed).center();
        QTest::mouseClick(Dock()->View()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Dock()->View()->viewport(), Qt::LeftButton, {}, at);
        QVERIFY2(CounterValue() == 8u, qPrintable(form->statusBar()->currentMessage()));
        QCOMPARE(Cell(form->Grids().PortGrid1, 1), QString("6"));
        QCOMPARE(Cell(form->Grids().PortGrid1, 0), QString("5"));
        QCOMPARE(int(form->MachineState().Regs[0]), 3); // on the WRX
        QVERIFY(form->Controls().StepBackButton1->isEnabled());
        // The help's picture of a failed case opened.
        QDir().mkpath(SCREENSHOT_DIR);
        form->resize(1000, 640);
        QCoreApplication::processEvents();
        QVERIFY(form->grab().save(QString(SCREENSHOT_DIR) + "/tests-dock.png"));
        Click(form->Controls().StepBackButton1);
        QCOMPARE(CounterValue(), 7u);
        QCOMPARE(int(form->MachineState().Regs[1]), 6); // A before the write
        // On from there as the case ran.
        Step();
        QCOMPARE(Cell(form->Grids().PortGrid1, 1), QString("6"));
    }

    void aFaultyFileShowsItsLineAndRunsNothing() {
        WriteBytes(dir->filePath("echo.s"), kEcho);
        WriteBytes(dir->filePath("echo.tests.toml"), kTests);
        OpenThroughMenu(form.get(), dir->filePath("echo.s"));
        form->Tests().ShowTests()->trigger();
        QCOMPARE(Dock()->Cases().rowCount(), 2);
        // Changed on disk, the file is read again.
        WriteBytes(dir->filePath("echo.tests.toml"),
                   "[[test]]\nname = \"x\"\nexpect = { P1 = 1 }\nsteps = -1\n");
        QTRY_VERIFY(!Dock()->Faults().isEmpty());
        QVERIFY2(Dock()->Faults().startsWith("echo.tests.toml:4: Error: "),
                 qPrintable(Dock()->Faults()));
        QCOMPARE(Dock()->Cases().rowCount(), 0);
        PressKey(form.get(), Qt::Key_T, Qt::ControlModifier);
        QVERIFY(form->statusBar()->currentMessage().startsWith("echo.tests.toml:4: Error: "));
        QVERIFY(form->Controls().EditButton1->isChecked()); // nothing compiled, nothing run
    }

    void stopEndsALongRunOfTheCases() {
        WriteBytes(dir->filePath("echo.s"), kEcho);
        WriteBytes(dir->filePath("echo.tests.toml"),
                   "[[test]]\nname = \"long\"\nsteps = 1000000000\nexpect = { P1 = 1 }\n"
                   "[[test]]\nname = \"after\"\nexpect = { P1 = 1 }\n");
        OpenThroughMenu(form.get(), dir->filePath("echo.s"));
        PressKey(form.get(), Qt::Key_T, Qt::ControlModifier);
        QVERIFY(form->Controls().StopButton1->isEnabled());
        QVERIFY(!form->Controls().RunButton1->isEnabled() &&
                !form->Controls().CompileButton1->isEnabled());
        QTest::qWait(50); // the window stays live meanwhile
        Click(form->Controls().StopButton1);
        QTRY_VERIFY(form->statusBar()->currentMessage().startsWith("Tests: 0 of 2 passed"));
        QVERIFY(Result(0).startsWith("error"));
        QVERIFY(Result(1).startsWith("error"));
        QVERIFY(form->Controls().RunButton1->isEnabled());
    }

    // An exercise: its task shown, its starter as the student's own untitled copy, its
    // tests loaded and kept when the copy is saved under a name of the student's.
    void anExerciseOpensItsTaskStarterAndTests() {
        const QString folder = QString(EXAMPLES_DIR) + "/exercises/keypad-digit";
        const QByteArray starter = ReadBytes(folder + "/starter.s");
        QVERIFY(form->OpenExercise(folder));
        auto* task = form->findChild<QTextBrowser*>("TaskView1");
        QVERIFY(task->isVisible());
        QVERIFY(task->toPlainText().contains("A digit from the keypad"));
        QCOMPARE(form->SourceFileNameText(), QString());
        QCOMPARE(form->Caption(), QString("A digit from the keypad"));
        QVERIFY(form->Memo().Modified());
        QCOMPARE(QByteArray::fromStdString(form->Memo().Text()),
                 QByteArray(starter).replace("\n", "\r\n"));
        QCOMPARE(Dock()->Cases().rowCount(), 5);
        // Run Tests compiles, which saves the untitled text where the student says.
        DialogAnswers answers;
        answers.Then(TypeFileName(dir->filePath("mine.s")));
        PressKey(form.get(), Qt::Key_T, Qt::ControlModifier);
        QTRY_COMPARE(form->statusBar()->currentMessage(), QString("Tests: 0 of 5 passed"));
        QCOMPARE(form->SourceFileNameText(), dir->filePath("mine.s"));
        QCOMPARE(Dock()->Cases().rowCount(), 5); // the exercise's tests, kept
        QCOMPARE(ReadBytes(folder + "/starter.s"), starter);
        QVERIFY(!form->Memo().Modified()); // saved by the Save As that Run Tests asked for
    }

    // Before: the saved copy forgot its exercise, and opening it again the next day
    // showed "No test file".
    void aSavedStarterCopyBringsItsExerciseBack() {
        const QString folder = QString(EXAMPLES_DIR) + "/exercises/keypad-digit";
        QVERIFY(form->OpenExercise(folder));
        // One answerer for the whole test: a second would take the first's dialogs.
        DialogAnswers answers;
        const auto open = [&](const QString& name) {
            answers.Then(TypeFileName(dir->filePath(name)));
            PressKey(form.get(), Qt::Key_O, Qt::ControlModifier);
            QCOMPARE(answers.Pending(), 0);
        };
        answers.Then(TypeFileName(dir->filePath("mine.s")));
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(answers.Seen, QStringList({"SaveDialog1"}));
        // The next day: a new window, the copy opened as any file is.
        form.reset();
        form = std::make_unique<ui::TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(!form->findChild<QTextBrowser*>("TaskView1")->isVisible());
        open("mine.s");
        auto* task = form->findChild<QTextBrowser*>("TaskView1");
        QVERIFY(task->isVisible());
        QVERIFY(task->toPlainText().contains("A digit from the keypad"));
        QCOMPARE(Dock()->Cases().rowCount(), 5);
        QCOMPARE(QFileInfo(Dock()->Path()).canonicalFilePath(),
                 QFileInfo(folder + "/tests.toml").canonicalFilePath());
        QVERIFY(form->statusBar()->currentMessage().contains(
            "Exercise \"A digit from the keypad\": its task and tests are loaded"));
        // Another file has no exercise: its own tests, none here.
        WriteBytes(dir->filePath("other.s"), kEcho);
        open("other.s");
        QCOMPARE(Dock()->Cases().rowCount(), 0);
        // An exercise that is gone: the copy opens, and the status bar says why no task.
        QTemporaryDir moved;
        for (const char* name : {"exercise.toml", "task.md", "starter.s", "tests.toml"})
            QVERIFY(QFile::copy(folder + "/" + name, moved.filePath(name)));
        QVERIFY(form->OpenExercise(moved.path()));
        answers.Then(TypeFileName(dir->filePath("second.s")));
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::remove(moved.filePath("exercise.toml")));
        open("other.s");
        open("second.s");
        QVERIFY2(form->statusBar()->currentMessage().startsWith(
                     "The exercise of second.s cannot be read: "),
                 qPrintable(form->statusBar()->currentMessage()));
        QVERIFY(answers.Unexpected.isEmpty());
    }

    // Before: after the file was deleted and made again the dock said "No test file" for
    // good, and a renamed file was lost.
    void theDockFollowsItsFileThroughDeletionAndRenames() {
        OpenEcho(kTests);
        QCOMPARE(Dock()->Cases().rowCount(), 2);
        QVERIFY(QFile::remove(dir->filePath("echo.tests.toml")));
        QTRY_VERIFY(Status().startsWith("No test file"));
        QCOMPARE(Dock()->Cases().rowCount(), 0);
        WriteBytes(dir->filePath("echo.tests.toml"), NumberedTests(3));
        QTRY_COMPARE(Dock()->Cases().rowCount(), 3);
        QVERIFY(QFile::rename(dir->filePath("echo.tests.toml"), dir->filePath("kept.toml")));
        QTRY_COMPARE(QFileInfo(Dock()->Path()).fileName(), QString("kept.toml"));
        QCOMPARE(Dock()->Cases().rowCount(), 3);
        WriteBytes(dir->filePath("kept.toml"), NumberedTests(4)); // followed under its new name
        QTRY_COMPARE(Dock()->Cases().rowCount(), 4);
        // Run Tests runs the file followed, not the name beside the source.
        PressKey(form.get(), Qt::Key_T, Qt::ControlModifier);
        QTRY_COMPARE(form->statusBar()->currentMessage(), QString("Tests: 2 of 4 passed"));
    }

    // Before: a change made to the file while its cases ran was lost, and the next Ctrl+T
    // ran the old cases again.
    void aChangeDuringARunIsReadOnceItHasEnded() {
        OpenEcho("[[test]]\nname = \"long\"\nsteps = 1000000000\nexpect = { P1 = 1 }\n");
        PressKey(form.get(), Qt::Key_T, Qt::ControlModifier);
        QVERIFY(Dock()->Running());
        WriteBytes(dir->filePath("echo.tests.toml"), NumberedTests(3));
        QTest::qWait(200); // the change has settled and been seen while the case runs
        QCOMPARE(Dock()->Cases().rowCount(), 1);
        Click(form->Controls().StopButton1);
        QTRY_COMPARE(Dock()->Cases().rowCount(), 3);
        QCOMPARE(Status(), QString("0 of 1 passed; echo.tests.toml changed during the run and "
                                   "was read again: 3 case(s), not run yet"));
        PressKey(form.get(), Qt::Key_T, Qt::ControlModifier);
        QTRY_COMPARE(form->statusBar()->currentMessage(), QString("Tests: 1 of 3 passed"));
    }

    // "Failed only" leaves the cases that failed; a new run fills it as they fail.
    void failedOnlyShowsTheCasesThatFailed() {
        OpenEcho(NumberedTests(5));
        auto* only = Dock()->findChild<QCheckBox*>("TestsFailedOnly");
        QVERIFY(only != nullptr);
        only->click(); // before any run: nothing has failed
        QCOMPARE(RowsInView(), 0);
        PressKey(form.get(), Qt::Key_T, Qt::ControlModifier);
        QTRY_COMPARE(form->statusBar()->currentMessage(), QString("Tests: 2 of 5 passed"));
        for (int row = 0; row < 5; ++row)
            QCOMPARE(Dock()->View()->isRowHidden(row), row % 2 == 1); // case 2 and 4 passed
        // A failed case opens from the filtered view as from the whole one.
        const QPoint at = Dock()->View()->visualRect(Dock()->Cases().index(2, 0)).center();
        QTest::mouseClick(Dock()->View()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Dock()->View()->viewport(), Qt::LeftButton, {}, at);
        QVERIFY2(form->statusBar()->currentMessage().startsWith("Case \"case 3\" opened"),
                 qPrintable(form->statusBar()->currentMessage()));
        only->click();
        for (int row = 0; row < 5; ++row)
            QVERIFY(!Dock()->View()->isRowHidden(row));
    }

    // Before: the dock showed about one and a half rows at the default window size.
    void theDockShowsSeveralCasesAtTheDefaultSize() {
        OpenEcho(NumberedTests(12));
        PressKey(form.get(), Qt::Key_T, Qt::ControlModifier);
        QTRY_COMPARE(form->statusBar()->currentMessage(), QString("Tests: 6 of 12 passed"));
        QCoreApplication::processEvents();
        QVERIFY2(RowsInView() >= 3, qPrintable(QString::number(RowsInView())));
        QDir().mkpath(SCREENSHOT_DIR);
        QVERIFY(form->grab().save(QString(SCREENSHOT_DIR) + "/tests-dock-default-size.png"));
        Dock()->findChild<QCheckBox*>("TestsFailedOnly")->click();
        QVERIFY(form->grab().save(QString(SCREENSHOT_DIR) + "/tests-dock-failed-only.png"));
        // The largest text: the rows grow with it, and three stay in view.
        form->SetZoom(100);
        QCoreApplication::processEvents();
        QVERIFY2(RowsInView() >= 3, qPrintable(QString::number(RowsInView())));
        QVERIFY(form->grab().save(QString(SCREENSHOT_DIR) + "/tests-dock-largest-text.png"));
        form->SetZoom(0);
    }

    // "brimsel echo.s --tests FILE --case NAME": the window starts with the case's run
    // loaded, as a double-click on it loads it.
    void theCommandLineOpensACase() {
        WriteBytes(dir->filePath("echo.s"), kEcho);
        WriteBytes(dir->filePath("cases.toml"), kTests);
        form.reset();
        ui::Workbench w;
        w.StartWith({{dir->filePath("echo.s")}, dir->filePath("cases.toml"), "counts up"});
        QTRY_VERIFY2(w.form1.statusBar()->currentMessage().startsWith(
                         "Case \"counts up\" opened after instruction 8"),
                     qPrintable(w.form1.statusBar()->currentMessage()));
        QCOMPARE(int(w.form1.MachineState().Regs[0]), 3); // on the wrong write, as a double-click
        QVERIFY(w.form1.Controls().StepBackButton1->isEnabled());
        auto* dock = w.form1.findChild<ui::TestsDock*>();
        QCOMPARE(dock->View()->currentIndex().row(), 1);
        w.form1.Memo().SetModified(false);
    }

    void badCaseOptionsAreToldBeforeAnyWindow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown case")
            << QStringList{"echo.s", "--tests", "cases.toml", "--case", "three"}
            << "brimsel: no case named \"three\" in cases.toml; its cases: \"one\", \"counts "
               "up\"\n";
        QTest::newRow("faulty file")
            << QStringList{"echo.s", "--tests", "bad.toml", "--case", "one"}
            << "brimsel: bad.toml:4: Error: ";
        QTest::newRow("no test file")
            << QStringList{"echo.s", "--case", "one"} << "brimsel: no test file ";
        QTest::newRow("no source") << QStringList{"--tests", "cases.toml"}
                                   << "brimsel: --tests and --case need the source file";
        QTest::newRow("source missing")
            << QStringList{"gone.s", "--tests", "cases.toml"} << "brimsel: no source file gone.s\n";
        // Before, an unknown option waited for the window's application, which aborted
        // without a display ("could not connect to display").
        QTest::newRow("unknown option") << QStringList{"echo.s", "--bogus"}
                                        << "brimsel: unknown option --bogus; see brimsel --help\n";
        QTest::newRow("value missing")
            << QStringList{"echo.s", "--tests"}
            << "brimsel: Missing value after '--tests'; see brimsel --help\n";
    }
    void badCaseOptionsAreToldBeforeAnyWindow() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        WriteBytes(dir->filePath("echo.s"), kEcho);
        WriteBytes(dir->filePath("cases.toml"), kTests);
        WriteBytes(dir->filePath("bad.toml"),
                   "[[test]]\nname = \"x\"\nexpect = { P1 = 1 }\nsteps = -1\n");
        QProcess p;
        p.setWorkingDirectory(dir->path());
        // No display to be had: a message that needed one would never come.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        p.setProcessEnvironment(env);
        p.start(BRIMSEL_PROGRAM, arguments);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 2);
        const QString said = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(said.startsWith(message), qPrintable(said));
    }
};

BRIMSEL_UI_TEST_MAIN(TestsDockTest)
#include "TestsDockTest.moc"
