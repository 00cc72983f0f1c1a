/*
 * The panel of direct commands to the board: ports, accumulator, program counter, CPU control and
 * single flash bytes. A button's slot reads its boxes, then passes a small function to
 * BoardAction, which opens a session on the link, runs the function and reports a fault in a
 * message box. Slots that read from the board change their box only when there was no fault and a
 * value came back. The flash address box is the one source of the address: the arrows and the
 * "next" buttons write to it, and its change signal empties the data box and moves the arrows
 * along.
 */
#include "ui/connection/BoardActions.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "asm/Operands.h"
#include "link/Link.h"
#include "machine/Machine.h"
#include "ui/app/CoreTexts.h"
#include "ui/app/HexString.h"
#include "ui/app/MessageBoxes.h"
#include "ui/connection/ConnectionWidgets.h"
#include "ui/connection/TUpDown.h"

namespace ui {

namespace {

// The number a box holds, read the one way every number is read; 0 when it is none.
int32_t BoxValue(const QString& text) {
    return assembler::IntOrDefault(text.toLatin1().toStdString(), 0);
}

// The same 16 bits read two ways: 0xFFFF is "-1" when signed and "65535" when not.
QString PortValueText(uint16_t value, bool isSigned) {
    return isSigned ? QString::number(static_cast<int16_t>(value)) : QString::number(value);
}

} // namespace

BoardActions::BoardActions(hwlink::Link& link, QWidget* parent)
    : QGroupBox(tr("Actions"), parent), link_(link) {
    setObjectName(QStringLiteral("GroupBox1"));
    QWidget* g = this;
    PortList1 = new QComboBox(g);
    PortList1->setObjectName(QStringLiteral("PortList1"));
    PortList1->setEditable(true);
    // Typed text is never added to the list, which therefore stays at sixteen entries whose index
    // is the port number.
    PortList1->setInsertPolicy(QComboBox::NoInsert);
    // Names run from "P0" to "PF"; index 10 is "PA".
    for (int p = 0; p < 16; ++p)
        PortList1->addItem(RegisterName('P', p));
    PortList1->setMaxVisibleItems(16);
    auto* WritePort1 = Button(g, "WritePort1", tr("Write"));
    auto* ReadPort1 = Button(g, "ReadPort1", tr("Read"));
    PortEdit1 = Edit(g, "PortEdit1", QStringLiteral("0"), 6, 7);
    SignP1 = new QCheckBox(tr("Signed"), g);
    SignP1->setObjectName(QStringLiteral("SignP1"));
    auto* Label1 = Label(g, "Label1", QStringLiteral("A"));
    auto* ReadA1 = Button(g, "ReadA1", tr("Read"));
    AccuEdit1 = Edit(g, "AccuEdit1", QStringLiteral("0"), 0, 7);
    // Read-only, since A can only be read from the board here; the same holds for the program
    // counter below, which has a reset but no write.
    AccuEdit1->setReadOnly(true);
    auto* Label2 = Label(g, "Label2", QStringLiteral("PC"));
    auto* ReadPC1 = Button(g, "ReadPC1", tr("Read"));
    PcEdit1 = Edit(g, "PcEdit1", QStringLiteral("0"), 0, 7);
    PcEdit1->setReadOnly(true);
    auto* Label5 = Label(g, "Label5", tr("(hex)"));
    auto* ResetPC1 = Button(g, "ResetPC1", tr("Reset PC"));
    auto* StopCPU1 = Button(g, "StopCPU1", tr("Stop CPU"));
    auto* StartCPU1 = Button(g, "StartCPU1", tr("Start CPU"));
    auto* StepCPU1 = Button(g, "StepCPU1", tr("Step CPU"));
    auto* ResetAll1 = Button(g, "ResetAll1", tr("Reset modules, RD, RE, RF"));
    auto* Label3 = Label(g, "Label3", tr("Flash Addr (hex)"));
    FlashAdrEdit1 = Edit(g, "FlashAdrEdit1", QStringLiteral("0"), 3, 4);
    UpDown1 = new TUpDown(g);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->SetRange(0, machine::kMemorySize - 1);
    UpDown1->SetPosition(0);
    UpDown1->setFixedHeight(FlashAdrEdit1->sizeHint().height());
    auto* Label4 = Label(g, "Label4", tr("Flash Data (hex)"));
    FlashDataEdit1 = Edit(g, "FlashDataEdit1", QString(), 2, 3);
    auto* WriteFlash1 = Button(g, "WriteFlash1", tr("Write"));
    auto* WriteFlash2 = Button(g, "WriteFlash2", tr("WrNext"));
    auto* ReadFlash1 = Button(g, "ReadFlash1", tr("Read"));
    auto* ReadFlash2 = Button(g, "ReadFlash2", tr("RdNext"));
    WriteFlash1->setProperty("Tag", 0);
    WriteFlash2->setProperty("Tag", 1);
    ReadFlash1->setProperty("Tag", 0);
    ReadFlash2->setProperty("Tag", 1);
    auto* Button3 = Button(g, "Button3", tr("Enable Write"));
    auto* EraseFlash1 = Button(g, "EraseFlash1", tr("Erase Flash"));
    // The names a screen reader says for the boxes: what each is for; a box's choice
    // is its value.
    PortList1->setAccessibleName(tr("Board port"));
    PortEdit1->setAccessibleName(tr("Port value"));
    AccuEdit1->setAccessibleName(tr("Accumulator A"));
    PcEdit1->setAccessibleName(tr("Program counter, hexadecimal"));
    FlashAdrEdit1->setAccessibleName(tr("Flash address, hexadecimal"));
    FlashDataEdit1->setAccessibleName(tr("Flash data, hexadecimal"));
    // The buttons whose caption alone does not say what they act on.
    WritePort1->setAccessibleDescription(tr("Writes the value to the board's port"));
    ReadPort1->setAccessibleDescription(tr("Reads the board's port"));
    ReadA1->setAccessibleDescription(tr("Reads the board's accumulator A"));
    ReadPC1->setAccessibleDescription(tr("Reads the board's program counter"));
    WriteFlash1->setAccessibleDescription(tr("Writes the byte at the flash address"));
    WriteFlash2->setAccessibleDescription(
        tr("Moves to the next flash address and writes the byte there"));
    ReadFlash1->setAccessibleDescription(tr("Reads the byte at the flash address"));
    ReadFlash2->setAccessibleDescription(
        tr("Moves to the next flash address and reads the byte there"));
    {
        auto* column = new QVBoxLayout(this);
        QHBoxLayout* port = Row(column);
        port->addWidget(PortList1);
        port->addWidget(WritePort1);
        port->addWidget(ReadPort1);
        port->addWidget(PortEdit1);
        port->addWidget(SignP1);
        port->addStretch(1);
        QHBoxLayout* accu = Row(column);
        // As wide as the port list, so that the buttons of this row begin in line with those of
        // the port row; Label2 gets the same width for the same reason.
        Label1->setFixedWidth(PortList1->sizeHint().width());
        accu->addWidget(Label1);
        accu->addWidget(ReadA1);
        accu->addWidget(AccuEdit1);
        accu->addStretch(1);
        QHBoxLayout* pc = Row(column);
        Label2->setFixedWidth(PortList1->sizeHint().width());
        pc->addWidget(Label2);
        pc->addWidget(ReadPC1);
        pc->addWidget(PcEdit1);
        pc->addWidget(Label5);
        pc->addWidget(ResetPC1);
        pc->addStretch(1);
        QHBoxLayout* cpu = Row(column);
        cpu->addWidget(StopCPU1);
        cpu->addWidget(StartCPU1);
        cpu->addWidget(StepCPU1);
        cpu->addStretch(1);
        QHBoxLayout* reset = Row(column);
        reset->addWidget(ResetAll1);
        reset->addStretch(1);
        QHBoxLayout* flash = Row(column);
        flash->addWidget(Label3);
        flash->addWidget(FlashAdrEdit1);
        // Negative spacing takes back part of the layout's own gap and draws the arrows closer to
        // the address box they belong to.
        flash->addSpacing(-4);
        flash->addWidget(UpDown1);
        flash->addSpacing(12);
        flash->addWidget(Label4);
        flash->addWidget(FlashDataEdit1);
        flash->addStretch(1);
        QHBoxLayout* flashButtons = Row(column);
        flashButtons->addWidget(WriteFlash1);
        flashButtons->addWidget(WriteFlash2);
        flashButtons->addWidget(ReadFlash1);
        flashButtons->addWidget(ReadFlash2);
        flashButtons->addStretch(1);
        QHBoxLayout* enable = Row(column);
        enable->addWidget(Button3);
        enable->addWidget(EraseFlash1);
        enable->addStretch(1);
    }

    // activated comes only from the user's choice, not from setCurrentIndex(), and it comes even
    // when the same entry is picked again; PortListChange sorts that case out.
    connect(PortList1, &QComboBox::activated, this, &BoardActions::PortListChange);
    connect(WritePort1, &QPushButton::clicked, this, &BoardActions::WritePort);
    connect(ReadPort1, &QPushButton::clicked, this, &BoardActions::ReadPort);
    connect(SignP1, &QCheckBox::clicked, this, &BoardActions::SignChanged);
    connect(ReadA1, &QPushButton::clicked, this, &BoardActions::ReadA);
    connect(ReadPC1, &QPushButton::clicked, this, &BoardActions::ReadPC);
    // These five commands are a single byte each, with no value to send along and no reply to
    // show, so one loop binds them all. The command is copied into the lambda because the pair is
    // gone after the loop.
    for (const auto& [button, command] :
         {std::pair{ResetPC1, hwlink::cmdResetPC}, std::pair{StopCPU1, hwlink::cmdStopCPU},
          std::pair{StartCPU1, hwlink::cmdStartCPU}, std::pair{StepCPU1, hwlink::cmdStepCPU},
          std::pair{ResetAll1, hwlink::cmdResetAll}})
        connect(button, &QPushButton::clicked, this,
                [this, command = command] { SendCommand(command); });
    // textChanged also fires when the program sets the text, unlike textEdited. The arrows and
    // AdvanceFlashAddress rely on this to have the data box emptied and the position updated.
    connect(FlashAdrEdit1, &QLineEdit::textChanged, this, &BoardActions::FlashAddressChanged);
    connect(UpDown1, &TUpDown::Click, this, &BoardActions::UpDownClicked);
    connect(WriteFlash1, &QPushButton::clicked, this, [this] { WriteFlash(false); });
    connect(WriteFlash2, &QPushButton::clicked, this, [this] { WriteFlash(true); });
    connect(ReadFlash1, &QPushButton::clicked, this, [this] { ReadFlash(false); });
    connect(ReadFlash2, &QPushButton::clicked, this, [this] { ReadFlash(true); });
    connect(Button3, &QPushButton::clicked, this, &BoardActions::EnableWrite);
    connect(EraseFlash1, &QPushButton::clicked, this, &BoardActions::EraseFlash);
    PortList1->setCurrentIndex(0);
}

// Runs one action in a session of its own and returns true when the session holds no fault
// afterwards. The action has finished before this returns, so callers may capture their locals by
// reference. The fault is looked at only once, after the whole action, and the user has already
// been told when the result is false. True does not promise a value: the reading slots test their
// optional as well.
bool BoardActions::BoardAction(const std::function<void(hwlink::PortSession& port)>& action) {
    hwlink::PortSession port(link_);
    action(port);
    if (port.Fault().Empty()) return true;
    ShowMessage(window(), QMessageBox::Critical, CoreText(port.Fault()),
                QStringLiteral("LineFaultBox"), tr("Error"));
    return false;
}

void BoardActions::PortListChange(int index) {
    // Picking the same port again keeps the value. Another port empties the box, since the number
    // shown belonged to the port before.
    if (index == lastPortIndex_) return;
    PortEdit1->clear();
    lastPortIndex_ = index;
}

void BoardActions::WritePort() {
    BoardAction([&](hwlink::PortSession& port) {
        // The mask keeps the port number within 0 to 15. Text that is no number is written as 0,
        // by BoxValue's default.
        port.WritePort(PortList1->currentIndex() & 0xF, BoxValue(PortEdit1->text()));
    });
}

void BoardActions::ReadPort() {
    // Stays empty unless the session delivers a value, and then the box keeps its old text instead
    // of showing a made-up 0.
    std::optional<uint16_t> v;
    if (BoardAction([&](hwlink::PortSession& port) {
            v = port.ReadPort(PortList1->currentIndex() & 0xF);
        }) &&
        v)
        PortEdit1->setText(PortValueText(*v, SignP1->isChecked()));
}

void BoardActions::SignChanged() {
    // Works on the number in the box, without asking the board. Checking the box turns "65535"
    // into "-1"; unchecking it masks -1 to 0xFFFF and gives "65535" again.
    const auto v = static_cast<uint16_t>(BoxValue(PortEdit1->text()) & 0xFFFF);
    PortEdit1->setText(PortValueText(v, SignP1->isChecked()));
}

void BoardActions::ReadA() {
    std::optional<uint16_t> v;
    if (BoardAction([&](hwlink::PortSession& port) { v = port.ReadA(); }) && v)
        AccuEdit1->setText(QString::number(*v));
}

void BoardActions::ReadPC() {
    std::optional<uint16_t> v;
    // Without leading zeros: 0x002A is shown as "2A".
    if (BoardAction([&](hwlink::PortSession& port) { v = port.ReadPC(); }) && v)
        PcEdit1->setText(HexString(*v, 1));
}

void BoardActions::SendCommand(uint8_t command) {
    // Sends the byte and waits for no answer in this function, so true or false from BoardAction
    // makes no difference here.
    BoardAction([command](hwlink::PortSession& port) { port.SendByte(command); });
}

int32_t BoardActions::HexBoxValue(const QLineEdit* edit) const {
    // The "$" marks the text as hexadecimal for the shared number reader: "10" in the box means
    // 16, not ten. The user types the digits without it.
    return BoxValue(QStringLiteral("$") + edit->text());
}

void BoardActions::FlashAddressChanged() {
    // The byte shown belonged to the old address. The arrows are then set to the new one, so that
    // their next click counts on from what was typed.
    FlashDataEdit1->clear();
    UpDown1->SetPosition(HexBoxValue(FlashAdrEdit1));
}

void BoardActions::UpDownClicked() {
    // Setting the text runs FlashAddressChanged, so an arrow click empties the data box too.
    FlashAdrEdit1->setText(HexString(unsigned(UpDown1->Position()), 1));
}

void BoardActions::AdvanceFlashAddress() {
    // Wraps within twelve bits: "FFF" plus 1 is 0x1000, masked to "0". The new text differs from
    // the old, so FlashAddressChanged runs before this returns and the data box is empty
    // afterwards.
    FlashAdrEdit1->setText(
        HexString(static_cast<uint32_t>(HexBoxValue(FlashAdrEdit1) + 1) & 0xFFFu, 1));
}

void BoardActions::WriteFlash(bool next) {
    const int32_t d = HexBoxValue(FlashDataEdit1); // before WrNext empties the box
    if (next) AdvanceFlashAddress();
    // Read after the advance, so with "0FF" in the box WrNext writes at 0x100. The address stays
    // advanced even when the session reports a fault, and the data box is left empty for the next
    // byte.
    const int32_t a = HexBoxValue(FlashAdrEdit1) & 0xFFF;
    BoardAction([&](hwlink::PortSession& port) { port.WriteFlashByte(a, d); });
}

void BoardActions::ReadFlash(bool next) {
    // The advance empties the data box first, so after a failed RdNext it stays empty, whereas a
    // failed Read leaves the earlier byte standing.
    if (next) AdvanceFlashAddress();
    const int32_t a = HexBoxValue(FlashAdrEdit1) & 0xFFF;
    std::optional<uint8_t> d;
    // Two digits at least, as a byte is usually written: 5 is shown as "05".
    if (BoardAction([&](hwlink::PortSession& port) { d = port.ReadFlashByte(a); }) && d)
        FlashDataEdit1->setText(HexString(*d, 2));
}

void BoardActions::EnableWrite() {
    BoardAction([](hwlink::PortSession& port) { port.EnableWrite(); });
}

void BoardActions::EraseFlash() {
    // After a command sent without a fault, the window's thread sleeps for 10 ms. No click is
    // handled in that time, so no further command leaves this panel; the session has already been
    // closed when BoardAction returned.
    if (BoardAction([](hwlink::PortSession& port) { port.SendByte(hwlink::cmdEraseFlash); }))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace ui
