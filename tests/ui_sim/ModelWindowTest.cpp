// The main window over its model: what the user types stays, a failed or partial state
// never shows, and the views show what the model holds (whole line numbers, line 0's
// breakpoint, the arrow inside a DB row), driven as a user drives the window.

#include <QtTest>

#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableView>
#include <QToolButton>

#include <memory>
#include <string>

#include "SimWindowDriver.h"
#include "UiTestSupport.h"
#include "link/EmulatedBoard.h"
#include "link/Link.h"
#include "ui/Unit1.h"
#include "ui/app/Settings.h"
#include "ui/devices/DevicePanel.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/MemoryView.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/SimulatorControls.h"
#include "ui/simulator/StateGrids.h"
#include "workbench/Model.h"

using namespace uitest;
using ui::TForm1;

class ModelWindowTest : public SimWindowDriver {
    Q_OBJECT

  private:
    int NextLine() const {
        return static_cast<ui::ListingModel*>(form->ListBox1->model())->NextLine();
    }
    uint64_t CounterValue() const {
        QString digits = form->statusBar()->findChild<QLabel*>("CounterLabel")->text();
        digits = digits.section(' ', 0, 0).remove(QRegularExpression("[^0-9]"));
        return digits.toULongLong();
    }
    ui::MemoryView* Memory() const { return form->findChild<ui::MemoryView*>(); }
    int MemoryMark(int address) const {
        // Column 0 holds the row's address.
        return Memory()->Bytes().index(address / 16, address % 16 + 1).data(ui::MarkRole).toInt();
    }
    QAction* SpeedItem(int perSecond) const {
        for (QAction* a : form->Runs().Speed1->actions())
            if (a->data().toInt() == perSecond) return a;
        return nullptr;
    }

    ui::DevicePanel* Panel() const { return form->findChild<ui::DevicePanel*>(); }
    template <class W> W* PanelPart(int device, const QString& name) const {
        auto* card = Panel()->findChild<QGroupBox*>("Device" + QString::number(device));
        return card ? card->findChild<W*>(name) : nullptr;
    }

  private slots:
    void initTestCase() { ui::AppSettings().remove("devices"); } // the default wiring
    void init() { OpenWindow(form, dir); }
    void cleanup() { CloseWindow(form, dir); }

    // Before: a value typed between steps was undone by BACK (R3 back to 0, R0 from 3
    // to 2); the edit must end what BACK can undo, and the value stays.
    void aTypedValueEndsWhatBackCanUndo() {
        CompileFile(QString(EXAMPLES_DIR) + "/table.s");
        Step();
        Step();
        Step();
        QVERIFY(form->Controls().StepBackButton1->isEnabled());
        TypeCell(form->Grids().RegGrid1, 3, "77");
        QVERIFY(!form->Controls().StepBackButton1->isEnabled());
        QCOMPARE(Cell(form->Grids().RegGrid1, 3), QString("77"));
        QCOMPARE(int(form->MachineState().Regs[0]), 3);
        // One step later BACK goes back to the edit, not behind it.
        Step();
        Click(form->Controls().StepBackButton1);
        QCOMPARE(int(form->MachineState().Regs[3]), 77);
        QCOMPARE(int(form->MachineState().Regs[0]), 3);
        QVERIFY(!form->Controls().StepBackButton1->isEnabled());
    }

    // Before: the memory view left out the breakpoint of listing line 0, which stops
    // runs all the same.
    void lineZerosBreakpointShowsInTheMemoryView() {
        Compile(LoopSource);
        form->Runs().ShowMemory1->trigger();
        form->SetListBox1ItemIndex(0);
        PressKey(form.get(), Qt::Key_F9);
        QVERIFY(Line(0).startsWith('>'));
        QVERIFY(MemoryMark(0) & ui::kMarkBreakpoint);
        // A line's breakpoint covers the addresses whose map entry is its line: the
        // value bytes of an LDX too, which a run takes as line 0.
        QVERIFY(MemoryMark(2) & ui::kMarkBreakpoint);
        QVERIFY(!(MemoryMark(8) & ui::kMarkBreakpoint));
        PressKey(form.get(), Qt::Key_F9);
        QVERIFY(!(MemoryMark(0) & ui::kMarkBreakpoint));
    }

