// TForm3, the Connection window's commands: the port opened and closed, the Actions
// group shown and hidden, the window's tick; the board driven by hand is BoardActions',
// the upload UploadPanel's. The controls are made in ConnectionControls.cpp.

#include "ui/Unit3.h"

#include "ui/app/MessageBoxes.h"
#include "ui/connection/ConnectionWidgets.h"
#include "ui/display/ButtonCaption.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "link/SerialDevices.h"
#include "machine/IntelHex.h"

namespace {

// The window's outer height is the bottom of the last visible control plus 50 pixels,
// its title bar included. Here the window manager draws the title bar (about 30 pixels)
// outside the window, so 20 of the 50 lie inside it.
constexpr int kBelowLastControl = 20;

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
    // The upload's worker may be writing or waiting for the tick that will not come
    // again: it is stopped and joined before the link goes.
    GroupBox2->StopUpload();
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
    GroupBox2->ShowFileName(QString::fromLocal8Bit(
        machine::ChangeFileExt(source.toLocal8Bit().toStdString(), ".hex").c_str()));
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

void TForm3::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    FitEditWidths(this);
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

void TForm3::Timer1Timer() {
    if (!link_.PortHandleValid()) {
        // Only what the button shows: its name for a screen reader stays "Open".
        ShowCaption(Button1, Timer1Tag == 0 ? tr("Port") : tr("Open"));
        Timer1Tag ^= 1;
    }
    GroupBox2->Tick();
}

} // namespace ui
