// The views that follow the simulator, driven from the main window as a user drives
// them: the grids, the counter, the listing's program-counter marker and the memory
// view during a run; the changed values marked after it; the grids' number formats
// chosen from their context menus; Step Back, Run Back and Run to Cursor; a run at a
// chosen speed; and the device panel's keypad and seven-segment digit on table.s.

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include <memory>

#include <algorithm>

#include "SimWindowDriver.h"
#include "UiTestSupport.h"
#include "ui/Unit1.h"
#include "ui/devices/DevicePanel.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/ListingPane.h"
#include "ui/simulator/MemoryView.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/SimulatorControls.h"
#include "ui/simulator/StateGrids.h"

using namespace uitest;
using ui::TForm1;

namespace {

// What the views show at one moment: every value cell, the program-counter marker,
// the selected line and the counter.
struct Views {
    QStringList cells;
    int nextLine = -1;
    int selected = -1;
    QString counter;
    bool operator==(const Views&) const = default;
};

QString Describe(const Views& v) {
    return QString("next %1, selected %2, %3, cells %4")
        .arg(v.nextLine)
        .arg(v.selected)
        .arg(v.counter, v.cells.join(' '));
}

} // namespace

class LiveViewsTest : public SimWindowDriver {
    Q_OBJECT

  private:
    QLabel* Counter() const { return form->statusBar()->findChild<QLabel*>("CounterLabel"); }
    // The counter's number, without the locale's group separators.
    uint64_t CounterValue() const {
        QString digits = Counter()->text().section(' ', 0, 0);
        digits.remove(QRegularExpression("[^0-9]"));
        return digits.toULongLong();
    }
    int NextLine() const {
        return static_cast<ui::ListingModel*>(form->ListBox1->model())->NextLine();
    }
    // Right-clicks a value cell and picks the item whose caption (without its "&") is
    // choice from the context menu that opens, clicking it as a user does.
    void ChooseFromGridMenu(QTableView* grid, int row, const QString& choice) {
        QStringList offered;
        bool clicked = false;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !menu->isVisible()) return;
            poll.stop();
            for (QAction* a : menu->actions()) {
                offered << a->text().remove('&');
                if (a->text().remove('&') != choice) continue;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                clicked = true;
                return;
            }
            menu->close();
        });
        poll.start();
        const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &e);
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
        QVERIFY2(clicked,
                 qPrintable("not in the menu: " + choice + "; offered: " + offered.join(", ")));
    }

    void StartEndlessLoop() {
        Compile(EndlessSource);
        TypeCell(form->Grids().RegGrid1, 5, "1");
        TypeCell(form->Grids().RegGrid1, 7, "-2");
    }

    Views Seen() const {
        Views v;
        for (QTableView* grid : {form->Grids().RegGrid1, form->Grids().PortGrid1})
            for (int row = 0; row < 16; ++row)
                v.cells << Cell(grid, row);
        v.nextLine = NextLine();
        v.selected = form->ListBox1ItemIndex();
        v.counter = Counter()->text();
        return v;
    }

    // The address the memory view marks as the next opcode, or -1.
    int MemoryNext() const {
        auto* view = form->findChild<ui::MemoryView*>();
        for (int a = 0; a < 16; ++a)
            if (view->Bytes().data(view->Bytes().IndexOf(a), ui::MarkRole).toInt() & ui::kMarkNext)
                return a;
        return -1;
    }

    QAction* SpeedAction(int perSecond) const {
        for (QAction* a : form->Runs().Speed1->actions())
            if (a->data().toInt() == perSecond) return a;
        return nullptr;
    }

  private slots:
    void init() { OpenWindow(form, dir); }
    void cleanup() {
        // What a test chose in the menus is remembered; the next test starts as new.
        if (form) {
            form->SetSpeed(0);
            ui::StateGrids* grids = form->findChild<ui::StateGrids*>();
            grids->SetFormat(0, ui::NumberFormat::Decimal);
            grids->SetFormat(1, ui::NumberFormat::Decimal);
        }
        CloseWindow(form, dir);
    }

    // While an endless loop runs, the grids, the counter, the listing's marker and the
    // memory view's next address move; after STOP they all show the settled state.
    void viewsFollowARun() {
        form->Runs().ShowMemory1->trigger();
        StartEndlessLoop();
        Click(form->Controls().RunButton1);
        QSet<QString> accumulator, port3, counter;
        QSet<int> lines, next;
        const auto sample = [&] {
            if (!form->RunActive()) return true; // fails below
            accumulator << Cell(form->Grids().RegGrid1, 1);
            port3 << Cell(form->Grids().PortGrid1, 3);
            counter << Counter()->text();
            lines << NextLine();
            next << MemoryNext();
            return accumulator.size() >= 4 && port3.size() >= 4 && counter.size() >= 4 &&
                   lines.size() >= 2 && next.size() >= 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(sample(), 20000);
        QVERIFY(form->RunActive());
        const QSet<int> loop{1, 2, 3};
        QVERIFY2((lines - loop).isEmpty(), "the marker left the loop");
        QVERIFY((next - loop).isEmpty());
        Click(form->Controls().StopButton1);
        WaitForEndRun();

        const auto& regs = form->MachineState().Regs;
        QCOMPARE(Cell(form->Grids().RegGrid1, 1), QString::number(regs[1]));
        QCOMPARE(Cell(form->Grids().PortGrid1, 3), QString::number(form->MachineState().Ports[3]));
        QCOMPARE(Counter()->text(),
                 QString("%1 executed").arg(QLocale().toString(qulonglong(form->Executed()))));
        const int nextAddress = (regs[0] + 1) % 4096;
        QCOMPARE(NextLine(), nextAddress);
        QCOMPARE(form->ListBox1ItemIndex(), nextAddress);
        QCOMPARE(MemoryNext(), nextAddress);
    }

    // After a STEP or a run exactly the values that changed stand out; a start clears
    // the marks, and the next end marks what changed since that start.
    void changedValuesStandOut() {
        StartEndlessLoop();
        const auto verifyMarked = [&](QList<int> regs, QList<int> ports) {
            for (int row = 0; row < 16; ++row) {
                const bool reg = regs.contains(row), port = ports.contains(row);
                QVERIFY2(form->findChild<ui::StateGrids*>()->IsMarkedChanged(0, row) == reg,
                         qPrintable(QString("R%1").arg(row)));
                QVERIFY2(form->findChild<ui::StateGrids*>()->IsMarkedChanged(1, row) == port,
                         qPrintable(QString("P%1").arg(row)));
                QCOMPARE(form->Grids()
                             .RegGrid1->model()
                             ->index(row, 1)
                             .data(Qt::FontRole)
                             .value<QFont>()
                             .bold(),
                         reg);
                QCOMPARE(form->Grids()
                             .PortGrid1->model()
                             ->index(row, 1)
                             .data(Qt::FontRole)
                             .value<QFont>()
                             .bold(),
                         port);
            }
        };
        Step(); // INX A; R5 and R7 typed before the start are no change of the step
        verifyMarked({0, 1}, {});
        Step(); // WRX P3: A is unchanged now
        verifyMarked({0}, {3});
        Step(); // BNX R7 back to INX A
        verifyMarked({0}, {});

        Click(form->Controls().RunButton1);
        verifyMarked({}, {});
        // Past a WRX P3 of this run, which writes a new A there.
        QTRY_VERIFY_WITH_TIMEOUT(CounterValue() > 6, 10000);
        verifyMarked({}, {}); // the live display marks nothing
        Click(form->Controls().StopButton1);
        WaitForEndRun();
        // Marked is what differs from the start of the run (A was 1, and so was P3).
        const auto* grids = form->findChild<ui::StateGrids*>();
        QCOMPARE(grids->IsMarkedChanged(0, 1), form->MachineState().Regs[1] != 1);
        QCOMPARE(grids->IsMarkedChanged(1, 3), form->MachineState().Ports[3] != 1);
        QVERIFY(!grids->IsMarkedChanged(0, 7));
    }

    // The context menu's formats: every cell written again in the chosen format, the
    // other grid untouched, and the values read back as they were at the next start.
    void numberFormatsFromTheContextMenu_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("ten");
        QTest::addColumn<QString>("minusOne");
        QTest::newRow("hex") << "Hexadecimal ($)"
                             << "$000A"
                             << "$FFFF";
        QTest::newRow("signed") << "Signed decimal"
                                << "10"
                                << "-1";
        QTest::newRow("binary") << "Binary"
                                << "0000 0000 0000 1010"
                                << "1111 1111 1111 1111";
        QTest::newRow("decimal") << "Decimal"
                                 << "10"
                                 << "65535";
    }
    void numberFormatsFromTheContextMenu() {
        QFETCH(QString, choice);
        QFETCH(QString, ten);
        QFETCH(QString, minusOne);
        Compile(CopySource);
        TypeCell(form->Grids().RegGrid1, 3, "10");
        TypeCell(form->Grids().RegGrid1, 4, "-1");
        Step(); // the grids show what they read: 10 and 65535
        QCOMPARE(Cell(form->Grids().RegGrid1, 4), QString("65535"));

        // Away from decimal first, so that "Decimal" too is a change.
        ChooseFromGridMenu(form->Grids().RegGrid1, 4, "Signed decimal");
        ChooseFromGridMenu(form->Grids().RegGrid1, 4, choice);
        QTEST(Cell(form->Grids().RegGrid1, 3), "ten");
        QTEST(Cell(form->Grids().RegGrid1, 4), "minusOne");
        QCOMPARE(Cell(form->Grids().PortGrid1, 0), QString("0")); // the other grid keeps its own

        Run();
        QCOMPARE(int(form->MachineState().Ports[5]), 10);
        QCOMPARE(int(form->MachineState().Ports[6]), 65535);
        QTEST(Cell(form->Grids().RegGrid1, 3), "ten");

        // The port grid in the same format; a new window finds both where they were left.
        ChooseFromGridMenu(form->Grids().PortGrid1, 5, choice);
        QTEST(Cell(form->Grids().PortGrid1, 5), "ten");
        TForm1 next;
        next.RestoreSettings();
        next.SetRegister(4, 65535);
        next.SetPort(5, 10);
        QTEST(next.Grids().RegGrid1->model()->index(4, 1).data().toString(), "minusOne");
        QTEST(next.Grids().PortGrid1->model()->index(5, 1).data().toString(), "ten");
    }

    // A binary cell's editor opens with the value as shown, which the cell reads back;
    // left without a keystroke it changes nothing, and a "$" value typed there is read
    // at the next start.
    void binaryCellEditsAsShown() {
        Compile(CopySource);
        TypeCell(form->Grids().RegGrid1, 3, "10");
        Step();
        ChooseFromGridMenu(form->Grids().RegGrid1, 3, "Binary");
        QCOMPARE(Cell(form->Grids().RegGrid1, 3), QString("0000 0000 0000 1010"));

        const QModelIndex at = form->Grids().RegGrid1->model()->index(3, 1);
        ClickCell(form->Grids().RegGrid1, 3);
        QTest::keyClick(form->Grids().RegGrid1, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(form->Grids().RegGrid1->indexWidget(at));
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->text(), QString("0000 0000 0000 1010"));
        ClickCell(form->Grids().RegGrid1, 6); // left without typing
        QCoreApplication::processEvents();
        QVERIFY(form->Grids().RegGrid1->indexWidget(at) == nullptr);
        QCOMPARE(Cell(form->Grids().RegGrid1, 3), QString("0000 0000 0000 1010"));
        Run();
        QCOMPARE(int(form->MachineState().Ports[5]), 10);

        form->Runs().Reset1->trigger();
        TypeCell(form->Grids().RegGrid1, 3, "$8001");
        Run();
        QCOMPARE(int(form->MachineState().Ports[5]), 0x8001);
        QCOMPARE(Cell(form->Grids().RegGrid1, 3), QString("1000 0000 0000 0001"));
    }

    // Before: sixteen binary digits were "cut to 16 bits", five hex digits were cut
    // without a word, and the status bar kept a warning after a later value was fine.
    void cutDecidedInTheCellsFormat_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("readAs"); // what the message says it reads as; "" for none
        const struct {
            const char *tag, *format, *typed, *shown, *readAs;
        } rows[] = {
            {"16 binary digits", "Binary", "1111 1111 1111 1111", "1111 1111 1111 1111", ""},
            {"17 binary digits, leading 0", "Binary", "0 1000 0000 0000 0001",
             "1000 0000 0000 0001", ""},
            {"17 binary digits", "Binary", "1 0000 0000 0000 0011", "0000 0000 0000 0011",
             "0000 0000 0000 0011"},
            {"4 hex digits", "Hexadecimal ($)", "FFFF", "$FFFF", ""},
            {"5 hex digits", "Hexadecimal ($)", "12345", "$2345", "$2345"},
            {"$ and 5 digits", "Decimal", "$12345", "9029", "9029"},
            {"$FFFFFFFF", "Signed decimal", "$FFFFFFFF", "-1", "-1"},
            {"-32768", "Signed decimal", "-32768", "-32768", ""},
            {"-32769", "Decimal", "-32769", "32767", "32767"},
        };
        for (const auto& r : rows)
            QTest::newRow(r.tag) << r.format << r.typed << r.shown << r.readAs;
    }
    void cutDecidedInTheCellsFormat() {
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(QString, readAs);
        Compile(CopySource);
        if (format != "Decimal") ChooseFromGridMenu(form->Grids().RegGrid1, 3, format);
        TypeCell(form->Grids().RegGrid1, 4,
                 "12x"); // a warning first, which a fine value takes away
        QVERIFY(!form->statusBar()->currentMessage().isEmpty());
        TypeCell(form->Grids().RegGrid1, 3, typed);
        QTEST(Cell(form->Grids().RegGrid1, 3), "shown");
        QCOMPARE(form->statusBar()->currentMessage(),
                 readAs.isEmpty()
                     ? QString()
                     : QString("R3: %1 is cut to 16 bits and reads as %2").arg(typed, readAs));
        // A later value that is fine takes the warning away.
        TypeCell(form->Grids().RegGrid1, 3, "1");
        QCOMPARE(form->statusBar()->currentMessage(), QString());
    }

    // A changed value in binary is shown whole, in the bold of a changed value too.
    void changedBinaryCellShownWhole() {
        Compile(EndlessSource);
        ChooseFromGridMenu(form->Grids().RegGrid1, 0, "Binary");
        TypeCell(form->Grids().RegGrid1, 1, "$7FFE");
        Step(); // INX A: $7FFF
        const QModelIndex a = form->Grids().RegGrid1->model()->index(1, 1);
        const QString text = a.data().toString();
        const QFont bold = a.data(Qt::FontRole).value<QFont>();
        QCOMPARE(text, QString("0111 1111 1111 1111"));
        QVERIFY(bold.bold());
        // The style takes its text margin off both sides of the cell twice over (the
        // text's rectangle, then the text inside it), and the grid line one pixel.
        const int margin = form->Grids().RegGrid1->style()->pixelMetric(
                               QStyle::PM_FocusFrameHMargin, nullptr, form->Grids().RegGrid1) +
                           1;
        QFont shown = form->Grids().RegGrid1->font();
        shown.setBold(true);
        const int needed = QFontMetrics(shown).horizontalAdvance(text) + 4 * margin + 1;
        QVERIFY(QFontMetrics(form->Grids().RegGrid1->font()).horizontalAdvance(text) + 4 * margin +
                    1 <=
                form->Grids().RegGrid1->columnWidth(1)); // the normal font fits
        QVERIFY2(form->Grids().RegGrid1->columnWidth(1) >= needed,
                 qPrintable(QString("column %1, text %2")
                                .arg(form->Grids().RegGrid1->columnWidth(1))
                                .arg(needed)));
    }

    // Reset sets R0 only: a value typed into another cell stays.
    void resetKeepsATypedValue() {
        Compile(CopySource);
        TypeCell(form->Grids().RegGrid1, 3, "7");
        form->Runs().Reset1->trigger();
        QCOMPARE(Cell(form->Grids().RegGrid1, 3), QString("7"));
        Run();
        QCOMPARE(int(form->MachineState().Ports[5]), 7);
    }

    // The program-counter marker stays on the next instruction's line whatever line the
    // user selects; the popup's "Toggle Brekpoint" acts on the line right-clicked.
    void markerStaysOnTheNextInstruction() {
        Compile(LoopSource);
        Step();
        Step(); // both LDX: next is DEX I on line 3
        QCOMPARE(NextLine(), 3);
        QCOMPARE(form->ListBox1ItemIndex(), 3);
        for (int row : {0, 5, 7}) {
            ClickLine(row);
            QCOMPARE(form->ListBox1ItemIndex(), row);
            QCOMPARE(NextLine(), 3);
        }
        const QAbstractItemModel* model = form->ListBox1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            QCOMPARE(model->index(row, 0).data(ui::kNextLineRole).toBool(), row == 3);

        ClickLine(4, Qt::RightButton);
        QTRY_VERIFY(form->Listing().Popup()->isVisible());
        QTest::mouseClick(
            form->Listing().Popup(), Qt::LeftButton, {},
            form->Listing().Popup()->actionGeometry(form->Listing().ToggleItem()).center());
        QTRY_VERIFY(!form->Listing().Popup()->isVisible());
        QVERIFY(Line(4).startsWith('>'));
        for (int row : {0, 1, 2, 3, 5, 6})
            QVERIFY(!Line(row).startsWith('>'));
        QCOMPARE(NextLine(), 3);
        Run(); // stops after the marked INX R2
        QCOMPARE(NextLine(), 5);
        QCOMPARE(form->ListBox1ItemIndex(), 5);
    }

    // Step Back undoes one instruction at a time, across the boundaries of STEPs and
    // RUNs, and each time the views show exactly what they showed there before. The
    // history starts at the Compile: BACK is disabled there and after a new Compile.
    void stepBackRestoresTheViews() {
        Compile(LoopSource);
        QVERIFY(!form->Controls().StepBackButton1->isEnabled());
        QList<Views> before{Seen()}; // one per instruction executed
        Step();
        before << Seen();
        Step();
        before << Seen();
        form->SetListBox1ItemIndex(4);
        PressKey(form.get(), Qt::Key_F9); // a breakpoint after INX R2
        Run();                            // DEX I, INX R2: stops with R2 = 1
        QCOMPARE(form->Executed(), uint64_t{4});
        before << Views{} << Seen(); // the state inside the RUN is not seen
        Step();
        before << Seen();
        Run(); // DEX, INX: the second pass's stop
        QCOMPARE(form->Executed(), uint64_t{7});
        before << Views{} << Seen();
        Step();
        before << Seen();
        QCOMPARE(before.size(), 9);
        QVERIFY(form->Controls().StepBackButton1->isEnabled());

        for (int count = 7; count >= 0; --count) {
            if (count % 2 == 0)
                Click(form->Controls().StepBackButton1);
            else
                PressKey(form.get(), Qt::Key_F8, Qt::ShiftModifier);
            QCOMPARE(form->Executed(), uint64_t(count));
            const Views& expected = before[count];
            if (expected.cells.isEmpty()) continue; // inside a RUN
            QVERIFY2(Seen() == expected,
                     qPrintable("after back to " + QString::number(count) + ":\n  " +
                                Describe(Seen()) + "\n  expected " + Describe(expected)));
        }
        QVERIFY(!form->Controls().StepBackButton1->isEnabled());
        PressKey(form.get(), Qt::Key_F8, Qt::ShiftModifier); // nothing left to undo
        QCOMPARE(Seen(), before[0]);

        // The history goes on from here; a new Compile begins a new one.
        Step();
        QVERIFY(form->Controls().StepBackButton1->isEnabled());
        PressKey(form.get(), Qt::Key_F9, Qt::ControlModifier);
        QVERIFY(!form->Controls().StepBackButton1->isEnabled());
        PressKey(form.get(), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(int(form->MachineState().Regs[0]), 0);
    }

    // A grid edit between runs begins a new history: Step Back stops at the edit.
    void gridEditBeginsANewHistory() {
        Compile(LoopSource);
        Step();
        Step();
        TypeCell(form->Grids().RegGrid1, 2, "40");
        Step(); // DEX I
        QVERIFY(form->Controls().StepBackButton1->isEnabled());
        Click(form->Controls().StepBackButton1);
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("40"));
        QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("6"));
        QCOMPARE(Cell(form->Grids().RegGrid1, 5), QString("3"));
        QVERIFY(!form->Controls().StepBackButton1->isEnabled());
    }

    // Run Back goes to the previous point at which a run with the markers would have
    // stopped, then to the history's start.
    void runBackToTheBreakpoint() {
        Compile(LoopSource);
        form->SetListBox1ItemIndex(4);
        PressKey(form.get(), Qt::Key_F9);
        Run();
        const Views firstStop = Seen();
        Run();
        const Views secondStop = Seen();
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("2"));
        Step();
        Step();
        PressKey(form.get(), Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier);
        WaitForEndRun();
        QCOMPARE(Seen(), secondStop);
        QCOMPARE(form->statusBar()->currentMessage(),
                 QString("Back at the previous breakpoint stop (2 instructions undone)"));
        // Before: "(1 instructions undone)".
        Step();
        form->Runs().RunBack1->trigger();
        WaitForEndRun();
        QCOMPARE(Seen(), secondStop);
        QCOMPARE(form->statusBar()->currentMessage(),
                 QString("Back at the previous breakpoint stop (1 instruction undone)"));
        form->Runs().RunBack1->trigger();
        WaitForEndRun();
        QCOMPARE(Seen(), firstStop);
        form->Runs().RunBack1->trigger();
        WaitForEndRun();
        QCOMPARE(form->statusBar()->currentMessage(),
                 QString("Back at the start of the history (4 instructions undone)"));
        QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("0"));
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("0"));
        QCOMPARE(Counter()->text(), QString("0 executed"));
        QVERIFY(!form->Controls().StepBackButton1->isEnabled());
        // And forward again to the same stop.
        Run();
        QCOMPARE(Seen(), firstStop);
    }

    // Run Back over a long history lands exactly where the run stopped: a breakpoint
    // passed once, at the start, then 60 million instructions (some slices of the
    // search and many checkpoints of the history) up to a halt.
    void runBackOverALongHistoryIsExact() {
        Compile("        ORG\r\n"
                "        LDX R9,INNER-BACK1\r\n"
                "        LDX R8,OUTER-BACK2\r\n"
                "OUTER:  LDX I,6000\r\n"
                "INNER:  INX R2\r\n"
                "        ADX R2\r\n"
                "        SLX R3\r\n"
                "        DEX I\r\n"
                "BACK1:  BNX R9\r\n"
                "        DEX R6\r\n"
                "        CLX A\r\n"
                "        ADX R6\r\n"
                "        STX I\r\n"
                "BACK2:  BNX R8\r\n"
                "        DB 0FFH\r\n");
        form->SetRegister(6, 2000); // outer passes of 30,006 instructions
        const auto& lines = form->ListingLines();
        const auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("LDX R8,OUTER-BACK2") != std::string::npos;
        });
        QVERIFY(at != lines.end());
        form->SetListBox1ItemIndex(static_cast<int32_t>(at - lines.begin()));
        PressKey(form.get(), Qt::Key_F9);
        Run();
        const Views stop = Seen();
        QCOMPARE(stop.counter, QString("2 executed"));
        // The stop message groups the digits as the counter does (before, it wrote
        // "60012001" beside "60,012,003 executed").
        struct Grouping {
            QLocale before;
            Grouping() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
            ~Grouping() { QLocale::setDefault(before); }
        } grouping;
        Run();
        QVERIFY2(form->Executed() > 60'000'000, qPrintable(Counter()->text()));
        QCOMPARE(form->statusBar()->currentMessage(),
                 QString("Halted after %1 instructions")
                     .arg(QLocale().toString(static_cast<qulonglong>(form->Executed() - 2))));
        QVERIFY(Counter()->text().contains(','));
        form->Runs().RunBack1->trigger();
        WaitForEndRun();
        QCOMPARE(Seen(), stop);
        form->Runs().RunBack1->trigger();
        WaitForEndRun();
        QCOMPARE(Counter()->text(), QString("0 executed"));
        Run();
        QCOMPARE(Seen(), stop);
    }

    // Run to Cursor runs until the selected line's instruction is next; the selected
    // line's own instruction, when it is next already, runs first. A line without code
    // starts nothing.
    void runToCursor() {
        Compile(LoopSource);
        form->SetListBox1ItemIndex(5); // BNX R7
        PressKey(form.get(), Qt::Key_F4);
        WaitForEndRun();
        QCOMPARE(NextLine(), 5);
        QCOMPARE(form->ListBox1ItemIndex(), 5);
        QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("8"));
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("1"));
        QCOMPARE(form->statusBar()->currentMessage(),
                 QString("Reached the selected line, BACK, after 4 instructions"));
        PressKey(form.get(), Qt::Key_F4); // one more pass
        WaitForEndRun();
        QCOMPARE(NextLine(), 5);
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("2"));

        ClickLine(7); // the comment
        PressKey(form.get(), Qt::Key_F4);
        QVERIFY(!form->RunActive());
        QCOMPARE(form->statusBar()->currentMessage(),
                 QString("The selected line holds no instruction"));
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("2"));
    }

    // At 5 instructions per second the counter and the grids move one instruction at a
    // time; STOP ends the run within one instruction; the speed is remembered.
    void runAtAChosenSpeed() {
        QAction* five = SpeedAction(5);
        QVERIFY(five != nullptr);
        QCOMPARE(five->text(), QString("5 instructions per second"));
        five->trigger();
        QCOMPARE(form->Speed(), 5);
        QVERIFY(five->isChecked());
        QVERIFY(!SpeedAction(0)->isChecked());

        StartEndlessLoop();
        Click(form->Controls().RunButton1);
        QSet<QString> counter, accumulator;
        const auto sample = [&] {
            counter << Counter()->text();
            accumulator << Cell(form->Grids().RegGrid1, 1);
            return counter.size() >= 4 && accumulator.size() >= 3;
        };
        QTRY_VERIFY_WITH_TIMEOUT(sample(), 20000);
        QVERIFY(form->RunActive());
        // One instruction at a time: the first counts were shown on the way.
        QVERIFY(counter.contains("1 executed") || counter.contains("2 executed"));
        const uint64_t before = CounterValue();
        Click(form->Controls().StopButton1);
        WaitForEndRun();
        QVERIFY2(form->Executed() <= before + 1,
                 qPrintable(QString("%1 before STOP, %2 after").arg(before).arg(form->Executed())));
        QVERIFY(form->Executed() >= before);

        TForm1 next;
        next.RestoreSettings();
        QCOMPARE(next.Speed(), 5);
        for (QAction* a : next.Runs().Speed1->actions())
            QCOMPARE(a->isChecked(), a->data().toInt() == 5);
    }

    // table.s with the default wiring: a key pressed during the run changes the digit
    // on P1 before STOP; between runs a key writes P0 at once.
    void keypadDrivesTheDigitOfTableExample() {
        form->Runs().ShowDevices1->trigger();
        auto* panel = form->findChild<ui::DevicePanel*>();
        QVERIFY(panel != nullptr && panel->isVisible());
        int digit = -1;
        for (size_t i = 0; i < panel->Board().Devices().size(); ++i)
            if (panel->Board().Devices()[i].kind == devices::DeviceKind::SevenSegment &&
                panel->Board().Devices()[i].port == 1)
                digit = int(i);
        QVERIFY(digit >= 0);
        const auto segments = [&] { return panel->Shown()[size_t(digit)].digits[0]; };
        const auto key = [&](const char* name) {
            auto* k = panel->findChild<QPushButton*>(name);
            QVERIFY(k != nullptr);
            QTest::mouseClick(k, Qt::LeftButton);
        };

        const QString path = dir->filePath("table.s");
        QVERIFY(QFile::copy(QString(EXAMPLES_DIR) + "/table.s", path));
        CompileFile(path);
        Click(form->Controls().RunButton1);
        QTRY_COMPARE_WITH_TIMEOUT(int(segments()), 0x3F, 10000); // 0
        key("Key5");
        QTRY_COMPARE_WITH_TIMEOUT(int(segments()), 0x6D, 10000);
        key("KeyA");
        QTRY_COMPARE_WITH_TIMEOUT(int(segments()), 0x77, 10000);
        QVERIFY(form->RunActive());
        Click(form->Controls().StopButton1);
        WaitForEndRun();
        QCOMPARE(int(form->MachineState().Ports[0]), 10);
        QCOMPARE(int(segments()), 0x77);

        key("Key3");
        QCOMPARE(Cell(form->Grids().PortGrid1, 0), QString("3"));
        QCOMPARE(int(form->MachineState().Ports[0]), 3);
        QCOMPARE(int(segments()), 0x77); // the program has not run since
        Click(form->Controls().RunButton1);
        QTRY_COMPARE_WITH_TIMEOUT(int(segments()), 0x4F, 10000);
        Click(form->Controls().StopButton1);
        WaitForEndRun();
    }

    // The switches wired to P0 instead: a switch set during the run of table.s changes
    // the digit before STOP.
    void switchDrivesTheDigitOfTableExample() {
        form->Runs().ShowDevices1->trigger();
        auto* panel = form->findChild<ui::DevicePanel*>();
        QVERIFY(panel != nullptr);
        int digit = -1, switches = -1;
        for (size_t i = 0; i < panel->Board().Devices().size(); ++i) {
            const auto& d = panel->Board().Devices()[i];
            if (d.kind == devices::DeviceKind::SevenSegment && d.port == 1) digit = int(i);
            if (d.kind == devices::DeviceKind::Switches) switches = int(i);
        }
        QVERIFY(digit >= 0 && switches >= 0);
        panel->SetDevicePort(switches, 0);
        const auto segments = [&] { return panel->Shown()[size_t(digit)].digits[0]; };

        const QString path = dir->filePath("table.s");
        QVERIFY(QFile::copy(QString(EXAMPLES_DIR) + "/table.s", path));
        CompileFile(path);
        form->SetPort(0, 0);
        Click(form->Controls().RunButton1);
        QTRY_COMPARE_WITH_TIMEOUT(int(segments()), 0x3F, 10000); // 0
        auto* sw = panel->findChild<QAbstractButton*>("Switch1");
        QVERIFY(sw != nullptr);
        QTest::mouseClick(sw, Qt::LeftButton); // P0 = 2
        QTRY_COMPARE_WITH_TIMEOUT(int(segments()), 0x5B, 10000);
        QVERIFY(form->RunActive());
        Click(form->Controls().StopButton1);
        WaitForEndRun();
        QCOMPARE(int(form->MachineState().Ports[0]), 2);
        panel->RestoreDefaultWiring();
    }
};

BRIMSEL_UI_TEST_MAIN(LiveViewsTest)
#include "LiveViewsTest.moc"
