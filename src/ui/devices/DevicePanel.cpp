/*
 * Keeps a widget card for each device on a board, turns the user's actions on the cards into board
 * changes, and stores the wiring in the settings. A change goes to board_ first; its InputUpdate
 * then passes through Apply, which saves and rebuilds for a wiring change and emits InputChanged
 * for the ports in it. Port values come the other way through ShowPorts, which updates the output
 * devices whose display differs. board_.Devices(), shown_ and cards_ share one index per device,
 * and the controls' handlers capture that index, so a change of wiring has to end in Rebuild.
 */
#include "ui/devices/DevicePanel.h"

#include "ui/app/HexString.h"
#include "ui/display/Accessibility.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/app/Settings.h"
#include "ui/devices/DeviceViews.h"

namespace ui {

using devices::DeviceKind;

namespace {

// The Add device menu lists the kinds in this order; a kind left out here cannot be added from it.
constexpr DeviceKind kKinds[] = {
    DeviceKind::Leds,         DeviceKind::Switches,      DeviceKind::Buttons,
    DeviceKind::SevenSegment, DeviceKind::NumberDisplay, DeviceKind::Keypad,
};

QString PortName(int port) {
    return RegisterName('P', port);
}

QString HexDigit(int value) {
    return HexString(static_cast<uint32_t>(value), 1);
}

// The choices of a kind's option: the text shown and the option's value.
std::vector<std::pair<QString, int>> OptionChoices(DeviceKind kind) {
    std::vector<std::pair<QString, int>> choices;
    switch (kind) {
    case DeviceKind::Buttons:
        for (int n = 1; n <= 16; ++n)
            choices.emplace_back(
                n == 1 ? DevicePanel::tr("1 button") : DevicePanel::tr("%1 buttons").arg(n), n);
        break;
    case DeviceKind::SevenSegment:
        for (int n = 1; n <= 4; ++n)
            choices.emplace_back(
                n == 1 ? DevicePanel::tr("1 digit") : DevicePanel::tr("%1 digits").arg(n), n);
        break;
    case DeviceKind::NumberDisplay:
        choices = {{DevicePanel::tr("hexadecimal"), devices::kHex},
                   {DevicePanel::tr("decimal"), devices::kDecimal}};
        break;
    // The other kinds have no option: the list stays empty and MakeHeader makes no option box.
    default: break;
    }
    return choices;
}

// A row of controls for bits, the highest on the left as the LEDs have it; the caller
// leaves a gap after every fourth bit.
QHBoxLayout* BitRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    return row;
}

// A tool button whose menu opens at a click, with room for the menu's arrow beside its
// text (the style draws the arrow over the text's end otherwise).
class MenuToolButton final : public QToolButton {
  public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override {
        QSize size = QToolButton::sizeHint();
        size.rwidth() += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
        return size;
    }
    // The minimum equals the hint, so a narrow layout cannot squeeze away the room added for the
    // arrow.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

// The kind's name in English, which also names its item in the Add device menu.
const char* DeviceKindSource(DeviceKind kind) {
    // QT_TRANSLATE_NOOP only marks the text for translation and returns it in English. Its context
    // must stay "ui::DevicePanel", because DeviceKindName looks the text up through
    // DevicePanel::tr.
    switch (kind) {
    case DeviceKind::Leds: return QT_TRANSLATE_NOOP("ui::DevicePanel", "LEDs");
    case DeviceKind::Switches: return QT_TRANSLATE_NOOP("ui::DevicePanel", "Switches");
    case DeviceKind::Buttons: return QT_TRANSLATE_NOOP("ui::DevicePanel", "Push buttons");
    case DeviceKind::SevenSegment:
        return QT_TRANSLATE_NOOP("ui::DevicePanel", "Seven-segment display");
    case DeviceKind::NumberDisplay: return QT_TRANSLATE_NOOP("ui::DevicePanel", "Number display");
    case DeviceKind::Keypad: return QT_TRANSLATE_NOOP("ui::DevicePanel", "Keypad");
    }
    return "";
}

QString DeviceKindName(DeviceKind kind) {
    return DevicePanel::tr(DeviceKindSource(kind));
}

// ownBoard_ is declared before board_ and so is built first, which lets board_ refer to it when no
// board is given. Nothing is emitted here, as no one can be connected yet; AnnounceInputs gives
// the starting values.
DevicePanel::DevicePanel(QWidget* parent, devices::DeviceBoard* board)
    : QWidget(parent), ownBoard_(board ? nullptr : std::make_unique<devices::DeviceBoard>()),
      board_(board ? *board : *ownBoard_) {
    setObjectName("DevicePanel");
    const QSettings settings = AppSettings();
    const auto stored = settings.contains(kWiringKey)
                            ? devices::DeviceBoard::FromWiringText(
                                  settings.value(kWiringKey).toString().toStdString())
                            : std::nullopt;
    // Assigned through the reference, so a board passed in by the caller loses what it held and
    // takes this wiring.
    board_ = stored ? *stored : devices::DeviceBoard::DefaultWiring();

    auto* add = new MenuToolButton(this);
    add->setObjectName("AddDevice");
    add->setText(tr("Add device"));
    add->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(add);
    for (DeviceKind kind : kKinds) {
        QAction* action = menu->addAction(DeviceKindName(kind));
        // Made from the English text, so the object name is the same in every language: "Push
        // buttons" gives "AddPushbuttons".
        action->setObjectName("Add" + QString(DeviceKindSource(kind)).remove(' ').remove('-'));
        connect(action, &QAction::triggered, this, [this, kind] { AddDevice(kind); });
    }
    menu->addSeparator();
    QAction* defaults = menu->addAction(tr("Default wiring"));
    defaults->setObjectName("DefaultWiring");
    connect(defaults, &QAction::triggered, this, &DevicePanel::RestoreDefaultWiring);
    add->setMenu(menu);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Tab goes from device to device; the area scrolls to the one with the focus.
    scroll_->setFocusPolicy(Qt::NoFocus);
    NameScrollBars(scroll_, tr("the devices"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    top->addWidget(add);
    top->addStretch();
    layout->addLayout(top);
    layout->addWidget(scroll_, 1);
    // Comes after scroll_ is made, since Rebuild puts the cards into it.
    Rebuild();
}

// Room for the scroll bar is counted even while it is hidden. If the cards need 400 pixels and the
// bar 16, the margins of 4 on each side make it 424, unless the layout's own hint is wider.
QSize DevicePanel::sizeHint() const {
    QSize size = QWidget::sizeHint();
    if (const QWidget* holder = scroll_->widget()) {
        const QMargins margins = layout()->contentsMargins();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
        size.setWidth(std::max(size.width(), holder->minimumSizeHint().width() + bar +
                                                 margins.left() + margins.right()));
    }
    return size;
}

void DevicePanel::ShowPorts(const std::array<uint16_t, 16>& ports) {
    // ports_ starts as all zeros and the constructor has drawn the devices from it, so a first
    // call with zeros rightly does nothing.
    if (ports == ports_) return;
    ports_ = ports;
    for (size_t i = 0; i < board_.Devices().size(); ++i) {
        const devices::Device& d = board_.Devices()[i];
        // Input devices are drawn from their own state by ShowInputs, not from the port values.
        if (devices::IsInput(d.kind)) continue;
        devices::Display now = devices::ShowOn(d, ports_);
        if (now == shown_[i]) continue;
        // Stored before the call, because ShowOutput reads shown_.
        shown_[i] = std::move(now);
        ShowOutput(static_cast<int>(i));
    }
}

void DevicePanel::FollowPorts(const std::array<uint16_t, 16>& ports) {
    // A copy, not a reference: the board changes its devices in place, and the loop needs the old
    // states to compare. It also relies on the devices keeping their number and order.
    const std::vector<devices::Device> before = board_.Devices();
    board_.FollowPorts(ports);
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i].state != board_.Devices()[i].state) ShowInputs(static_cast<int>(i));
    ShowPorts(ports);
}

void DevicePanel::AnnounceInputs() {
    for (const devices::PortValue& pv : board_.InputValues())
        emit InputChanged(pv.port, pv.value);
}

// A new device starts on port 0 with its kind's default option; the user rewires it from its card.
void DevicePanel::AddDevice(DeviceKind kind) {
    Apply(board_.Add(kind, 0, devices::DefaultOption(kind)), true);
}

void DevicePanel::RemoveDevice(int index) {
    Apply(board_.Remove(index), true);
}

void DevicePanel::SetDevicePort(int index, int port) {
    Apply(board_.SetPort(index, port), true);
}

void DevicePanel::SetDeviceOption(int index, int option) {
    Apply(board_.SetOption(index, option), true);
}

void DevicePanel::RestoreDefaultWiring() {
    // Every port with an input device is driven anew; a port left without one keeps
    // its value, as after any other change of wiring.
    board_ = devices::DeviceBoard::DefaultWiring();
    // Assigning a whole board yields no InputUpdate, so one is made by hand; accepted is true so
    // that Apply saves the wiring and emits WiringChanged.
    Apply({true, board_.InputValues()}, true);
}

// The common end of every change made through the controls. With wiring false the cards stay in
// place, which a push button needs: a rebuild at its press would take it away before its release.
void DevicePanel::Apply(const devices::InputUpdate& update, bool wiring) {
    if (wiring) {
        // A refused change still rebuilds, which puts the controls back as they were.
        if (update.accepted) SaveWiring();
        Rebuild();
        if (update.accepted) emit WiringChanged();
    }
    // Last, so that after a change of wiring a slot that calls back into the panel finds cards_
    // and shown_ matching the board.
    for (const devices::PortValue& pv : update.ports)
        emit InputChanged(pv.port, pv.value);
}

void DevicePanel::SaveWiring() const {
    AppSettings().setValue(kWiringKey, QString::fromStdString(board_.WiringText()));
}

void DevicePanel::Rebuild() {
    // The old cards may hold the control whose signal brought us here.
    if (QWidget* old = scroll_->takeWidget()) {
        old->hide();
        old->setParent(nullptr);
        // takeWidget hands the old cards to us, so they must be deleted here, but only once
        // control is back in the event loop: the signal's sender is still running.
        old->deleteLater();
    }
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    cards_.clear();
    // The number of devices may have changed, so every display is worked out again from the last
    // ports. This has to precede the loop, where ShowOutput reads shown_ by index.
    shown_ = board_.Show(ports_);
    for (int i = 0; i < static_cast<int>(board_.Devices().size()); ++i) {
        cards_.push_back(MakeCard(i));
        column->addWidget(cards_.back().frame);
        // Both are called for every kind; each skips the widgets that the card does not have.
        ShowInputs(i);
        ShowOutput(i);
    }
    if (cards_.empty()) {
        auto* none = new QLabel(tr("No devices are wired. Add one with \"Add device\"."));
        none->setWordWrap(true);
        column->addWidget(none);
    }
    column->addStretch(1);
    // Set only once its layout is filled; the scroll area now owns the holder and, through it, all
    // the cards.
    scroll_->setWidget(holder);
    // sizeHint depends on the cards, so the layout around the panel has to ask for it again.
    updateGeometry();
}

// The handlers capture the index and not the device, since a reference into the board's list may
// not outlive a change to it.
QWidget* DevicePanel::MakeHeader(int index) {
    const devices::Device& d = board_.Devices()[static_cast<size_t>(index)];
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);

