// The workbench with the keyboard alone, and what a screen reader is told: a whole task
// by keys (open, compile, breakpoint, run, keypad, step back, save), F6 through the
// panes, the device panel's keys, and the accessible names of the views.

#include <QAccessible>
#include <QDockWidget>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include "UiTestSupport.h"
#include "devices/Devices.h"
#include "ui/Accessibility.h"
#include "ui/DevicePanel.h"
#include "ui/DeviceViews.h"
#include "ui/ListingModel.h"
#include "ui/MemoAdapter.h"
#include "ui/MemoryView.h"
#include "ui/SourceEditor.h"
#include "ui/StateGrids.h"
#include "ui/Unit1.h"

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
        ChooseFromOpenMenu(form->ShowDevices1);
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
        QTRY_COMPARE(CellName(form->PortGrid1, 0, 1), QString("P0 10"));

        // The next round of the loop adds the key: A = 10 at the breakpoint.
        PressKey(form.get(), Qt::Key_F5);
        WaitForEndRun();
        QCOMPARE(CellName(form->RegGrid1, 1, 1), QString("R1 10"));
        const QString before = CellName(form->RegGrid1, 0, 1);
        PressKey(form.get(), Qt::Key_F8, Qt::ShiftModifier);
        WaitForEndRun();
        QVERIFY(CellName(form->RegGrid1, 0, 1) != before);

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
        form->ShowMemory1->trigger();
        QTRY_VERIFY(Dock("MemoryDock")->isVisible());
        form->Memo1->setFocus();
        const std::vector<QWidget*> order = {form->RegGrid1, form->PortGrid1, Dock("MemoryDock"),
                                             form->Memo1};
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
            if (focus == form->RegGrid1) QCOMPARE(form->RegGrid1->currentIndex().column(), 1);
        }
        QVERIFY(!ringShown(form->RegGrid1));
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
        const std::vector<QWidget*> order = {form->CompileButton1, form->RegGrid1, form->PortGrid1};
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
        toggle(form->CompileButton1);
        QTRY_VERIFY(form->ListBox1->isVisible());
        QCOMPARE(NameOf(form->CompileButton1), QString("Simulation"));

        ui::DevicePanel panel;
        std::vector<std::pair<int, uint16_t>> inputs;
        connect(&panel, &ui::DevicePanel::InputChanged, this,
                [&](int port, uint16_t value) { inputs.emplace_back(port, value); });
        toggle(panel.findChild<QToolButton*>("Switch0"));
        QCOMPARE(inputs, (std::vector<std::pair<int, uint16_t>>{{3, 1}}));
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
        QCOMPARE(CellName(form->RegGrid1, 3, 1), QString("R3 1234"));
        QCOMPARE(form->RegGrid1->model()->index(3, 1).data(Qt::AccessibleDescriptionRole),
                 QVariant("alias N, changed by the last run"));
        // In the grid's own format.
        static_cast<ui::StateTable*>(form->RegGrid1->model())->SetFormat(ui::NumberFormat::Hex);
        QCOMPARE(CellName(form->RegGrid1, 3, 1), QString("R3 $04D2"));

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
