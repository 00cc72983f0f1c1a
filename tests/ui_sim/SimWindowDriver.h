#pragma once
// What the simulator's window tests do as a user: open a source through Ctrl+O and
// compile it, click and double-click listing lines, type into grid cells, press RUN
// and STEP and wait for the run's end. The tests derive from it and own the window.

#include <QLineEdit>
#include <QListView>
#include <QObject>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

#include "UiTestSupport.h"
#include "ui/Unit1.h"
#include "ui/simulator/SimulatorControls.h"

namespace uitest {

// Three passes of a loop (line: address): INX R2 (line 4, address 8) is where the
// tests put a marker; BNX R7 (line 5) jumps back to DEX I (line 3, address 7); line 7
// holds no code.
inline const char* const LoopSource = "        ORG              ; 0\r\n"
                                      "        LDX I,3          ; 1\r\n"
                                      "        LDX R7,LOOP-BACK ; 4\r\n"
                                      "LOOP:   DEX I            ; 7\r\n"
                                      "        INX R2           ; 8\r\n"
                                      "BACK:   BNX R7           ; 9\r\n"
                                      "        DB 0F0H          ; 10: halt\r\n"
                                      "; the end\r\n";

// Endless with R5 = 1 and R7 = -2: INX A, WRX P3, BNX back to INX A. Listing line n
// holds the byte at address n.
inline const char* const EndlessSource = "        ORG\r\n"
                                         "LOOP:   INX A\r\n"
                                         "        WRX P3\r\n"
                                         "        BNX R7\r\n";

// Copies R3 through A to P5 and R4 to P6, so P5 and P6 show what R3 and R4 read as
// when the run began.
inline const char* const CopySource = "        ORG\r\n"
                                      "        CLX A\r\n"
                                      "        ORX R3\r\n"
                                      "        WRX P5\r\n"
                                      "        CLX A\r\n"
                                      "        ORX R4\r\n"
                                      "        WRX P6\r\n";

class SimWindowDriver : public QObject {
  protected:
    std::unique_ptr<ui::TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;

    // Opens the file through Ctrl+O and compiles it with the button.
    void CompileFile(const QString& path) {
        DialogAnswers answers;
        answers.Then(TypeFileName(path));
        PressKey(form.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(answers.Pending(), 0);
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QVERIFY(form->ListBox1->isVisible());
        QVERIFY(answers.Unexpected.isEmpty());
    }
    // The text as a source file, opened and compiled.
    void Compile(const char* source) {
        const QString path = dir->filePath("program.s");
        WriteBytes(path, source);
        CompileFile(path);
    }

    QString Cell(QTableView* grid, int row) const {
        return grid->model()->index(row, 1).data().toString();
    }
    QString Line(int row) const {
        return QString::fromLatin1(form->ListingLines()[static_cast<size_t>(row)]);
    }
    QRect LineRect(int row) const {
        const QModelIndex at = form->ListBox1->model()->index(row, 0);
        form->ListBox1->scrollTo(at);
        return form->ListBox1->visualRect(at);
    }
    void ClickLine(int row, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(form->ListBox1->viewport(), button, {}, LineRect(row).center());
    }
    void DoubleClickLine(int row) {
        QTest::mouseDClick(form->ListBox1->viewport(), Qt::LeftButton, {}, LineRect(row).center());
    }
    void ClickCell(QTableView* grid, int row) {
        const QModelIndex at = grid->model()->index(row, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    }

    // Clicks a value cell, opens its editor with F2 and types text over what it shows;
    // Enter ends the edit, and the value goes into the model, unless the user is still
    // typing (commit false).
    void TypeCell(QTableView* grid, int row, const QString& text, bool commit = true) {
        const QModelIndex at = grid->model()->index(row, 1);
        ClickCell(grid, row);
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = grid->indexWidget(at);
        QVERIFY2(editor != nullptr, "the cell opened no editor");
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Backspace);
        // A character a keyboard layout gives without a key code of its own.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        if (!commit) return;
        QTest::keyClick(editor, Qt::Key_Return);
        // The event loop ends the edit, as it does before the user's next action.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(grid->indexWidget(at) == nullptr);
    }

    void Click(QToolButton* button) {
        QVERIFY2(button->isEnabled(), qPrintable(button->text() + " is disabled"));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Waits until the run's end has been shown.
    void WaitForEndRun() { QTRY_VERIFY_WITH_TIMEOUT(!form->RunActive(), 10000); }
    void Run() {
        Click(form->Controls().RunButton1);
        WaitForEndRun();
    }
    void Step() {
        Click(form->Controls().StepButton1);
        WaitForEndRun();
    }
};

} // namespace uitest