    // Before: the line map kept 16 bits of the line: with a 70,003-line listing the
    // marker on line 70001 set no breakpoint and the arrow pointed at line 4465.
    void listingsBeyond65535LinesKeepWholeLineNumbers() {
        std::string source = "        ORG\r\n";
        for (int i = 0; i < 70000; ++i)
            source += ";\r\n";
        source += "        INX R2\r\n";  // line 70001, address 1
        source += "        DB 0F0H\r\n"; // line 70002, address 2: a halt
        const QString path = dir->filePath("long.s");
        WriteBytes(path, QByteArray::fromStdString(source));
        CompileFile(path);
        QCOMPARE(form->ListBox1ItemIndex(), 70001);
        QCOMPARE(NextLine(), 70001);
        PressKey(form.get(), Qt::Key_F9);
        QVERIFY(Line(70001).startsWith('>'));
        Run();
        // One instruction is one (before: "after 1 instructions").
        QCOMPARE(form->statusBar()->currentMessage(),
                 QString("Breakpoint reached after 1 instruction: breakpoint after 001 INX R2"));
        QCOMPARE(NextLine(), 70002);
        QCOMPARE(form->ListBox1ItemIndex(), 70002);
        // Run to Cursor finds line 70002's address (the breakpoint taken away first).
        form->Runs().Reset1->trigger();
        form->SetListBox1ItemIndex(70001);
        PressKey(form.get(), Qt::Key_F9);
        QVERIFY(Line(70001).startsWith(' '));
        form->SetListBox1ItemIndex(70002);
        PressKey(form.get(), Qt::Key_F4);
        WaitForEndRun();
        QCOMPARE(form->statusBar()->currentMessage(),
                 QString("Reached the selected line, 002, after 1 instruction"));
        QCOMPARE(int(form->MachineState().Regs[2]), 2);
    }

    // Before: inside a DB row the line map has 0, so the arrow stood on line 0.
    void theArrowStandsOnTheDbRowThatHoldsTheNextInstruction() {
        Compile("        ORG\r\n"
                "        LDX A,TAB\r\n"
                "        STX P\r\n" // on to A + 1: the second byte of the DB row
                "TAB:    DB 0F0H,81H,82H\r\n");
        Step();
        Step();
        QCOMPARE(int(form->MachineState().Regs[0]), 5);
        QCOMPARE(NextLine(), 3);
        Step(); // INX A from inside the row
        QCOMPARE(NextLine(), 3);
        QCOMPARE(int(form->MachineState().Regs[1]), 6);
    }

