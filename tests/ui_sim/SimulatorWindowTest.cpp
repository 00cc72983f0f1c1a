// The simulator as a user drives it from the main window: RUN, STEP and STOP, the
// breakpoint markers set by double-click and by the popup, the register and port
// grids typed into, the button states, and closing the window while a run is going.

#include <QAbstractItemView>
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include <memory>

#include "SimWindowDriver.h"
#include "UiTestSupport.h"
#include "qtmodel/TDebug.h"
#include "ui/Unit1.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingPane.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/SimulatorControls.h"
#include "ui/simulator/StateGrids.h"

using namespace uitest;
using ui::TForm1;

namespace {

// Straight code, a branch over INX R3 when R5 is not 0 (R7 = 2), and a halt byte
// that is not the erased value. Listing line n holds the byte at address n.
const char* const StepsSource = "        ORG             ; 0\r\n"
                                "        INX R2          ; 1\r\n"
                                "        BNX R7          ; 2\r\n"
                                "        INX R3          ; 3\r\n"
                                "        DB 0F0H         ; 4: halt\r\n";

// Runs off its end into erased memory at address 3.
const char* const OffEndSource = "        ORG\r\n"
                                 "        INX R2\r\n"
                                 "        INX R3\r\n"
                                 "; the end\r\n";

// Lines with and without code for the marker toggle.
const char* const ToggleSource = "; a comment\r\n"
                                 "TEN     EQU 10\r\n"
                                 "        ORG\r\n"
                                 "HERE:\r\n"
                                 "        LDX A,TEN\r\n"
                                 "\r\n"
                                 "        INX A\r\n";

} // namespace

class SimulatorWindowTest : public SimWindowDriver {
    Q_OBJECT

