// TForm3, the Connection window's commands: the port opened and closed, the board
// driven by hand, and the upload with its progress. The controls are made in
// ConnectionControls.cpp.

#include "ui/Unit3.h"

#include "ui/app/CoreTexts.h"
#include "ui/app/HexString.h"
#include "ui/app/MessageBoxes.h"
#include "ui/display/ButtonCaption.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <chrono>
#include <optional>
#include <thread>

#include "asm/Operands.h"
#include "link/SerialDevices.h"
#include "machine/IntelHex.h"

namespace {

// The window's outer height is the bottom of the last visible control plus 50 pixels,
// its title bar included. Here the window manager draws the title bar (about 30 pixels)
// outside the window, so 20 of the 50 lie inside it.
constexpr int kBelowLastControl = 20;

QString HexText(uint32_t value, int digits) {
    return ui::HexString(value, digits);
}

// The number a box holds, read the one way every number is read; 0 when it is none.
int32_t BoxValue(const QString& text) {
    return assembler::IntOrDefault(text.toLatin1().toStdString(), 0);
}

QString PortValueText(uint16_t value, bool isSigned) {
    return isSigned ? QString::number(static_cast<int16_t>(value)) : QString::number(value);
}

} // namespace

namespace ui {

TForm3::TForm3(std::function<QString()> sourceFileName, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      sourceFileName_(std::move(sourceFileName)), link_(hwlink::BoardOrSerialOpener(board_)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("Connection"));
    setAttribute(Qt::WA_QuitOnClose, false);
    BuildControls();
    PlaceControls();
    FormCreate();
}

TForm3::~TForm3() {
    // The worker may be writing or waiting for the tick that will not come again: stop
    // it and join it. It restarts the board on its way out; its completion, posted to
    // the worker object, goes with that object.
    if (UpLoad1) {
        UpLoad1->Terminate();
        UpLoad1->wait();
        UpLoad1.reset();
    }
    link_.ClosePort();
}

void TForm3::RefreshPortList() {
    const QString chosen = ComList1->currentText();
    QStringList entries = {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                           QStringLiteral("COM4")};
    entries << hwlink::AvailableSerialDevices();
    const QSignalBlocker quiet(ComList1);
    ComList1->clear();
    ComList1->addItems(entries);
    // The emulated board shows in the window's language; the link knows it by its name.
    ComList1->addItem(tr("Board simulator"), QLatin1String(hwlink::kBoardSimulatorName));
    const int index = ComList1->findText(chosen);
    ComList1->setCurrentIndex(index >= 0 ? index : 0);
    LastComIndex = ComList1->currentIndex();
}

void TForm3::FormCreate() {
    if (ComList1->currentIndex() < 0) ComList1->setCurrentIndex(0);
    LastComIndex = ComList1->currentIndex();
    PortList1->setCurrentIndex(0);
    LastPortIndex = 0;
    link_.ClosePort();
    ActionsButton1->hide();
    GroupBox1->hide();
    GroupBox2->setEnabled(false);
    FitFormHeight(ActionsButton1);
    Timer1->start(); // ticks from now on, shown or not
}

void TForm3::SetPortOpener(hwlink::PortOpener opener) {
    link_.SetPortOpener(std::move(opener));
}

void TForm3::ShowConnection() {
    show();
    raise();
    activateWindow();
}

void TForm3::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // Back where the user left it, whoever shows the window.
        if (placed_) move(lastPlace_);
        FormShow();
    }
    QWidget::showEvent(event);
}

void TForm3::FormShow() {
    // Devices plugged in since the window was last shown join the list.
    RefreshPortList();
    const QString source = sourceFileName_ ? sourceFileName_() : QString();
    ProgName1->setText(QString::fromLocal8Bit(
        machine::ChangeFileExt(source.toLocal8Bit().toStdString(), ".hex").c_str()));
    ProgName1->end(false);
}

void TForm3::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TForm3::FormClose() {
    ClosePortAndCollapse();
    lastPlace_ = pos();
    placed_ = true;
}

void TForm3::Button2Click() {
    close();
}

void TForm3::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    FitEditWidths();
    // The rows within the groups keep the sizes they measured until told.
    for (QLayout* l : findChildren<QLayout*>())
        l->invalidate();
    PlaceControls();
    FitFormHeight(GroupBox1->isVisible() ? static_cast<QWidget*>(GroupBox1) : ActionsButton1);
}