    auto* port = new QComboBox;
    port->setObjectName("Port");
    port->setToolTip(tr("The port the device is wired to"));
    port->setAccessibleName(tr("Port of the %1").arg(DeviceKindName(d.kind)));
    for (int p = 0; p < 16; ++p)
        port->addItem(PortName(p), p);
    // Item p stands in row p, so the port number serves as the row.
    port->setCurrentIndex(d.port);
    // activated comes only from the user's choice, not from setCurrentIndex above, so building the
    // header changes no wiring.
    connect(port, &QComboBox::activated, this, [this, index, port](int chosen) {
        SetDevicePort(index, port->itemData(chosen).toInt());
    });
    row->addWidget(port);

    if (const auto choices = OptionChoices(d.kind); !choices.empty()) {
        auto* option = new QComboBox;
        option->setObjectName("Option");
        option->setAccessibleName(tr("Option of the %1").arg(DeviceKindName(d.kind)));
        for (const auto& [text, value] : choices) {
            option->addItem(text, value);
            // The row just added is the last one: with three digits stored, the third item matches
            // when count() is 3, and row 2 is selected.
            if (value == d.option) option->setCurrentIndex(option->count() - 1);
        }
        connect(option, &QComboBox::activated, this, [this, index, option](int chosen) {
            SetDeviceOption(index, option->itemData(chosen).toInt());
        });
        row->addWidget(option);
    }
    // More than two digits take in the next port as well: three digits on port 4 also name port 5
    // here.
    if (d.kind == DeviceKind::SevenSegment && d.option > 2)
        row->addWidget(new QLabel(tr("and %1").arg(PortName(d.port + 1))));