  private:
    // Waits, without serving events, until the run waits for its EndRun.
    bool WaitForHandOver() {
        QElapsedTimer timer;
        timer.start();
        while (!form->LatestRun()->isFinished()) {
            if (timer.elapsed() > 10000) return false;
            QThread::msleep(1);
        }
        return true;
    }
    // The grids show exactly the machine state.
    void VerifyGridsShowState() {
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(Cell(form->Grids().RegGrid1, i),
                     QString::number(form->MachineState().Regs[size_t(i)]));
            QCOMPARE(Cell(form->Grids().PortGrid1, i),
                     QString::number(form->MachineState().Ports[size_t(i)]));
        }
    }
    void VerifyButtons(bool run, bool step, bool stop) {
        QCOMPARE(form->Controls().RunButton1->isEnabled(), run);
        QCOMPARE(form->Controls().StepButton1->isEnabled(), step);
        QCOMPARE(form->Controls().StopButton1->isEnabled(), stop);
    }

  private slots:
    void init() { OpenWindow(form, dir); }
    void cleanup() { CloseWindow(form, dir); }

    // STEP executes exactly one instruction: straight code, a taken branch, a halt
    // (again and again, R0 unchanged), and an instruction on a marked line.
    void stepExecutesOneInstruction_data() {
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QString>("r0");
        QTest::addColumn<QString>("r5");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("endR0");
        QTest::addColumn<int>("endR2");
        QTest::addColumn<int>("endR3");
        QTest::addColumn<int>("line");
        QTest::newRow("straight") << QList<int>{} << "0"
                                  << "0" << 1 << 1 << 1 << 0 << 2;
        QTest::newRow("branch taken") << QList<int>{} << "1"
                                      << "1" << 1 << 3 << 0 << 0 << 4;
        QTest::newRow("branch not taken") << QList<int>{} << "1"
                                          << "0" << 1 << 2 << 0 << 0 << 3;
        QTest::newRow("halt") << QList<int>{} << "3"
                              << "0" << 1 << 3 << 0 << 0 << 4;
        QTest::newRow("halt again") << QList<int>{} << "3"
                                    << "0" << 3 << 3 << 0 << 0 << 4;
        QTest::newRow("marked lines") << QList<int>{1, 2, 3} << "0"
                                      << "0" << 2 << 2 << 1 << 0 << 3;
        // R0 typed into the grid moves the program counter: the first instruction is
        // the one at that value plus one.
        QTest::newRow("from R0 = 2") << QList<int>{} << "2"
                                     << "0" << 1 << 3 << 0 << 1 << 4;
    }
    void stepExecutesOneInstruction() {
        QFETCH(QList<int>, marked);
        QFETCH(QString, r0);
        QFETCH(QString, r5);
        QFETCH(int, steps);
        Compile(StepsSource);
        for (int line : marked)
            DoubleClickLine(line);
        TypeCell(form->Grids().RegGrid1, 0, r0);
        TypeCell(form->Grids().RegGrid1, 5, r5);
        TypeCell(form->Grids().RegGrid1, 7, "2");
        for (int i = 0; i < steps; ++i)
            Step();
        QTEST(int(form->MachineState().Regs[0]), "endR0");
        QTEST(int(form->MachineState().Regs[2]), "endR2");
        QTEST(int(form->MachineState().Regs[3]), "endR3");
        QTEST(form->ListBox1ItemIndex(), "line");
        VerifyGridsShowState();
        for (int line : marked)
            QVERIFY(Line(line).startsWith('>'));
    }

    // A run into erased memory halts one before it; the next run only rewinds to
    // 0xFFFF and highlights the line of address 0; the one after starts over there.
    void rewindAtErasedByteAndRestart() {
        Compile(OffEndSource);
        Run();
        QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("2"));
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("1"));
        QCOMPARE(form->ListBox1ItemIndex(), 3); // the line after the last with code

        Run();
        QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("65535"));
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("1")); // nothing executed
        QCOMPARE(form->ListBox1ItemIndex(), 0);
        QCOMPARE(form->statusBar()->currentMessage(),
                 QString("Erased byte ahead: R0 set to 65535, the next run starts at address 0"));

        Step(); // the restart instruction at address 0
        QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("0"));
        QCOMPARE(form->ListBox1ItemIndex(), 1);
        Run();
        QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("2"));
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("2"));
        QCOMPARE(Cell(form->Grids().RegGrid1, 3), QString("2"));
    }

    // A marker on a one-byte instruction in a loop ends every pass after it, with the
    // highlight on the next line; a marker removed through the popup no longer stops.
    void breakpointStopsEachPassAndHighlightsNextLine() {
        Compile(LoopSource);
        DoubleClickLine(4);
        QVERIFY(Line(4).startsWith('>'));
        for (int pass = 1; pass <= 3; ++pass) {
            Run();
            QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString::number(pass));
            QCOMPARE(Cell(form->Grids().RegGrid1, 5), QString::number(3 - pass));
            QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("8"));
            QCOMPARE(form->ListBox1ItemIndex(), 5);
            QCOMPARE(form->statusBar()->currentMessage(),
                     QString("Breakpoint reached after %1 instructions: breakpoint after LOOP+1 "
                             "INX R2")
                         .arg(pass == 1 ? 4 : 3));
        }
        Run(); // the loop is done: on to the halt
        QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("9"));
        QCOMPARE(form->ListBox1ItemIndex(), 6);
        QCOMPARE(form->statusBar()->currentMessage(), QString("Halted after 2 instructions"));
        VerifyGridsShowState();

        // Select the marked line, then remove its marker from the popup opened over
        // another line.
        ClickLine(1);
        ClickLine(4, Qt::RightButton); // the line under the pointer is the one toggled
        QTRY_VERIFY(form->Listing().Popup()->isVisible());
        QCOMPARE(form->ListBox1ItemIndex(), 4);
        QTest::mouseClick(
            form->Listing().Popup(), Qt::LeftButton, {},
            form->Listing().Popup()->actionGeometry(form->Listing().ToggleItem()).center());
        QTRY_VERIFY(!form->Listing().Popup()->isVisible());
        QVERIFY(Line(4).startsWith(' '));
        QVERIFY(Line(1).startsWith(' '));

        TypeCell(form->Grids().RegGrid1, 0, "0");
        Run();
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("6")); // three more passes, no stop
        QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("9"));
    }

    // After an LDX, a marker on its line ends the run as one on a one-byte
    // instruction does.
    void markerOnLdxLineStopsAfterIt() {
        Compile(LoopSource);
        DoubleClickLine(2);
        Run();
        QCOMPARE(Cell(form->Grids().RegGrid1, 7), QString("65534"));
        QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("6"));
        QCOMPARE(form->ListBox1ItemIndex(), 3);
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("0"));
    }

    // After a taken branch the run tests the mark of the address before the target (6,
    // an LDX's last byte, which follows line 0), not the branch's own line: a mark on
    // BNX stops only where it falls through, one on line 0 where it first jumps back.
    void whereARunStopsAfterABranch_data() {
        QTest::addColumn<int>("marked");
        QTest::addColumn<int>("r0");
        QTest::addColumn<int>("r2");
        QTest::newRow("BNX, falls through at the end") << 5 << 9 << 3;
        QTest::newRow("line 0, the address before LOOP") << 0 << 6 << 1;
        QTest::newRow("DEX at LOOP") << 3 << 7 << 0;
    }
    void whereARunStopsAfterABranch() {
        QFETCH(int, marked);
        Compile(LoopSource);
        DoubleClickLine(marked);
        QVERIFY(Line(marked).startsWith('>'));
        Run();
        QTEST(int(form->MachineState().Regs[0]), "r0");
        QTEST(int(form->MachineState().Regs[2]), "r2");
        QVERIFY(form->statusBar()->currentMessage().startsWith("Breakpoint reached"));
    }

    // Double-click and "Toggle Brekpoint" turn a blank marker into ">" and back on a
    // line with code, and leave every other line alone.
    void toggleMarker_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("takesMarker");
        QTest::newRow("comment") << 0 << false;
        QTest::newRow("EQU") << 1 << false;
        QTest::newRow("ORG") << 2 << true;
        QTest::newRow("label alone") << 3 << false;
        QTest::newRow("LDX") << 4 << true;
        QTest::newRow("empty") << 5 << false;
        QTest::newRow("INX") << 6 << true;
    }
    void toggleMarker() {
        QFETCH(int, line);
        QFETCH(bool, takesMarker);
        Compile(ToggleSource);
        const QString before = Line(line);
        QVERIFY(before.isEmpty() || before.startsWith(' '));
        const QString marked = takesMarker ? ">" + before.mid(1) : before;

        DoubleClickLine(line);
        QCOMPARE(Line(line), marked);
        QCOMPARE(form->ListBox1ItemIndex(), line);
        DoubleClickLine(line);
        QCOMPARE(Line(line), before);

        // The popup's command acts on the selected line.
        ClickLine(line, Qt::RightButton);
        QTRY_VERIFY(form->Listing().Popup()->isVisible());
        QTest::mouseClick(
            form->Listing().Popup(), Qt::LeftButton, {},
            form->Listing().Popup()->actionGeometry(form->Listing().ToggleItem()).center());
        QCOMPARE(Line(line), marked);
        for (int other = 0; other < static_cast<int>(form->ListingLines().size()); ++other)
            if (other != line) QVERIFY(!Line(other).startsWith('>'));
    }

    // Only the right button opens the popup, where the pointer is, and no press
    // changes the listing's text; the right button also leaves the selection alone.
    void popupOnRightButtonOnly() {
        Compile(LoopSource);
        QTest::mouseClick(form->ListBox1->viewport(), Qt::MiddleButton, {}, LineRect(2).center());
        QVERIFY(!form->Listing().Popup()->isVisible());
        ClickLine(3);
        QVERIFY(!form->Listing().Popup()->isVisible());
        QCOMPARE(form->ListBox1ItemIndex(), 3);
        // Near the line's left end, so that the popup fits the screen where it opens.
        const QPoint at(LineRect(1).left() + 20, LineRect(1).center().y());
        QTest::mouseClick(form->ListBox1->viewport(), Qt::RightButton, {}, at);
        QTRY_VERIFY(form->Listing().Popup()->isVisible());
        QCOMPARE(form->Listing().Popup()->pos(), form->ListBox1->viewport()->mapToGlobal(at));
        // Before: the popup acted on the line selected before the right click.
        QCOMPARE(form->ListBox1ItemIndex(), 1);
        form->Listing().Popup()->hide();
        for (const std::string& text : form->ListingLines())
            QVERIFY(text.empty() || text[0] == ' ');
        // No line selected: the toggle does nothing.
        form->SetListBox1ItemIndex(-1);
        form->Listing().ToggleItem()->trigger();
        for (const std::string& text : form->ListingLines())
            QVERIFY(text.empty() || text[0] == ' ');
    }

    void keysForTheSimulatorAndTheBreakpoint() {
        Compile(LoopSource);
        form->SetListBox1ItemIndex(4); // INX R2
        PressKey(form.get(), Qt::Key_F9);
        QVERIFY(Line(4).startsWith('>'));
        PressKey(form.get(), Qt::Key_F5); // RUN: stops after INX R2
        WaitForEndRun();
        QCOMPARE(int(form->MachineState().Regs[2]), 1);
        PressKey(form.get(), Qt::Key_F8); // STEP: BNX R7 back to LOOP (address 7)
        WaitForEndRun();
        QCOMPARE(int(form->MachineState().Regs[0]), 6);
        QCOMPARE(form->ListBox1ItemIndex(), 3);
        PressKey(form.get(), Qt::Key_F9); // the current line is the selected one
        QVERIFY(Line(3).startsWith('>'));
        // The instructions executed since the Compile: 4 by RUN, 1 by STEP.
        QCOMPARE(form->Executed(), uint64_t{5});
        QCOMPARE(form->statusBar()->findChild<QLabel*>("CounterLabel")->text(),
                 QString("5 executed"));
        // Reset: the next start fetches from address 1 again; Reset All zeroes the rest.
        form->Runs().Reset1->trigger();
        QCOMPARE(form->Executed(), uint64_t{0});
        QCOMPARE(int(form->MachineState().Regs[0]), 0);
        QCOMPARE(int(form->MachineState().Regs[2]), 1);
        QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("0"));
        form->Runs().ResetAll1->trigger();
        QCOMPARE(int(form->MachineState().Regs[2]), 0);
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("0"));
        // Shift+F5 stops an endless run.
        QTest::mouseClick(form->Controls().EditButton1, Qt::LeftButton);
        Compile(EndlessSource);
        PressKey(form.get(), Qt::Key_F5);
        QVERIFY(form->RunActive());
        PressKey(form.get(), Qt::Key_F5, Qt::ShiftModifier);
        WaitForEndRun();
    }

    // The cells are read with the default 0 and their low 16 bits, then shown in the
    // normal form; the run starts with the values read (R3 reaches P5 through A).
    void gridCellsReadAtStart_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::newRow("70000") << "70000" << 4464;
        QTest::newRow("-1") << "-1" << 65535;
        QTest::newRow("blanks in front") << "  7" << 7;
        QTest::newRow("blank behind") << "7 " << 0;
        QTest::newRow("65536") << "65536" << 0;
        QTest::newRow("$FF") << "$FF" << 255;
        QTest::newRow("$ff") << "$ff" << 255;
        QTest::newRow("0x10") << "0x10" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("lone sign") << "-" << 0;
        QTest::newRow("not Latin-1") << QString::fromUtf8("\u0661") << 0;
    }
    void gridCellsReadAtStart() {
        QFETCH(QString, typed);
        QFETCH(int, value);
        Compile(CopySource);
        TypeCell(form->Grids().RegGrid1, 3, typed);
        TypeCell(form->Grids().PortGrid1, 9, typed);
        Run();
        QCOMPARE(int(form->MachineState().Ports[5]), value);
        QCOMPARE(int(form->MachineState().Ports[9]), value);
        QCOMPARE(Cell(form->Grids().RegGrid1, 3), QString::number(value));
        QCOMPARE(Cell(form->Grids().PortGrid1, 9), QString::number(value));
        QCOMPARE(Cell(form->Grids().PortGrid1, 5), QString::number(value));
    }

    // A cell the user is still typing in when RUN is clicked counts with what it shows.
    void cellStillBeingEditedCounts() {
        Compile(CopySource);
        TypeCell(form->Grids().RegGrid1, 3, "70000", false);
        QVERIFY(form->Grids().RegGrid1->indexWidget(form->Grids().RegGrid1->model()->index(3, 1)) !=
                nullptr);
        Run();
        QCOMPARE(int(form->MachineState().Ports[5]), 4464);
        QCOMPARE(Cell(form->Grids().RegGrid1, 3), QString("4464"));
    }

    // Before: a value typed but not confirmed with Enter was dropped by Ctrl+E, by the
    // Edit mode button and by a menu command; only RUN, STEP and Compile took it.
    void typedValueTakenByEveryWayOut_data() {
        QTest::addColumn<QString>("way");
        for (const char* way : {"Ctrl+E", "Edit mode button", "menu bar", "F6", "listing clicked"})
            QTest::newRow(way) << QString(way);
    }
    void typedValueTakenByEveryWayOut() {
        QFETCH(QString, way);
        Compile(CopySource);
        TypeCell(form->Grids().RegGrid1, 3, "70", false);
        const QModelIndex at = form->Grids().RegGrid1->model()->index(3, 1);
        QVERIFY(form->Grids().RegGrid1->indexWidget(at) != nullptr);
        if (way == "Ctrl+E") {
            PressKey(form.get(), Qt::Key_E, Qt::ControlModifier);
        } else if (way == "Edit mode button") {
            Click(form->Controls().EditButton1);
        } else if (way == "menu bar") {
            // Edit > Edit Mode, clicked as a user does.
            QMenuBar* bar = form->menuBar();
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              bar->actionGeometry(form->Menus().Edit1->menuAction()).center());
            QTRY_VERIFY(form->Menus().Edit1->isVisible());
            QTest::mouseClick(
                form->Menus().Edit1, Qt::LeftButton, {},
                form->Menus().Edit1->actionGeometry(form->Menus().EditMode1).center());
        } else if (way == "F6") {
            PressKey(form.get(), Qt::Key_F6);
        } else {
            ClickLine(2);
        }
        QCoreApplication::processEvents();
        QVERIFY(form->Grids().RegGrid1->indexWidget(at) == nullptr);
        QCOMPARE(int(form->MachineState().Regs[3]), 70);
        QCOMPARE(Cell(form->Grids().RegGrid1, 3), QString("70"));
    }

    // Before: Compile wrote "0" into R0's cell under an open editor, which put the typed
    // text back when it closed, so the grid no longer showed what the next run reads.
    void compileClosesAnOpenCellEditor() {
        Compile(CopySource);
        TypeCell(form->Grids().RegGrid1, 0, "9", false);
        PressKey(form.get(), Qt::Key_F9, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(form->Grids().RegGrid1->indexWidget(form->Grids().RegGrid1->model()->index(0, 1)) ==
                nullptr);
        QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("0"));
        Step();
        QCOMPARE(int(form->MachineState().Regs[0]), 1); // the instruction at address 1 ran
    }

    // An editor opened on a cell and left without a keystroke writes nothing back, also
    // when a STEP has changed the cell under it meanwhile.
    void cellEditorLeftWithoutTypingChangesNothing() {
        Compile(StepsSource);
        const QModelIndex at = form->Grids().RegGrid1->model()->index(2, 1);
        QTest::mouseClick(form->Grids().RegGrid1->viewport(), Qt::LeftButton, {},
                          form->Grids().RegGrid1->visualRect(at).center());
        QTest::keyClick(form->Grids().RegGrid1, Qt::Key_F2);
        QVERIFY(form->Grids().RegGrid1->indexWidget(at) != nullptr);
        Step(); // INX R2
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("1"));
        // Leaving the editor for another cell.
        const QModelIndex other = form->Grids().RegGrid1->model()->index(5, 1);
        QTest::mouseClick(form->Grids().RegGrid1->viewport(), Qt::LeftButton, {},
                          form->Grids().RegGrid1->visualRect(other).center());
        QCoreApplication::processEvents();
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("1"));
        Step();
        QCOMPARE(int(form->MachineState().Regs[2]), 1);
    }

    // Before: RUN, STEP and STOP took the focus from Tab, and a STEP pressed with the
    // keyboard handed it on to a grid, where the next key opened a blank cell editor.
    void simulatorButtonsTakeNoFocus() {
        Compile(StepsSource);
        form->ListBox1->setFocus();
        for (int i = 0; i < 20; ++i) {
            PressKey(form.get(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus != form->Controls().RunButton1 && focus != form->Controls().StepButton1 &&
                    focus != form->Controls().StopButton1);
        }
        Step();
        QVERIFY(QApplication::focusWidget() != form->Controls().RunButton1);
    }

    // Before: a STEP pressed with the keyboard handed the focus on to a grid, where the
    // next digit opened a cell editor over the value the step had just shown. RUN alike.
    void keyAfterARunFromTheKeyboardChangesNoCell_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("STEP (F8)") << int(Qt::Key_F8);
        QTest::newRow("RUN (F5)") << int(Qt::Key_F5);
    }
    void keyAfterARunFromTheKeyboardChangesNoCell() {
        QFETCH(int, key);
        Compile(StepsSource);
        // The user comes back to the window and clicks a line of the listing.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        ClickLine(1);
        QCOMPARE(QApplication::focusWidget(), form->ListBox1);
        PressKey(form.get(), key);
        WaitForEndRun();
        QCOMPARE(int(form->MachineState().Regs[2]), 1); // INX R2 ran
        const auto cells = [&] {
            QStringList all;
            for (int i = 0; i < 16; ++i)
                all << Cell(form->Grids().RegGrid1, i) << Cell(form->Grids().PortGrid1, i);
            return all;
        };
        const QStringList before = cells();
        PressKey(form.get(), Qt::Key_7);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), form->ListBox1);
        for (QTableView* grid : {form->Grids().RegGrid1, form->Grids().PortGrid1})
            for (const QLineEdit* editor : grid->viewport()->findChildren<QLineEdit*>())
                QVERIFY2(!editor->isVisible(), "a cell editor opened");
        QCOMPARE(cells(), before);
    }

    // Before: a cell that reads as 0 looked like any other until the run started.
    // Now the typed value goes into the model at once, and the status bar says how a
    // text that does not read as itself was read.
    void cellThatIsNoNumberSaysItReadsAsZero() {
        Compile(CopySource);
        TypeCell(form->Grids().RegGrid1, 3, "12x");
        QCOMPARE(Cell(form->Grids().RegGrid1, 3), QString("0"));
        QCOMPARE(form->statusBar()->currentMessage(),
                 QString("R3: \"12x\" is no number and reads as 0"));
        TypeCell(form->Grids().RegGrid1, 4, "70000");
        QCOMPARE(Cell(form->Grids().RegGrid1, 4), QString("4464"));
        QCOMPARE(form->statusBar()->currentMessage(),
                 QString("R4: 70000 is cut to 16 bits and reads as 4464"));
        QCOMPARE(int(form->MachineState().Regs[4]), 4464);
    }

    // STOP ends an endless run; the grids then show one settled state of the loop. A
    // marker set during that run does not stop it, and stops the next one.
    void stopEndlessLoopAndMarkerDuringRun() {
        Compile(EndlessSource);
        TypeCell(form->Grids().RegGrid1, 5, "1");
        TypeCell(form->Grids().RegGrid1, 7, "-2");
        Click(form->Controls().RunButton1);
        QVERIFY(form->RunActive());
        VerifyButtons(false, false, true);
        DoubleClickLine(1);
        QVERIFY(Line(1).startsWith('>'));
        TypeCell(form->Grids().RegGrid1, 2, "99"); // taken over when the run ends
        QTest::qWait(100);
        QVERIFY(form->RunActive());
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("99")); // shown meanwhile
        Click(form->Controls().StopButton1);
        WaitForEndRun();
        VerifyButtons(true, true, false);
        // Before: the typed value stayed cell text, and a BACK after STOP put the run's
        // value back. Now the run's end takes it over like an edit between runs, which
        // ends what BACK can undo.
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("99"));
        VerifyGridsShowState();
        QVERIFY(!form->Controls().StepBackButton1->isEnabled());
        const auto& R = form->MachineState().Regs;
        QCOMPARE(R[7], uint16_t{65534});
        QVERIFY(R[0] <= 2);
        // P3 has A from the last WRX: one behind A if the run stopped right after INX A.
        QCOMPARE(int(form->MachineState().Ports[3]), R[0] == 1 ? (R[1] + 65535) % 65536 : R[1]);
        QCOMPARE(R[2], uint16_t{99});

        // The marker takes effect at the next start, which reads the edited cell.
        const uint16_t a = R[1];
        Run();
        QCOMPARE(int(form->MachineState().Regs[2]), 99);
        QCOMPARE(int(form->MachineState().Regs[1]), (a + 1) % 65536);
        QCOMPARE(int(form->MachineState().Regs[0]), 1);
        QCOMPARE(form->ListBox1ItemIndex(), 2);
    }

    // RUN, STEP and STOP through a window's life: created, compiled, running (Compile
    // disabled, a second start ignored), Edit mode during the run, the run's end.
    void buttonStates() {
        VerifyButtons(false, false, false);
        Compile(EndlessSource);
        VerifyButtons(true, true, false);
        QVERIFY(form->Controls().CompileButton1->isEnabled() &&
                form->Menus().Compile1->isEnabled());

        Step(); // a run that ends at once still leaves STOP disabled
        VerifyButtons(true, true, false);

        TypeCell(form->Grids().RegGrid1, 5, "1");
        TypeCell(form->Grids().RegGrid1, 7, "-2");
        Click(form->Controls().RunButton1);
        VerifyButtons(false, false, true);
        QVERIFY(!form->Controls().CompileButton1->isEnabled());
        QVERIFY(!form->Menus().Compile1->isEnabled());
        qtmodel::TDebug* const run = form->LatestRun();
        form->RunButton1Click(form->Controls().RunButton1);
        QCOMPARE(form->LatestRun(), run);
        form->statusBar()->clearMessage();
        PressKey(form.get(), Qt::Key_F9, Qt::ControlModifier);
        form->Compile1Click();
        QVERIFY(form->statusBar()->currentMessage().isEmpty());
        QVERIFY(form->RunActive());

        // Edit mode does not stop the run; its end leaves RUN and STEP disabled.
        Click(form->Controls().EditButton1);
        QVERIFY(form->Memo1->isVisible());
        VerifyButtons(false, false, true);
        QVERIFY(form->RunActive());
        Click(form->Controls().StopButton1);
        WaitForEndRun();
        VerifyButtons(false, false, false);
        QVERIFY(form->Controls().CompileButton1->isEnabled() &&
                form->Menus().Compile1->isEnabled());

        // The menu's Edit Mode during a run likewise.
        Click(form->Controls().CompileButton1);
        VerifyButtons(true, true, false);
        Click(form->Controls().RunButton1);
        PressKey(form.get(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(form->Memo1->isVisible());
        QVERIFY(
            form->Controls().EditButton1->isChecked()); // the menu's Edit Mode puts the button down
        Click(form->Controls().StopButton1);
        WaitForEndRun();
        VerifyButtons(false, false, false);
        PressKey(form.get(), Qt::Key_F9, Qt::ControlModifier);
        QVERIFY(form->ListBox1->isVisible());
        VerifyButtons(true, true, false);

        // STOP without a run does nothing.
        form->StopButton1Click();
        VerifyButtons(true, true, false);
    }

    // Closing the window stops and joins an endless run, and also a run that waits for
    // its EndRun; deleting the window without closing it does the same.
    void closeDuringRun_data() {
        QTest::addColumn<bool>("waitsForEndRun");
        QTest::addColumn<bool>("close");
        QTest::newRow("endless, close") << false << true;
        QTest::newRow("endless, delete") << false << false;
        QTest::newRow("end posted, close") << true << true;
        QTest::newRow("end posted, delete") << true << false;
    }
    void closeDuringRun() {
        QFETCH(bool, waitsForEndRun);
        QFETCH(bool, close);
        Compile(EndlessSource);
        TypeCell(form->Grids().RegGrid1, 5, "1");
        TypeCell(form->Grids().RegGrid1, 7, "-2");
        Click(waitsForEndRun ? form->Controls().StepButton1 : form->Controls().RunButton1);
        QPointer<qtmodel::TDebug> run = form->LatestRun();
        // A run that has posted its end has ended: no worker waits for the window.
        if (waitsForEndRun) {
            QVERIFY(WaitForHandOver());
            QVERIFY(run->wait(10000));
        } else {
            QTest::qWait(20);
            QVERIFY(run->isRunning());
        }

        if (!close) {
            form.reset();
            QVERIFY(run.isNull());
            QCoreApplication::processEvents(); // a queued EndRun finds nothing
            form = std::make_unique<TForm1>(); // for cleanup
            return;
        }
        QVERIFY(form->close());
        QVERIFY(run->isFinished());
        QVERIFY(!form->RunActive());
        VerifyButtons(true, true, false);
        VerifyGridsShowState();
        QCoreApplication::processEvents();
        QVERIFY(!form->RunActive());
    }
};

BRIMSEL_UI_TEST_MAIN(SimulatorWindowTest)
#include "SimulatorWindowTest.moc"