void TForm3::FitFormHeight(QWidget* control) {
    setFixedHeight(control->y() + control->height() + kBelowLastControl);
}

void TForm3::ClosePortAndCollapse() {
    link_.ClosePort();
    ActionsButton1->hide();
    GroupBox1->hide();
    GroupBox2->setEnabled(false);
    FitFormHeight(ActionsButton1);
}

void TForm3::Button1Click() {
    if (link_.PortHandleValid()) return;
    const QString name = ComList1->currentText();
    const QVariant linked = ComList1->currentData();
    if (!link_.OpenPort(
            (linked.isValid() ? linked.toString() : name).toLocal8Bit().toStdString())) {
        ShowMessage(this, QMessageBox::Critical, tr("%1-portti ei toimi").arg(name),
                    QStringLiteral("OpenFailedBox"), tr("Error"));
        return;
    }
    ActionsButton1->setText(tr("Actions"));
    ActionsButton1->show();
    GroupBox2->setEnabled(true);
}

void TForm3::ComList1Change(int index) {
    if (index == LastComIndex) return;
    ClosePortAndCollapse();
    LastComIndex = index;
}

void TForm3::PortList1Change(int index) {
    if (index == LastPortIndex) return;
    PortEdit1->clear();
    LastPortIndex = index;
}

void TForm3::ActionsButton1Click() {
    if (GroupBox1->isVisible()) {
        GroupBox1->hide();
        ActionsButton1->setText(tr("Actions"));
        FitFormHeight(ActionsButton1);
    } else {
        GroupBox1->show();
        ActionsButton1->setText(tr("Hide"));
        FitFormHeight(GroupBox1);
    }
}

bool TForm3::BoardAction(const std::function<void(hwlink::PortSession& port)>& action) {
    hwlink::PortSession port(link_);
    action(port);
    if (port.Fault().Empty()) return true;
    ShowMessage(this, QMessageBox::Critical, CoreText(port.Fault()), QStringLiteral("LineFaultBox"),
                tr("Error"));
    return false;
}

void TForm3::WritePort1Click() {
    BoardAction([&](hwlink::PortSession& port) {
        port.WritePort(PortList1->currentIndex() & 0xF, BoxValue(PortEdit1->text()));
    });
}

void TForm3::ReadPort1Click() {
    std::optional<uint16_t> v;
    if (BoardAction([&](hwlink::PortSession& port) {
            v = port.ReadPort(PortList1->currentIndex() & 0xF);
        }) &&
        v)
        PortEdit1->setText(PortValueText(*v, SignP1->isChecked()));
}

void TForm3::SignP1Click() {
    const auto v = static_cast<uint16_t>(BoxValue(PortEdit1->text()) & 0xFFFF);
    PortEdit1->setText(PortValueText(v, SignP1->isChecked()));
}

void TForm3::ReadA1Click() {
    std::optional<uint16_t> v;
    if (BoardAction([&](hwlink::PortSession& port) { v = port.ReadA(); }) && v)
        AccuEdit1->setText(QString::number(*v));
}

void TForm3::ReadPC1Click() {
    std::optional<uint16_t> v;
    if (BoardAction([&](hwlink::PortSession& port) { v = port.ReadPC(); }) && v)
        PcEdit1->setText(HexText(*v, 1));
}

void TForm3::ResetPC1Click() {
    BoardAction([](hwlink::PortSession& port) { port.SendByte(hwlink::cmdResetPC); });
}
void TForm3::StopCPU1Click() {
    BoardAction([](hwlink::PortSession& port) { port.SendByte(hwlink::cmdStopCPU); });
}
void TForm3::StartCPU1Click() {
    BoardAction([](hwlink::PortSession& port) { port.SendByte(hwlink::cmdStartCPU); });
}
void TForm3::StepCPU1Click() {
    BoardAction([](hwlink::PortSession& port) { port.SendByte(hwlink::cmdStepCPU); });
}
void TForm3::ResetAll1Click() {
    BoardAction([](hwlink::PortSession& port) { port.SendByte(hwlink::cmdResetAll); });
}

int32_t TForm3::HexBoxValue(const QLineEdit* edit) const {
    return BoxValue(QStringLiteral("$") + edit->text());
}

void TForm3::FlashAdrEdit1Change() {
    FlashDataEdit1->clear();
    UpDown1->SetPosition(HexBoxValue(FlashAdrEdit1));
}