    // Before: "FF" typed into a cell shown in hexadecimal read as 0, "1010" into a binary
    // one as one thousand and ten.
    void aCellReadsItsOwnFormat_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        const int hex = int(ui::NumberFormat::Hex), bin = int(ui::NumberFormat::Binary);
        QTest::newRow("hex digits") << hex << "FF" << 255;
        QTest::newRow("hex lower case") << hex << "7fff" << 0x7FFF;
        QTest::newRow("hex with $") << hex << "$10" << 16;
        QTest::newRow("hex, signed decimal") << hex << "-1" << 65535;
        QTest::newRow("hex, decimal with +") << hex << "+10" << 10;
        QTest::newRow("hex, no number") << hex << "XY" << 0;
        QTest::newRow("binary digits") << bin << "1010" << 10;
        QTest::newRow("binary as shown") << bin << "0000 0000 1111 0000" << 0xF0;
        QTest::newRow("binary, $") << bin << "$8001" << 0x8001;
        QTest::newRow("binary, 2 is no digit") << bin << "102" << 102;
        QTest::newRow("decimal stays decimal") << int(ui::NumberFormat::Decimal) << "1010" << 1010;
    }
    void aCellReadsItsOwnFormat() {
        QFETCH(int, format);
        QFETCH(QString, typed);
        QFETCH(int, value);
        Compile(CopySource);
        form->findChild<ui::StateGrids*>()->SetFormat(0, ui::NumberFormat(format));
        TypeCell(form->Grids().RegGrid1, 3, typed);
        QCOMPARE(int(form->MachineState().Regs[3]), value);
        Run();
        QCOMPARE(int(form->MachineState().Ports[5]), value);
    }

    // The window keeps its width when Simulation mode comes and when a grid shows binary
    // numbers, the Devices dock beside (before, it widened itself each time).
    void theWindowKeepsItsWidth() {
        form->resize(900, 600);
        form->Runs().ShowDevices1->trigger();
        QTRY_VERIFY(form->findChild<QDockWidget*>("DevicesDock")->isVisible());
        QCoreApplication::processEvents();
        const int width = form->width();
        Compile(LoopSource);
        QCoreApplication::processEvents();
        QCOMPARE(form->width(), width);
        for (const int grid : {0, 1})
            form->findChild<ui::StateGrids*>()->SetFormat(grid, ui::NumberFormat::Binary);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(form->width(), width);
    }

    // Before: View > Devices at the default size crushed the listing to about 140 pixels.
    void aDockLeavesTheListingReadable() {
        form->resize(900, 600);
        Compile(LoopSource);
        form->Runs().ShowDevices1->trigger();
        form->Runs().ShowMemory1->trigger();
        QTRY_VERIFY(form->findChild<QDockWidget*>("DevicesDock")->isVisible());
        QCoreApplication::processEvents();
        const int column = QFontMetrics(form->ListBox1->font()).horizontalAdvance('0');
        QVERIFY2(form->ListBox1->width() >= 44 * column,
                 qPrintable(QString("listing %1 pixels").arg(form->ListBox1->width())));
        for (QTableView* grid : {form->Grids().RegGrid1, form->Grids().PortGrid1})
            QVERIFY(grid->visibleRegion().boundingRect().width() >= grid->width() - 1);
    }

    // Before: after a palette change the grids' label column stayed light.
    void theGridsFollowAPaletteChange() {
        const QPalette dark = DarkPalette();
        form->setPalette(dark);
        QCoreApplication::processEvents();
        for (QTableView* grid : {form->Grids().RegGrid1, form->Grids().PortGrid1}) {
            const QModelIndex label = grid->model()->index(4, 0);
            QCOMPARE(label.data(Qt::BackgroundRole).value<QBrush>().color(),
                     dark.color(QPalette::Button));
            QCOMPARE(label.data(Qt::ForegroundRole).value<QBrush>().color(),
                     dark.color(QPalette::ButtonText));
        }
    }

    // Before: "Ln, Col" stayed in simulation mode, and "Running..." went for good once a
    // menu had shown its items' texts in the status bar.
    void theStatusBarFollowsTheMode() {
        QLabel* caret = form->statusBar()->findChild<QLabel*>("CaretLabel");
        QVERIFY(caret->isVisible());
        Compile(EndlessSource);
        QVERIFY(!caret->isVisible());
        TypeCell(form->Grids().RegGrid1, 5, "1");
        TypeCell(form->Grids().RegGrid1, 7, "-2");
        Click(form->Controls().RunButton1);
        QCOMPARE(form->statusBar()->currentMessage(), QString("Running..."));
        QStatusTipEvent tip{QString()}; // what a menu item under the pointer sends
        QCoreApplication::sendEvent(form.get(), &tip);
        QVERIFY(form->statusBar()->currentMessage().isEmpty());
        QTRY_COMPARE(form->statusBar()->currentMessage(), QString("Running..."));
        Click(form->Controls().StopButton1);
        WaitForEndRun();
        Click(form->Controls().EditButton1);
        QVERIFY(caret->isVisible());
    }

    // Before: a new speed during a paced run was marked in the menu but ignored.
    void aNewSpeedTakesEffectDuringTheRun() {
        Compile(EndlessSource);
        TypeCell(form->Grids().RegGrid1, 5, "1");
        TypeCell(form->Grids().RegGrid1, 7, "-2");
        SpeedItem(1)->trigger();
        Click(form->Controls().RunButton1);
        QTRY_VERIFY(CounterValue() >= 1);
        SpeedItem(0)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(CounterValue() > 100000, 5000);
        Click(form->Controls().StopButton1);
        WaitForEndRun();
    }

    // Run Back goes on off the window's thread: the window stays live, nothing else
    // starts meanwhile, and its end shows as before.
    void runBackLeavesTheWindowLive() {
        Compile(EndlessSource);
        TypeCell(form->Grids().RegGrid1, 5, "1");
        TypeCell(form->Grids().RegGrid1, 7, "-2");
        Click(form->Controls().RunButton1);
        QTRY_VERIFY_WITH_TIMEOUT(CounterValue() > 1000000, 10000);
        Click(form->Controls().StopButton1);
        WaitForEndRun();
        form->Runs().RunBack1->trigger();
        QVERIFY(form->RunActive());
        QVERIFY(form->Controls().StopButton1->isEnabled());
        QVERIFY(!form->Controls().RunButton1->isEnabled() &&
                !form->Controls().StepButton1->isEnabled());
        QVERIFY(!form->Controls().StepBackButton1->isEnabled() &&
                !form->Controls().CompileButton1->isEnabled());
        WaitForEndRun();
        QVERIFY(form->statusBar()->currentMessage().startsWith("Back at the start of the history"));
        QCOMPARE(CounterValue(), 0u);
        QCOMPARE(Cell(form->Grids().RegGrid1, 1), QString("0"));
    }

    // Before: after BACK a switch still showed on (and the keypad its key) while the
    // port read 0, and the next run read 0 until a device was touched.
    void afterBackThePanelShowsWhatTheMachineHolds() {
        Compile(EndlessSource);
        form->Runs().ShowDevices1->trigger();
        Step();
        QTest::mouseClick(PanelPart<QToolButton>(3, "Switch0"), Qt::LeftButton);
        QTest::mouseClick(PanelPart<QPushButton>(0, "Key5"), Qt::LeftButton);
        QCOMPARE(int(form->MachineState().Ports[3]), 1);
        QCOMPARE(int(form->MachineState().Ports[0]), 5);
        Step();
        Click(form->Controls().StepBackButton1); // to the inputs, which came after the first step
        QVERIFY(PanelPart<QToolButton>(3, "Switch0")->isChecked());
        Click(form->Controls().StepBackButton1); // before them
        QCOMPARE(int(form->MachineState().Ports[3]), 0);
        QVERIFY(!PanelPart<QToolButton>(3, "Switch0")->isChecked());
        QCOMPARE(PanelPart<QLabel>(0, "LastKey")->text(), QString("Last key: 0"));
        QCOMPARE(int(Panel()->Board().InputValue(3)), 0);
        // Reset All too.
        QTest::mouseClick(PanelPart<QToolButton>(3, "Switch1"), Qt::LeftButton);
        form->Runs().ResetAll1->trigger();
        QVERIFY(!PanelPart<QToolButton>(3, "Switch1")->isChecked());
    }

    // Before: the emulated board read 0 from a port whose switch the panel showed on, until
    // the switch was touched again (after an upload, for one).
    void aBoardWhoseCpuStartsReadsThePanel() {
        hwlink::EmulatedBoard board;
        workbench::Model model;
        model.SetEmulatedBoard(&board);
        form = std::make_unique<TForm1>(nullptr, &model);
        // The window goes before the model and the board, also when a check fails.
        struct CloseFirst {
            std::unique_ptr<TForm1>& window;
            ~CloseFirst() {
                if (!window) return;
                window->Memo().SetModified(false);
                window.reset();
            }
        } closeFirst{form};
        form->show();
        form->Runs().ShowDevices1->trigger();
        QTest::mouseClick(PanelPart<QPushButton>(0, "Key5"), Qt::LeftButton);
        QTest::mouseClick(PanelPart<QToolButton>(3, "Switch2"), Qt::LeftButton);
        QCOMPARE(int(form->MachineState().Ports[0]), 5); // the simulator took them
        // CLX A at 1, STX P at 2: endless from R0 = 0.
        hwlink::Link link([&board](const std::string&) { return hwlink::OpenBoardPort(board); });
        QVERIFY(link.OpenPort("board"));
        link.WriteFlashByte(1, 0x11);
        link.WriteFlashByte(2, 0x50);
        link.SendByte(hwlink::cmdResetPC);
        link.SendByte(hwlink::cmdStartCPU);
        QVERIFY(board.CpuRunning());
        QTRY_COMPARE(int(board.Snapshot().cpu.Ports[0]), 5);
        QTRY_COMPARE(int(board.Snapshot().cpu.Ports[3]), 4);
        // A key pressed now goes to the board, not the simulator.
        QTest::mouseClick(PanelPart<QPushButton>(0, "Key9"), Qt::LeftButton);
        QTRY_COMPARE(int(board.Snapshot().cpu.Ports[0]), 9);
        QCOMPARE(int(form->MachineState().Ports[0]), 5);
        // Stopped, the board leaves the panel to the simulator, which it shows again.
        link.SendByte(hwlink::cmdStopCPU);
        QTRY_COMPARE(PanelPart<QLabel>(0, "LastKey")->text(), QString("Last key: 5"));
        link.ClosePort();
    }
};

QTEST_MAIN(ModelWindowTest)
#include "ModelWindowTest.moc"
