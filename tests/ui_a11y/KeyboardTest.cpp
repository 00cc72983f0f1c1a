// The workbench with the keyboard alone, and what a screen reader is told: a whole task
// by keys (open, compile, breakpoint, run, keypad, step back, save), F6 through the
// panes, the device panel's keys, and the accessible names of the views.

#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include "EchoProgram.h"
#include "UiTestSupport.h"
#include "devices/Devices.h"
#include "qtmodel/BreakpointTable.h"
#include "ui/Unit1.h"
#include "ui/devices/DeviceAccessibles.h"
#include "ui/devices/DevicePanel.h"
#include "ui/devices/DeviceViews.h"
#include "ui/display/Accessibility.h"
#include "ui/docks/BreakpointsDock.h"
#include "ui/docks/InspectDocks.h"
#include "ui/docks/TestsDock.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/MemoryView.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/SimulatorControls.h"
#include "ui/simulator/StateGrids.h"

using namespace uitest;

namespace {

QString NameOf(QObject* o) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QString CellName(QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data(Qt::AccessibleTextRole).toString();
}

// Picks item from a menu opened by the keyboard: Down until it is the active item, Enter.
void ChooseFromOpenMenu(QAction* item) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY2(menu != nullptr, "no menu is open");
    for (int i = 0; i < menu->actions().size() && menu->activeAction() != item; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), item);
    QTest::keyClick(menu, Qt::Key_Return);
    // The closed menu hands the activation back to its window, as a window manager does.
    QWidget* window = menu->parentWidget()->window();
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// A closed popup hands the activation back to its window, as a window manager does; the
// offscreen platform under load sometimes leaves the closed popup the active window.
void GiveBackActivation(QWidget* window) {
    if (QApplication::activePopupWidget() == nullptr && QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
}

// Opens a popup menu with press, records its items' captions (without "&") and picks
// choice with the arrows and Enter, or closes the menu with Escape when choice is empty.
QStringList MenuOpenedBy(const std::function<void()>& press, const QString& choice = {}) {
    QStringList offered;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) return;
        poll.stop();
        QAction* wanted = nullptr;
        for (QAction* a : menu->actions()) {
            offered << a->text().remove('&');
            if (!choice.isEmpty() && a->text().remove('&') == choice) wanted = a;
        }
        if (wanted == nullptr) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        for (int i = 0; i < menu->actions().size() && menu->activeAction() != wanted; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPointer<QWidget> focus = QApplication::focusWidget();
    poll.start();
    press();
    (void)QTest::qWaitFor(
        [&] { return !offered.isEmpty() && QApplication::activePopupWidget() == nullptr; }, 2000);
    if (focus != nullptr) GiveBackActivation(focus->window());
    return offered;
}

// The Menu key as the window system delivers it: a menu event from the keyboard to the
// widget with the focus, at its current item.
void PressMenuKey() {
    // After a popup closes the focus comes back to the window when it is active again,
    // which under load can take a moment.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() != nullptr, 2000);
    QWidget* focus = QApplication::focusWidget();
    const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent e(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at));
    QApplication::sendEvent(focus, &e);
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ui::TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;

    QDockWidget* Dock(const char* name) { return form->findChild<QDockWidget*>(name); }
    // What the announcer of the status bar last said (the AT-SPI walk hears it spoken).
    QString Said() {
        auto* announcer = form->statusBar()->findChild<ui::Announcer*>();
        return announcer != nullptr ? NameOf(announcer) : "(no announcer)";
    }
    // Writes a source file into the test's folder and opens it with Ctrl+O.
    QString OpenSource(const char* name, const QByteArray& text) {
        const QString path = dir->filePath(name);
        WriteBytes(path, text);
        OpenThroughMenu(form.get(), path);
        return path;
    }
    void WaitForEndRun() { QTRY_VERIFY_WITH_TIMEOUT(!form->RunActive(), 10000); }
    // Presses F6 until the focus is inside pane; false when a whole round never got there.
    bool F6To(QWidget* pane) {
        GiveBackActivation(form.get());
        for (int i = 0; i < 10; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus != nullptr && (focus == pane || pane->isAncestorOf(focus))) return true;
            PressKey(form.get(), Qt::Key_F6);
        }
        return false;
    }

  private slots:
    void init() { OpenWindow(form, dir); }
    void cleanup() { CloseWindow(form, dir); }

    // Open, edit, compile, breakpoint, run, keypad, step back and save, by keys only.
    void WholeTaskByKeyboard() {
        const QString path = dir->filePath("inputs.s");
        QVERIFY(QFile::copy(EXAMPLES_DIR "/inputs.s", path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        OpenThroughMenu(form.get(), path);
        QVERIFY(F6To(form->Memo1));
        PressKey(form.get(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "; typed by keys");
        PressKey(form.get(), Qt::Key_Return);

        PressKey(form.get(), Qt::Key_F9, Qt::ControlModifier);
        QTRY_VERIFY(form->ListBox1->isVisible());
        // The breakpoint goes on "WRX P5", reached by arrows from the listing's top.
        const std::vector<std::string> lines = form->ListingLines();
        int target = -1;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find("WRX P5") != std::string::npos) target = static_cast<int>(i);
        QVERIFY(target > 0);
        QVERIFY(F6To(form->ListBox1));
        QTest::keyClick(form->ListBox1, Qt::Key_Home);
        for (int i = 0; i < target; ++i)
            QTest::keyClick(form->ListBox1, Qt::Key_Down);
        PressKey(form.get(), Qt::Key_F9);
        QCOMPARE(form->ListingLines()[static_cast<size_t>(target)][0], '>');
        QVERIFY(form->ListBox1->model()
                    ->index(target, 0)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .startsWith("breakpoint: "));

        PressKey(form.get(), Qt::Key_F5);
        WaitForEndRun();
        QVERIFY2(Said().startsWith("Breakpoint reached"), qPrintable(Said()));
        // The arrow's line says so in words.
        const int next = static_cast<ui::ListingModel*>(form->ListBox1->model())->NextLine();
        QVERIFY(next >= 0);
        const QString arrow =
            form->ListBox1->model()->index(next, 0).data(Qt::AccessibleTextRole).toString();
        QVERIFY2(arrow.contains("next instruction: "), qPrintable(arrow));

        // View > Devices from the menu bar, then F6 to the panel and Tab to the keypad.
        PressKey(form.get(), Qt::Key_V, Qt::AltModifier);
        ChooseFromOpenMenu(form->Runs().ShowDevices1);
        QTRY_VERIFY(Dock("DevicesDock")->isVisible());
        QVERIFY(F6To(Dock("DevicesDock")));
        QWidget* key = nullptr;
        for (int i = 0; i < 80 && key == nullptr; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus != nullptr && focus->objectName().startsWith("Key"))
                key = focus;
            else
                PressKey(form.get(), Qt::Key_Tab);
        }
        QVERIFY2(key != nullptr, "Tab never reached the keypad");
        PressKey(form.get(), Qt::Key_A);
        QTRY_COMPARE(CellName(form->Grids().PortGrid1, 0, 1), QString("P0 10"));

        // The next round of the loop adds the key: A = 10 at the breakpoint.
        PressKey(form.get(), Qt::Key_F5);
        WaitForEndRun();
        QCOMPARE(CellName(form->Grids().RegGrid1, 1, 1), QString("R1 10"));
        const QString before = CellName(form->Grids().RegGrid1, 0, 1);
        PressKey(form.get(), Qt::Key_F8, Qt::ShiftModifier);
        WaitForEndRun();
        QVERIFY(CellName(form->Grids().RegGrid1, 0, 1) != before);

        // Back to the editor (Ctrl+E), a line more, and save.
        PressKey(form.get(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(F6To(form->Memo1));
        PressKey(form.get(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "; saved by keys");
        PressKey(form.get(), Qt::Key_Return);
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(ReadBytes(path).startsWith("; saved by keys\r\n; typed by keys\r\n"),
                 ReadBytes(path).left(40).constData());
    }

    // F6 goes through the visible panes in the order of the layout and the docks,
    // Shift+F6 back; the pane with the focus, and only that one, shows its ring, and a
    // grid takes the focus on a value, not on a register's name.
    void F6CyclesThePanes() {
        form->Runs().ShowMemory1->trigger();
        QTRY_VERIFY(Dock("MemoryDock")->isVisible());
        form->Memo1->setFocus();
        const std::vector<QWidget*> order = {form->Grids().RegGrid1, form->Grids().PortGrid1,
                                             Dock("MemoryDock"), form->Memo1};
        const auto ringShown = [](QWidget* pane) {
            auto* ring = pane->findChild<QWidget*>("FocusRing", Qt::FindDirectChildrenOnly);
            return ring != nullptr && ring->isVisible();
        };
        for (QWidget* pane : order) {
            PressKey(form.get(), Qt::Key_F6);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus == pane || pane->isAncestorOf(focus),
                     qPrintable("F6 went to " + (focus ? focus->objectName() : "nothing")));
            QVERIFY(ringShown(focus));
            if (focus == form->Grids().RegGrid1)
                QCOMPARE(form->Grids().RegGrid1->currentIndex().column(), 1);
        }
        QVERIFY(!ringShown(form->Grids().RegGrid1));
        PressKey(form.get(), Qt::Key_F6, Qt::ShiftModifier);
        QVERIFY(Dock("MemoryDock")->isAncestorOf(QApplication::focusWidget()));
        // From a floating dock, a window of its own, F6 goes on as well.
        Dock("MemoryDock")->setFloating(true);
        Dock("MemoryDock")->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Dock("MemoryDock")));
        Dock("MemoryDock")->widget()->setFocus();
        PressKey(Dock("MemoryDock"), Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), form->Memo1);
    }

    // Space toggles a switch; a push button is down while Space is held, and a held
    // key's repeats press it no further.
    void SpaceWorksTheInputDevices() {
        ui::DevicePanel panel;
        std::vector<std::pair<int, uint16_t>> inputs;
        connect(&panel, &ui::DevicePanel::InputChanged, this,
                [&](int port, uint16_t value) { inputs.emplace_back(port, value); });
        panel.show();
        auto* sw = panel.findChild<QToolButton*>("Switch2");
        auto* button = panel.findChild<QPushButton*>("Button1");
        QVERIFY(sw && button);
        QCOMPARE(sw->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        QTest::keyClick(sw, Qt::Key_Space);
        QVERIFY(sw->isChecked());
        QCOMPARE(NameOf(sw), QString("Switch 2 on"));
        QCOMPARE(inputs.back(), (std::pair<int, uint16_t>(3, 4)));

        inputs.clear();
        QTest::keyPress(button, Qt::Key_Space);
        QCOMPARE(inputs, (std::vector<std::pair<int, uint16_t>>{{4, 2}}));
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
        QApplication::sendEvent(button, &repeat);
        QCOMPARE(inputs.size(), size_t(1));
        QTest::keyRelease(button, Qt::Key_Space);
        QCOMPARE(inputs.back(), (std::pair<int, uint16_t>(4, 0)));
    }

    // Tab follows the layout: the listing, the mode button that is down (the two are
    // one choice, the arrows move between them), the grids (passed through, not cell
    // by cell); Shift+Tab goes back the same way.
    void TabFollowsTheLayout() {
        OpenSource("t.s", "        ORG\r\n        LDX N,1\r\n");
        PressKey(form.get(), Qt::Key_F9, Qt::ControlModifier);
        QTRY_VERIFY(form->ListBox1->isVisible());
        form->ListBox1->setFocus();
        const std::vector<QWidget*> order = {form->Controls().CompileButton1,
                                             form->Grids().RegGrid1, form->Grids().PortGrid1};
        for (QWidget* next : order) {
            PressKey(form.get(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        for (auto back = order.rbegin() + 1; back != order.rend(); ++back) {
            PressKey(form.get(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), *back);
        }
    }

    // Before: a screen reader's Toggle on a mode button or a switch changed what the
    // button showed and nothing else (no Compile, no input on the port).
    void ScreenReaderToggleIsAClick() {
        const auto toggle = [](QWidget* button) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(iface->role(), QAccessible::CheckBox);
            QVERIFY(iface->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::toggleAction()));
            iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        };
        OpenSource("s.s", "        ORG\r\n        LDX N,1\r\n");
        toggle(form->Controls().CompileButton1);
        QTRY_VERIFY(form->ListBox1->isVisible());
        QCOMPARE(NameOf(form->Controls().CompileButton1), QString("Simulation"));

        ui::DevicePanel panel;
        std::vector<std::pair<int, uint16_t>> inputs;
        connect(&panel, &ui::DevicePanel::InputChanged, this,
                [&](int port, uint16_t value) { inputs.emplace_back(port, value); });
        toggle(panel.findChild<QToolButton*>("Switch0"));
        QTRY_COMPARE(inputs, (std::vector<std::pair<int, uint16_t>>{{3, 1}}));
    }

    // Before: a screen reader's press on Compile for an untitled text did not return
    // while the Save As dialog it opened was open (the reader's call timed out), and so
    // for every button and menu item whose command opens a modal dialog.
    void ScreenReaderActionReturnsBeforeItsDialog() {
        auto* dock = form->findChild<QDockWidget*>("BreakpointsDock");
        QVERIFY(dock != nullptr);
        form->Inspect().ShowBreakpoints1->trigger();
        const struct {
            QObject* control;
            QString action;
            const char* dialog;
        } cases[] = {
            {form->Controls().CompileButton1, QAccessibleActionInterface::toggleAction(),
             "SaveDialog1"},
            {form->Menus().SaveAs1, QAccessibleActionInterface::pressAction(), "SaveDialog1"},
            {dock->findChild<QPushButton*>("AddWatch1"), QAccessibleActionInterface::pressAction(),
             "WatchDialog1"},
        };
        form->Memo1->setPlainText("        ORG\n"); // untitled
        for (const auto& c : cases) {
            QVERIFY(c.control != nullptr);
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.control);
            QVERIFY(iface != nullptr && iface->actionInterface() != nullptr);
            QVERIFY2(iface->actionInterface()->actionNames().contains(c.action),
                     qPrintable(iface->actionInterface()->actionNames().join(", ")));
            bool acting = true;
            QStringList answeredWhileActing;
            DialogAnswers answers;
            answers.Then([&](QWidget* w) {
                if (acting) answeredWhileActing << w->objectName();
                QTest::keyClick(w, Qt::Key_Escape);
            });
            iface->actionInterface()->doAction(c.action);
            acting = false;
            QTRY_COMPARE(answers.Pending(), 0);
            QCOMPARE(answers.Seen, QStringList{c.dialog});
            QVERIFY2(answeredWhileActing.isEmpty(), c.dialog);
        }
    }

    // A painted device with the focus draws a frame once the keyboard moves the focus:
    // its picture differs from the one without the focus.
    void PaintedDevicesShowTheFocus() {
        ui::DevicePanel panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        QTest::keyClick(&panel, Qt::Key_Tab);
        for (const char* name : {"Leds", "Digits", "Number", "Switch3"}) {
            auto* w = panel.findChild<QWidget*>(name);
            QVERIFY2(w != nullptr, name);
            QCOMPARE(w->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
            panel.setFocus();
            const QImage without = w->grab().toImage();
            w->setFocus(Qt::TabFocusReason);
            QVERIFY2(w->grab().toImage() != without, name);
        }
    }

    // Before: a failed test case opened only by a double-click, and the listing's popup
    // and the grids' number formats only by the mouse.
    void KeyboardOpensWhatTheMouseOpens() {
        WriteBytes(dir->filePath("echo.tests.toml"), testsupport::kEchoTests);
        OpenSource("echo.s", testsupport::kEcho);
        PressKey(form.get(), Qt::Key_T, Qt::ControlModifier); // compiles and runs the cases
        auto* tests = form->findChild<ui::TestsDock*>();
        QTRY_COMPARE(form->statusBar()->currentMessage(), QString("Tests: 1 of 2 passed"));
        QVERIFY(F6To(tests->View()));
        tests->View()->setCurrentIndex(tests->Cases().index(1, 0));
        PressKey(form.get(), Qt::Key_Return);
        QCOMPARE(int(form->MachineState().Regs[0]), 3); // after the wrong write
        QCOMPARE(form->Grids().PortGrid1->model()->index(1, 1).data().toString(), QString("6"));

        // The listing's popup: Shift+F10 toggles the selected line's breakpoint, the
        // Menu key offers the condition too.
        QVERIFY(F6To(form->ListBox1));
        const int line = form->ListBox1ItemIndex();
        QVERIFY(line >= 0);
        QVERIFY(!form->ListingLines()[static_cast<size_t>(line)].starts_with('>'));
        const QStringList offered = MenuOpenedBy(
            [&] { PressKey(form.get(), Qt::Key_F10, Qt::ShiftModifier); }, "Toggle Brekpoint");
        QVERIFY2(form->ListingLines()[static_cast<size_t>(line)].starts_with('>'),
                 qPrintable(offered.join(", ")));
        QVERIFY(MenuOpenedBy(PressMenuKey).contains("Breakpoint Condition..."));

        // The grids' formats, by either key.
        QVERIFY(F6To(form->Grids().RegGrid1));
        MenuOpenedBy([&] { PressKey(form.get(), Qt::Key_F10, Qt::ShiftModifier); }, "Binary");
        QCOMPARE(form->findChild<ui::StateGrids*>()->Format(0), ui::NumberFormat::Binary);
        QVERIFY(F6To(form->Grids().PortGrid1));
        MenuOpenedBy(PressMenuKey, "Hexadecimal ($)");
        QCOMPARE(form->findChild<ui::StateGrids*>()->Format(1), ui::NumberFormat::Hex);
    }

    // Each LED and digit reads as what it shows; the register cell as "R3 1234".
    void NamesSayWhatIsShown() {
        ui::LedRow leds;
        leds.SetLit(0x8001);
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(&leds);
        QCOMPARE(row->childCount(), 16);
        QCOMPARE(row->child(0)->text(QAccessible::Name), QString("LED 15 on"));
        QCOMPARE(row->child(1)->text(QAccessible::Name), QString("LED 14 off"));
        QCOMPARE(row->child(15)->text(QAccessible::Name), QString("LED 0 on"));
        QCOMPARE(row->indexOfChild(row->child(3)), 3);

        ui::SegmentDigits digits(2);
        digits.SetSegments({devices::kHexDigitSegments[5], 0x49, 0, 0});
        QAccessibleInterface* pair = QAccessible::queryAccessibleInterface(&digits);
        QCOMPARE(pair->child(0)->text(QAccessible::Name), QString("Digit 1: segments a, d, g"));
        QCOMPARE(pair->child(1)->text(QAccessible::Name), QString("Digit 0: 5"));

        const struct {
            uint8_t segments;
            const char* said;
        } cases[] = {
            {0x00, "blank"}, {0x80, "point"},      {0x3F, "0"}, {0x3F | 0x80, "0 and point"},
            {0x71, "F"},     {0x01, "segments a"},
        };
        for (const auto& c : cases)
            QCOMPARE(ui::DigitSpoken(c.segments), QString(c.said));

        OpenSource("r3.s", "        ORG\r\n        LDX N,1234\r\n");
        PressKey(form.get(), Qt::Key_F9, Qt::ControlModifier);
        PressKey(form.get(), Qt::Key_F8);
        WaitForEndRun();
        QCOMPARE(CellName(form->Grids().RegGrid1, 3, 1), QString("R3 1234"));
        QCOMPARE(form->Grids().RegGrid1->model()->index(3, 1).data(Qt::AccessibleDescriptionRole),
                 QVariant("alias N, changed by the last run"));
        // In the grid's own format.
        static_cast<ui::StateTable*>(form->Grids().RegGrid1->model())
            ->SetFormat(ui::NumberFormat::Hex);
        QCOMPARE(CellName(form->Grids().RegGrid1, 3, 1), QString("R3 $04D2"));

        // The memory view: a byte with its address, a disassembly row as a whole, marks
        // in words.
        ui::Memory memory;
        memory.fill(0xFF);
        const uint8_t program[] = {0x10, 0x03, 0x04, 0xD2}; // ORG; LDX R3,04D2H
        std::copy(std::begin(program), std::end(program), memory.begin());
        ui::MemoryView view;
        view.SetMemory(&memory);
        view.SetProgramSize(4);
        view.SetNextAddress(1);
        QCOMPARE(view.Bytes().index(0, 3).data(Qt::AccessibleTextRole).toString(),
                 QString("next instruction: address 002: 04"));
        QCOMPARE(view.Bytes().index(0, 5).data(Qt::AccessibleTextRole).toString(),
                 QString("erased: address 004: FF"));
        view.Disassembly().SetStart(1);
        QCOMPARE(
            view.Disassembly().index(0, 2).data(Qt::AccessibleTextRole).toString(),
            QString("next instruction: address 001, bytes 03 04 D2: ") +
                view.Disassembly().index(0, ui::DisassemblyModel::kTextColumn).data().toString());
    }

    // Before: combo boxes were named by their choice ("R1", "P0"), the Breakpoints
    // dock's check boxes had no name, the grids' headers read "1", "2" and "1".."16",
    // and the condition dialog's error was neither tied to its field nor said on Enter.
    void EveryControlSaysWhatItIsFor() {
        ui::WatchDialog watch(form.get());
        QCOMPARE(NameOf(watch.PlaceBox()), QString("Register or port"));
        QCOMPARE(QAccessible::queryAccessibleInterface(watch.PlaceBox())->text(QAccessible::Value),
                 QString("R1"));
        QCOMPARE(NameOf(watch.KindBox()), QString("Stop when"));
        ui::DevicePanel panel;
        const QList<QComboBox*> ports = panel.findChildren<QComboBox*>("Port");
        QVERIFY(!ports.isEmpty());
        for (QComboBox* port : ports)
            QVERIFY2(NameOf(port).startsWith("Port of the "), qPrintable(NameOf(port)));

        QAbstractItemModel* registers = form->Grids().RegGrid1->model();
        QCOMPARE(registers->headerData(1, Qt::Horizontal, Qt::DisplayRole), QVariant("Value"));
        QCOMPARE(registers->headerData(0, Qt::Horizontal, Qt::DisplayRole), QVariant("Register"));
        QCOMPARE(registers->headerData(10, Qt::Vertical, Qt::DisplayRole), QVariant("RA"));
        QCOMPARE(form->Grids().PortGrid1->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole),
                 QVariant("Port"));

        OpenSource("b.s", "        ORG\r\nLOOP:   INX R3\r\n        DB 0F0H\r\n");
        PressKey(form.get(), Qt::Key_F9, Qt::ControlModifier);
        QVERIFY(F6To(form->ListBox1));
        form->SetListBox1ItemIndex(1);
        PressKey(form.get(), Qt::Key_F9);
        auto* dock = form->findChild<ui::BreakpointsDock*>();
        const QModelIndex on = dock->Table().index(0, 0);
        QVERIFY2(on.data(Qt::AccessibleTextRole).toString().startsWith("breakpoint LOOP"),
                 qPrintable(on.data(Qt::AccessibleTextRole).toString()));
        QVERIFY(on.data(Qt::AccessibleTextRole).toString().endsWith(" on"));

        ui::ConditionDialog condition(form.get(), "LOOP", nullptr);
        condition.show();
        QVERIFY(QTest::qWaitForWindowActive(&condition));
        QTest::keyClicks(condition.ConditionEdit(), "R3 =");
        const QString why = condition.findChild<QLabel*>("StopPointError1")->text();
        QVERIFY(!why.isEmpty());
        QCOMPARE(condition.ConditionEdit()->accessibleDescription(), why);
        QTest::keyClick(condition.ConditionEdit(), Qt::Key_Return);
        auto* said = condition.findChild<ui::Announcer*>();
        QVERIFY2(said != nullptr, "Enter said nothing");
        QCOMPARE(said->Said(), why);
        QVERIFY(condition.isVisible());
        QTest::keyClicks(condition.ConditionEdit(), " 5");
        QCOMPARE(condition.ConditionEdit()->accessibleDescription(), QString());
    }

    // Before: the disassembly exposed all of its 4096 rows, 20,465 objects, also while
    // the Memory dock was closed, and a screen reader's walk took 11-22 s.
    void LargeViewsExposeTheRowsInView() {
        ui::Memory memory;
        memory.fill(0xFF);
        ui::MemoryView view;
        view.SetMemory(&memory);
        QTableView* table = view.DisassemblyView();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(table);
        QVERIFY(iface != nullptr && iface->tableInterface() != nullptr);
        QCOMPARE(iface->childCount(), 0); // hidden
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        table->scrollTo(table->model()->index(1000, 0), QAbstractItemView::PositionAtTop);
        const int columns = ui::DisassemblyModel::kColumns;
        const int first = table->rowAt(0);
        const int shown = table->rowAt(table->viewport()->height() - 1) - first + 1;
        QVERIFY(first >= 990 && shown > 3);
        QCOMPARE(iface->childCount(), shown * columns);
        for (const int i : {0, columns + 1, shown * columns - 1}) {
            QAccessibleInterface* cell = iface->child(i);
            QVERIFY(cell != nullptr && cell->tableCellInterface() != nullptr);
            QCOMPARE(cell->tableCellInterface()->rowIndex(), first + i / columns);
            QCOMPARE(cell->tableCellInterface()->columnIndex(), i % columns);
            QCOMPARE(iface->indexOfChild(cell), i);
            QCOMPARE(cell->text(QAccessible::Name), table->model()
                                                        ->index(first + i / columns, i % columns)
                                                        .data(Qt::AccessibleTextRole)
                                                        .toString());
        }
        // Every row is still reached by row and column, and a row out of view is no child.
        QCOMPARE(iface->tableInterface()->rowCount(), 4096);
        QAccessibleInterface* last = iface->tableInterface()->cellAt(4095, 0);
        QVERIFY(last != nullptr && !last->text(QAccessible::Name).isEmpty());
        QCOMPARE(iface->indexOfChild(last), -1);
        view.hide();
        QCOMPARE(iface->childCount(), 0);
    }

    // A search that finds nothing and a Compile error are spoken, not only shown.
    void FailuresAreAnnounced() {
        QCOMPARE(Said(), QString());
        OpenSource("wrong.s", "        LDX R1\r\n");
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Ok));
        PressKey(form.get(), Qt::Key_F9, Qt::ControlModifier);
        QCOMPARE(answers.Pending(), 0);
        QVERIFY2(Said().startsWith("wrong.s line 1: "), qPrintable(Said()));
        QCOMPARE(Said(), form->statusBar()->currentMessage());

        PressKey(form.get(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(QApplication::activeWindow() != form.get());
        QTest::keyClicks(QApplication::focusWidget(), "nowhere");
        PressKey(form.get(), Qt::Key_Return);
        QTRY_COMPARE(Said(), QString("\"nowhere\" not found"));
    }
};

BRIMSEL_UI_TEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