void TForm3::UpDown1Click() {
    FlashAdrEdit1->setText(HexText(unsigned(UpDown1->Position()), 1));
}

void TForm3::AdvanceFlashAddress() {
    FlashAdrEdit1->setText(
        HexText(static_cast<uint32_t>(HexBoxValue(FlashAdrEdit1) + 1) & 0xFFFu, 1));
}

void TForm3::WriteFlash1Click() {
    const int32_t d = HexBoxValue(FlashDataEdit1); // before WrNext empties the box
    if (sender() && sender()->property("Tag").toInt() == 1) AdvanceFlashAddress();
    const int32_t a = HexBoxValue(FlashAdrEdit1) & 0xFFF;
    BoardAction([&](hwlink::PortSession& port) { port.WriteFlashByte(a, d); });
}

void TForm3::ReadFlash1Click() {
    if (sender() && sender()->property("Tag").toInt() == 1) AdvanceFlashAddress();
    const int32_t a = HexBoxValue(FlashAdrEdit1) & 0xFFF;
    std::optional<uint8_t> d;
    if (BoardAction([&](hwlink::PortSession& port) { d = port.ReadFlashByte(a); }) && d)
        FlashDataEdit1->setText(HexText(*d, 2));
}

void TForm3::Button3Click() {
    BoardAction([](hwlink::PortSession& port) { port.EnableWrite(); });
}

void TForm3::EraseFlash1Click() {
    if (BoardAction([](hwlink::PortSession& port) { port.SendByte(hwlink::cmdEraseFlash); }))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void TForm3::OpenButton1Click() {
    OpenDialog1->selectFile(ProgName1->text());
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) return;
    ProgName1->setText(OpenDialog1->selectedFiles().constFirst());
    ProgName1->end(false);
}

void TForm3::Timer1Timer() {
    if (!link_.PortHandleValid()) {
        // Only what the button shows: its name for a screen reader stays "Open".
        ShowCaption(Button1, Timer1Tag == 0 ? tr("Port") : tr("Open"));
        Timer1Tag ^= 1;
    }
    if (const std::optional<int32_t> shown = hwlink::UploadTimerTick(flags_))
        ProgressBar1->setValue(*shown);
}

void TForm3::ProgressTimer1Timer() {
    if (!flags_.UploadActive) return;
    ProgressBar1->setValue(flags_.UploadProgress);
    const messages::Message text = meter_.Progress(flags_, hwlink::UploadMeter::Clock::now());
    // The text holds none of the bar's placeholders (%m, %v, %p), so it shows as it is.
    if (!text.Empty()) ProgressBar1->setFormat(CoreText(text));
}

void TForm3::StartButton1Click() {
    // One upload at a time: the image and the flags exist once.
    if (uploadRunning_) return;
    if (UpLoad1) UpLoad1->wait(); // the last one has run its completion and is ending
    // The file that will be read, whatever the letter case of its name, is the one named.
    const std::string typed = QFile::encodeName(ProgName1->text()).toStdString();
    const std::string found = hwlink::FindUploadFile(typed);
    const std::string file = found.empty() ? typed : found;
    // Bound to the port open now: closing it ends the upload, and a port opened later
    // never receives its frames.
    UpLoad1 = std::make_unique<hwlink::TUpLoad>(
        hwlink::PortSession(link_), flags_, file, Verify1->isChecked(),
        [this](const hwlink::UploadReport& report) { UploadCompleted(report); });
    uploadRunning_ = true;
    meter_ = hwlink::UploadMeter();
    ProgressBar1->resetFormat();
    UploadStatus1->setText(tr("Uploading %1").arg(QFile::decodeName(file.c_str())));
    UploadStatus1->setToolTip(UploadStatus1->text());
    ProgressTimer1->start();
    UpLoad1->start();
}

void TForm3::CancelButton1Click() {
    flags_.UploadActive = false;
}

void TForm3::UploadCompleted(const hwlink::UploadReport& report) {
    ProgressBar1->setValue(0);
    flags_.UploadActive = false;
    uploadRunning_ = false;
    ProgressTimer1->stop();
    // The bar is back at 0 with no figure in it: "0%" beside "11 bytes written, verified"
    // read as if nothing had been written. The next Start shows its progress again.
    ProgressBar1->setFormat(QString());
    UploadStatus1->setText(CoreText(hwlink::UploadMessage(report)));
    UploadStatus1->setToolTip(UploadStatus1->text());
}

} // namespace ui
