// The Tests dock as a student uses it: the cases of the file beside the source, Run
// Tests with Ctrl+T, a failed case opened in the simulator and stepped back from, a
// faulty file shown with its line, STOP during a long case.

#include <QtTest>

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>

#include "EchoProgram.h"
#include "SimWindowDriver.h"
#include "UiTestSupport.h"
#include "ui/MemoAdapter.h"
#include "ui/TestsDock.h"
#include "ui/Unit1.h"

using namespace uitest;

namespace {

using testsupport::kEcho;
const char* const kTests = testsupport::kEchoTests;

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
        QVERIFY(form->RunButton1->isEnabled());

        // Double-clicking the failed case: the simulator stands right after the wrong write.
        const QModelIndex failed = Dock()->Cases().index(1, 0);
        // A double-click as the mouse makes it: a click, then the second press.
        const QPoint at = Dock()->View()->visualRect(failed).center();
        QTest::mouseClick(Dock()->View()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Dock()->View()->viewport(), Qt::LeftButton, {}, at);
        QVERIFY2(CounterValue() == 8u, qPrintable(form->statusBar()->currentMessage()));
        QCOMPARE(Cell(form->PortGrid1, 1), QString("6"));
        QCOMPARE(Cell(form->PortGrid1, 0), QString("5"));
        QCOMPARE(int(form->MachineState().Regs[0]), 3); // on the WRX
        QVERIFY(form->StepBackButton1->isEnabled());
        // The help's picture of a failed case opened.
        QDir().mkpath(SCREENSHOT_DIR);
        form->resize(1000, 640);
        QCoreApplication::processEvents();
        QVERIFY(form->grab().save(QString(SCREENSHOT_DIR) + "/tests-dock.png"));
        Click(form->StepBackButton1);
        QCOMPARE(CounterValue(), 7u);
        QCOMPARE(int(form->MachineState().Regs[1]), 6); // A before the write
        // On from there as the case ran.
        Step();
        QCOMPARE(Cell(form->PortGrid1, 1), QString("6"));
    }

    void aFaultyFileShowsItsLineAndRunsNothing() {
        WriteBytes(dir->filePath("echo.s"), kEcho);
        WriteBytes(dir->filePath("echo.tests.toml"), kTests);
        OpenThroughMenu(form.get(), dir->filePath("echo.s"));
        form->ShowTests1->trigger();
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
        QVERIFY(form->EditButton1->isChecked()); // nothing compiled, nothing run
    }

    void stopEndsALongRunOfTheCases() {
        WriteBytes(dir->filePath("echo.s"), kEcho);
        WriteBytes(dir->filePath("echo.tests.toml"),
                   "[[test]]\nname = \"long\"\nsteps = 1000000000\nexpect = { P1 = 1 }\n"
                   "[[test]]\nname = \"after\"\nexpect = { P1 = 1 }\n");
        OpenThroughMenu(form.get(), dir->filePath("echo.s"));
        PressKey(form.get(), Qt::Key_T, Qt::ControlModifier);
        QVERIFY(form->StopButton1->isEnabled());
        QVERIFY(!form->RunButton1->isEnabled() && !form->CompileButton1->isEnabled());
        QTest::qWait(50); // the window stays live meanwhile
        Click(form->StopButton1);
        QTRY_VERIFY(form->statusBar()->currentMessage().startsWith("Tests: 0 of 2 passed"));
        QVERIFY(Result(0).startsWith("error"));
        QVERIFY(Result(1).startsWith("error"));
        QVERIFY(form->RunButton1->isEnabled());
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
    }
};

QTEST_MAIN(TestsDockTest)
#include "TestsDockTest.moc"