    // Beside the device's other controls rather than at the card's far edge: a card
    // wider than the panel (sixteen switches in a narrow dock) would put it out of sight.
    auto* remove = new QToolButton;
    remove->setObjectName("Remove");
    remove->setText(tr("Remove"));
    remove->setToolTip(tr("Take the device off the board"));
    remove->setAccessibleName(tr("Remove the %1").arg(DeviceKindName(d.kind)));
    connect(remove, &QToolButton::clicked, this, [this, index] { RemoveDevice(index); });
    row->addWidget(remove);
    row->addStretch(1);
    return header;
}

// The card holds plain pointers to widgets owned by its frame, and the frame gets its parent when
// Rebuild adds it to the column. Pointers the kind has no use for stay null, which ShowInputs and
// ShowOutput test.
DevicePanel::Card DevicePanel::MakeCard(int index) {
    const devices::Device& d = board_.Devices()[static_cast<size_t>(index)];
    Card card;
    auto* box = new QGroupBox(DeviceKindName(d.kind));
    box->setObjectName("Device" + QString::number(index));
    card.frame = box;
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(4);
    layout->addWidget(MakeHeader(index));

    switch (d.kind) {
    case DeviceKind::Leds:
        card.leds = new LedRow;
        card.leds->setObjectName("Leds");
        card.leds->setAccessibleName(tr("LEDs on %1").arg(PortName(d.port)));
        layout->addWidget(card.leds);
        break;
    case DeviceKind::SevenSegment:
        card.digits = new SegmentDigits(d.option);
        card.digits->setObjectName("Digits");
        card.digits->setAccessibleName(tr("Seven-segment display on %1").arg(PortName(d.port)));
        layout->addWidget(card.digits);
        break;
    case DeviceKind::NumberDisplay:
        card.number = new NumberDisplay;
        card.number->setObjectName("Number");
        card.number->setAccessibleName(tr("Number display on %1").arg(PortName(d.port)));
        layout->addWidget(card.number);
        break;
    case DeviceKind::Switches: {
        auto* row = BitRow();
        // Sized beforehand because the loop runs from bit 15 down while the vector is indexed by
        // bit.
        card.switches.resize(16);
        for (int bit = 15; bit >= 0; --bit) {
            auto* sw = new SwitchButton;
            sw->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            sw->setObjectName("Switch" + QString::number(bit));
            sw->setText(QString::number(bit));
            sw->setCheckable(true);
            sw->setToolTip(tr("Switch %1: sets bit %1 while on").arg(bit));
            connect(sw, &QToolButton::clicked, this, [this, index, bit](bool on) {
                Apply(board_.SetSwitch(index, bit, on), false);
                // Sets the switch to what the board now holds, accepted or not, and renames it for
                // screen readers.
                ShowInputs(index);
            });
            card.switches[static_cast<size_t>(bit)] = sw;
            row->addWidget(sw);
            // Leaves the gaps after bits 12, 8 and 4; bit 0 ends the row and needs none.
            if (bit % 4 == 0 && bit > 0) row->addSpacing(6);
        }
        row->addStretch(1);
        layout->addLayout(row);
        break;
    }
    case DeviceKind::Buttons: {
        auto* row = BitRow();
        // An option of 4 makes buttons 3, 2, 1 and 0. The height of 0 in the size below leaves the
        // height to the style.
        for (int bit = d.option - 1; bit >= 0; --bit) {
            auto* button = new SizedButton(QString::number(bit), {32, 0});
            button->setObjectName("Button" + QString::number(bit));
            button->setToolTip(tr("Sets bit %1 while held down").arg(bit));
            button->setAccessibleName(tr("Push button %1").arg(bit));
            connect(button, &QPushButton::pressed, this,
                    [this, index, bit] { Apply(board_.SetButton(index, bit, true), false); });
            connect(button, &QPushButton::released, this,
                    [this, index, bit] { Apply(board_.SetButton(index, bit, false), false); });
            row->addWidget(button);
            if (bit % 4 == 0 && bit > 0) row->addSpacing(6);
        }
        row->addStretch(1);
        layout->addLayout(row);
        break;
    }
    case DeviceKind::Keypad: {
        auto* row = new QHBoxLayout;
        // While one of its keys has the focus (click one, or Tab to it), the keys 0 to 9
        // and A to F of the keyboard press the keypad's keys.
        auto* pad = new QWidget;
        pad->setObjectName("Keys");
        auto* grid = new QGridLayout(pad);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(3);
        for (int key = 0; key < 16; ++key) {
            auto* button = new SizedButton(HexDigit(key), {36, 30});
            button->setObjectName("Key" + HexDigit(key));
            button->setAccessibleName(tr("Key %1").arg(HexDigit(key)));
            // Only the press matters: the state keeps the last key, so there is no handler for the
            // release.
            connect(button, &QPushButton::pressed, this, [this, index, key] {
                Apply(board_.PressKey(index, key), false);
                ShowInputs(index);
            });
            // The shortcut is bound to this pad and its children, so with two keypads a typed key
            // goes to the one that has the focus.
            auto* typed = new QShortcut(QKeySequence(HexDigit(key)), pad, nullptr, nullptr,
                                        Qt::WidgetWithChildrenShortcut);
            connect(typed, &QShortcut::activated, button, [button] {
                button->setFocus();
                // Emits pressed just as the mouse does, so a typed key takes the same path through
                // PressKey.
                button->animateClick();
            });
            // Four keys to a row, 0 at the top left: key 9 goes to row 2, column 1, counted from
            // 0.
            grid->addWidget(button, key / 4, key % 4);
        }
        row->addWidget(pad, 0, Qt::AlignTop);
        row->addStretch(1);
        layout->addLayout(row);
        // Below the keys: beside them it was cut off at the dock's edge.
        card.key = new QLabel;
        card.key->setObjectName("LastKey");
        layout->addWidget(card.key);
        break;
    }
    }
    return card;
}

void DevicePanel::ShowInputs(int index) {
    const devices::Device& d = board_.Devices()[static_cast<size_t>(index)];
    Card& card = cards_[static_cast<size_t>(index)];
    for (size_t bit = 0; bit < card.switches.size(); ++bit) {
        // One bit of the state per switch: a state of 5 has switches 0 and 2 on.
        const bool on = (d.state >> bit) & 1u;
        QToolButton* sw = card.switches[bit];
        // setChecked does not emit clicked, so this does not lead back into SetSwitch.
        sw->setChecked(on);
        const QString name = on ? tr("Switch %1 on").arg(bit) : tr("Switch %1 off").arg(bit);
        // When one switch flips, the other names are the same and are not set again, which spares
        // screen readers needless name changes.
        if (sw->accessibleName() != name) sw->setAccessibleName(name);
    }
    // For a keypad the state is the number of the last key, so 11 is shown as B.
    if (card.key != nullptr) card.key->setText(tr("Last key: %1").arg(HexDigit(d.state)));
}

// Draws what shown_ already holds, so the caller must update that entry first. Input devices have
// none of these widgets, and for them nothing happens.
void DevicePanel::ShowOutput(int index) {
    const devices::Display& shown = shown_[static_cast<size_t>(index)];
    Card& card = cards_[static_cast<size_t>(index)];
    if (card.leds != nullptr) card.leds->SetLit(shown.leds);
    if (card.digits != nullptr) card.digits->SetSegments(shown.digits);
    if (card.number != nullptr) card.number->SetText(shown.text);
}

} // namespace ui
