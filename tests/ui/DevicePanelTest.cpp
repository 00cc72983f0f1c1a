// The device panel: the input devices worked with the mouse announce the new values of
// their ports, the output devices follow ShowPorts, and the wiring made with the
// panel's controls is remembered.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyle>
#include <QToolButton>

#include "OnScreen.h"
#include "UiTestSupport.h"
#include "ui/app/Settings.h"
#include "ui/devices/DevicePanel.h"
#include "ui/devices/DeviceViews.h"
#include "ui/display/Palette.h"

using namespace uitest;
using devices::DeviceKind;

namespace {

const char* const kDefaultWiring =
    "keypad:P0;digits:P1:1;leds:P2;switches:P3;buttons:P4:4;number:P5:hex";

template <class W> W* Part(ui::DevicePanel& panel, int device, const QString& name) {
    auto* card = panel.findChild<QGroupBox*>("Device" + QString::number(device));
    if (card == nullptr) return nullptr;
    return card->findChild<W*>(name);
}

// The signals' arguments as (port, value) pairs.
QList<QPair<int, int>> Inputs(const QSignalSpy& spy) {
    QList<QPair<int, int>> seen;
    for (const auto& args : spy)
        seen.append({args.at(0).toInt(), args.at(1).toInt()});
    return seen;
}

using Seen = QList<QPair<int, int>>;

// Chooses a combo box entry from its open list, as a user does.
void Choose(QComboBox* combo, int row) {
    QVERIFY(combo != nullptr);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    const QModelIndex item = list->model()->index(row, 0);
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
}

} // namespace

class DevicePanelTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { ui::AppSettings().remove("devices"); }

    void startsWithTheDefaultWiring() {
        ui::DevicePanel panel;
        QCOMPARE(QString::fromStdString(panel.Board().WiringText()), kDefaultWiring);
        ui::AppSettings().setValue("devices/wiring", "leds:P2;lamp:P3");
        ui::DevicePanel unreadable;
        QCOMPARE(QString::fromStdString(unreadable.Board().WiringText()), kDefaultWiring);
    }

    void switchesToggleTheirBits() {
        ui::DevicePanel panel;
        QSignalSpy spy(&panel, &ui::DevicePanel::InputChanged);
        auto* sw5 = Part<QToolButton>(panel, 3, "Switch5");
        auto* sw0 = Part<QToolButton>(panel, 3, "Switch0");
        QVERIFY(sw5 && sw0);
        QTest::mouseClick(sw5, Qt::LeftButton);
        QTest::mouseClick(sw0, Qt::LeftButton);
        QTest::mouseClick(sw5, Qt::LeftButton);
        QCOMPARE(Inputs(spy), (Seen{{3, 0x20}, {3, 0x21}, {3, 0x01}}));
        QVERIFY(sw0->isChecked());
        QVERIFY(!sw5->isChecked());
    }

    void buttonsHoldTheirBitWhilePressed() {
        ui::DevicePanel panel;
        QSignalSpy spy(&panel, &ui::DevicePanel::InputChanged);
        auto* b2 = Part<QPushButton>(panel, 4, "Button2");
        QVERIFY(b2 != nullptr);
        QTest::mousePress(b2, Qt::LeftButton);
        QCOMPARE(Inputs(spy), (Seen{{4, 4}}));
        QCOMPARE(panel.Board().InputValue(4), 4);
        QTest::mouseRelease(b2, Qt::LeftButton);
        QCOMPARE(Inputs(spy), (Seen{{4, 4}, {4, 0}}));
        QVERIFY(Part<QPushButton>(panel, 4, "Button4") == nullptr); // four buttons, 0 to 3
    }

    void keypadWritesTheKeysValue() {
        ui::DevicePanel panel;
        QSignalSpy spy(&panel, &ui::DevicePanel::InputChanged);
        QTest::mouseClick(Part<QPushButton>(panel, 0, "KeyA"), Qt::LeftButton);
        QTest::mouseClick(Part<QPushButton>(panel, 0, "Key3"), Qt::LeftButton);
        QCOMPARE(Inputs(spy), (Seen{{0, 10}, {0, 3}}));
        QCOMPARE(Part<QLabel>(panel, 0, "LastKey")->text(), "Last key: 3");

        // From the keyboard while a key of the pad has the focus; elsewhere a typed
        // digit is no key press.
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.activateWindow();
        Part<QPushButton>(panel, 0, "Key3")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F);
        QTRY_COMPARE(Part<QLabel>(panel, 0, "LastKey")->text(), "Last key: F");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
        QTRY_COMPARE(Part<QLabel>(panel, 0, "LastKey")->text(), "Last key: 7");
        QCOMPARE(Inputs(spy), (Seen{{0, 10}, {0, 3}, {0, 15}, {0, 7}}));
        Part<QComboBox>(panel, 0, "Port")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_9);
        QCOMPARE(Part<QLabel>(panel, 0, "LastKey")->text(), "Last key: 7");
    }

    void outputDevicesShowThePorts() {
        ui::DevicePanel panel;
        auto* leds = Part<ui::LedRow>(panel, 2, "Leds");
        auto* digits = Part<ui::SegmentDigits>(panel, 1, "Digits");
        auto* number = Part<ui::NumberDisplay>(panel, 5, "Number");
        QVERIFY(leds && digits && number);
        QCOMPARE(number->Text(), "0000");

        std::array<uint16_t, 16> ports{};
        ports[1] = 0x804F; // the digit 3; the high byte belongs to no digit
        ports[2] = 0x8001;
        ports[5] = 0xBEEF;
        panel.ShowPorts(ports);
        QCOMPARE(leds->Lit(), 0x8001);
        QCOMPARE(digits->Segments()[0], 0x4F);
        QCOMPARE(number->Text(), "BEEF");
        QCOMPARE(panel.Shown()[2].leds, 0x8001);

        // Two digits: the high byte becomes the left digit.
        Choose(Part<QComboBox>(panel, 1, "Option"), 1);
        digits = Part<ui::SegmentDigits>(panel, 1, "Digits");
        QCOMPARE(digits->Count(), 2);
        QCOMPARE(digits->Segments()[1], 0x80);
        ports[1] = 0x067F;
        panel.ShowPorts(ports);
        QCOMPARE(digits->Segments()[0], 0x7F);
        QCOMPARE(digits->Segments()[1], 0x06);

        // Decimal.
        Choose(Part<QComboBox>(panel, 5, "Option"), 1);
        QCOMPARE(Part<ui::NumberDisplay>(panel, 5, "Number")->Text(), "48879");
    }

    // In a narrow dock nothing of the panel's texts is cut off: "Last key" stands below
    // the keys (beside them, the dock's edge cut it), and "Add device" has room for its
    // text and its menu's arrow (which the style drew over the text's end).
    void panelTextsHaveTheirRoom() {
        ui::DevicePanel panel;
        panel.resize(200, 600);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto* keys = Part<QWidget>(panel, 0, "Keys");
        auto* lastKey = Part<QLabel>(panel, 0, "LastKey");
        QVERIFY(lastKey->mapTo(&panel, QPoint(0, 0)).y() >=
                keys->mapTo(&panel, QPoint(0, keys->height())).y());
        auto* add = panel.findChild<QToolButton*>("AddDevice");
        const int arrow = add->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, add);
        QVERIFY(add->width() >= add->fontMetrics().horizontalAdvance(add->text()) + arrow);
    }

    void wiringIsMadeWithTheControlsAndRemembered() {
        ui::DevicePanel panel;
        QSignalSpy inputs(&panel, &ui::DevicePanel::InputChanged);
        QSignalSpy wiring(&panel, &ui::DevicePanel::WiringChanged);

        auto* add = panel.findChild<QToolButton*>("AddDevice");
        QVERIFY(add != nullptr);
        auto* addLeds = add->menu()->findChild<QAction*>("AddLEDs");
        QVERIFY(addLeds != nullptr);
        addLeds->trigger();
        QCOMPARE(panel.Board().Devices().size(), 7u);
        Choose(Part<QComboBox>(panel, 6, "Port"), 7);
        QCOMPARE(panel.Board().Devices()[6].port, 7);

        // Switch 1 on, then the switches move from P3 to P4, where the buttons are:
        // P4 now reads the switch; P3 has no input device left and is not driven.
        QTest::mouseClick(Part<QToolButton>(panel, 3, "Switch1"), Qt::LeftButton);
        Choose(Part<QComboBox>(panel, 3, "Port"), 4);
        QCOMPARE(Inputs(inputs), (Seen{{3, 2}, {4, 2}}));
        QVERIFY(Part<QToolButton>(panel, 3, "Switch1")->isChecked());

        // The keypad goes.
        QTest::mouseClick(Part<QToolButton>(panel, 0, "Remove"), Qt::LeftButton);
        QCOMPARE(panel.Board().Devices().size(), 6u);
        QCOMPARE(wiring.count(), 4);

        const QString stored = ui::AppSettings().value("devices/wiring").toString();
        QCOMPARE(stored, "digits:P1:1;leds:P2;switches:P4;buttons:P4:4;number:P5:hex;leds:P7");
        ui::DevicePanel next;
        QCOMPARE(QString::fromStdString(next.Board().WiringText()), stored);

        // A four-digit display needs the port after its own: PF is refused, and the
        // port list shows the port it had.
        Choose(Part<QComboBox>(panel, 0, "Option"), 3);
        Choose(Part<QComboBox>(panel, 0, "Port"), 15);
        QCOMPARE(panel.Board().Devices()[0].port, 1);
        QCOMPARE(Part<QComboBox>(panel, 0, "Port")->currentIndex(), 1);

        panel.findChild<QAction*>("DefaultWiring")->trigger();
        QCOMPARE(QString::fromStdString(panel.Board().WiringText()), kDefaultWiring);
    }

    // During a run only the LEDs and digits that changed are drawn again; after many
    // such updates the screen shows what a fresh paint of the panel shows.
    void updatesRedrawWhatChanged() {
        ui::DevicePanel panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.SetDeviceOption(1, 2); // two digits: each byte of P1 drives one
        panel.resize(480, panel.findChild<QScrollArea*>()->widget()->sizeHint().height() + 50);
        QTest::qWait(20);
        std::array<uint16_t, 16> ports{};
        for (const uint16_t n : {0x0001, 0x0002, 0x8003, 0x00F0, 0x7F0F, 0x8000, 0xFFFF, 0x0000,
                                 0x1234, 0x1235, 0x4336}) {
            ports[1] = ports[2] = ports[5] = n;
            panel.ShowPorts(ports);
            QApplication::processEvents();
        }
        QCOMPARE(Part<ui::LedRow>(panel, 2, "Leds")->Lit(), 0x4336);
        QCOMPARE(OnScreen(&panel), PaintedAfresh(&panel));
    }

    // A change of theme while the panel is shown: the switches, on and off, and the
    // ground around the LEDs and the digits take the new palette's colours, and go back
    // with it; the faces of the displays stay dark in both.
    // Before: the switches, under a style sheet, kept the palette they were made with and
    // stayed light in a dark theme.
    void coloursFollowThePalette() {
        ui::DevicePanel panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.resize(480, panel.findChild<QScrollArea*>()->widget()->sizeHint().height() + 50);
        QTest::mouseClick(Part<QToolButton>(panel, 3, "Switch2"), Qt::LeftButton);
        const QPalette light = QApplication::palette();
        const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
        for (const QPalette& palette : {DarkPalette(), light}) {
            QApplication::setPalette(palette);
            QApplication::processEvents(); // it reaches the windows through the event loop
            const bool dark = ui::IsDark(palette);
            const QImage picture = panel.grab().toImage();
            const auto pixel = [&](QWidget* w, QPoint at) {
                return picture.pixelColor(w->mapTo(&panel, at));
            };
            // The group boxes shade the window's colour a little.
            const auto nearWindow = [&](const QColor& c) {
                const QColor w = palette.color(QPalette::Window);
                return std::abs(c.red() - w.red()) < 16 && std::abs(c.green() - w.green()) < 16 &&
                       std::abs(c.blue() - w.blue()) < 16;
            };
            for (const char* name : {"Switch2", "Switch3"}) { // on, off
                auto* sw = Part<QToolButton>(panel, 3, name);
                const QColor face = pixel(sw, {4, sw->height() / 2});
                QVERIFY2((face.lightness() < 128) == dark,
                         qPrintable(QString("%1 %2 in the %3 palette")
                                        .arg(name, face.name(), dark ? "dark" : "light")));
            }
            auto* leds = Part<ui::LedRow>(panel, 2, "Leds");
            const QRect led0 = ui::LedRow::LedRect(0);
            QVERIFY(nearWindow(pixel(leds, {led0.left() - 3, led0.center().y()})));
            auto* digits = Part<ui::SegmentDigits>(panel, 1, "Digits");
            QVERIFY(nearWindow(pixel(digits, {0, 0})));
            QVERIFY(pixel(digits, digits->DigitRect(0).topLeft()).lightness() < 64);
            auto* number = Part<ui::NumberDisplay>(panel, 5, "Number");
            QVERIFY(pixel(number, {number->width() / 2, 2}).lightness() < 64);
        }
    }

    // The picture of the help page: the default wiring while the seven-segment table
    // runs, with a key pressed and some switches on.
    void screenshot() {
        ui::DevicePanel panel;
        panel.resize(480, 400);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::mouseClick(Part<QPushButton>(panel, 0, "Key3"), Qt::LeftButton);
        for (const char* sw : {"Switch0", "Switch2", "Switch7"})
            QTest::mouseClick(Part<QToolButton>(panel, 3, sw), Qt::LeftButton);
        std::array<uint16_t, 16> ports{};
        ports[0] = 3;
        ports[1] = 0x4F;
        ports[2] = 0x00A5;
        ports[3] = 0x0085;
        ports[5] = 0x0088;
        panel.ShowPorts(ports);
        // Tall enough to show every device without scrolling.
        auto* scroll = panel.findChild<QScrollArea*>();
        panel.resize(480, scroll->widget()->sizeHint().height() + 50);
        QTest::qWait(50);
        QDir out(SCREENSHOT_DIR);
        QVERIFY(out.mkpath("."));
        SaveScreenshot(&panel, out, "device-panel.png");
    }
};

BRIMSEL_UI_TEST_MAIN(DevicePanelTest)
#include "DevicePanelTest.moc"
