#include "ui/connection/UploadPanel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "link/Link.h"
#include "ui/app/CoreTexts.h"
#include "ui/connection/ConnectionWidgets.h"

namespace ui {

namespace {

// The progress display moves twenty times a second.
constexpr int kProgressInterval = 50;

} // namespace

UploadPanel::UploadPanel(hwlink::Link& link, QWidget* parent)
    : QGroupBox(tr("Upload Program"), parent), link_(link) {
    setObjectName(QStringLiteral("GroupBox2"));
    ProgName1 = new TNoSelectEdit(QStringLiteral("hexname"), this);
    ProgName1->setObjectName(QStringLiteral("ProgName1"));
    auto* OpenButton1 = new QToolButton(this);
    OpenButton1->setObjectName(QStringLiteral("OpenButton1"));
    OpenButton1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    OpenButton1->setToolTip(tr("Choose the HEX file"));
    QPushButton* StartButton1 = Button(this, "StartButton1", tr("Start"));
    QPushButton* CancelButton1 = Button(this, "CancelButton1", tr("Cancel"));
    Verify1 = new QCheckBox(tr("Verify"), this);
    Verify1->setObjectName(QStringLiteral("Verify1"));
    Verify1->setToolTip(tr("Read every written byte back and compare"));
    // On unless the user turns it off: without it an upload into a port with no board
    // behind it would end as if it had worked.
    Verify1->setChecked(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    UploadStatus1 = Label(this, "UploadStatus1", QString());
    UploadStatus1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    UploadStatus1->setMinimumHeight(UploadStatus1->fontMetrics().height());
    auto* column = new QVBoxLayout(this);
    QHBoxLayout* name = Row(column);
    name->addWidget(ProgName1, 1);
    name->addWidget(OpenButton1);
    QHBoxLayout* buttons = Row(column);
    buttons->addWidget(StartButton1);
    buttons->addWidget(CancelButton1);
    buttons->addWidget(Verify1);
    buttons->addStretch(1);
    column->addWidget(ProgressBar1);
    column->addWidget(UploadStatus1);
    // What a screen reader says for the boxes: what each is for.
    ProgName1->setAccessibleName(tr("HEX file"));
    ProgressBar1->setAccessibleName(tr("Upload progress"));

    // Only the display: the hand-shake with the worker stays with the window's tick.
    ProgressTimer1 = new QTimer(this);
    ProgressTimer1->setObjectName(QStringLiteral("ProgressTimer1"));
    ProgressTimer1->setInterval(kProgressInterval);
    connect(OpenButton1, &QToolButton::clicked, this, &UploadPanel::ChooseFile);
    connect(StartButton1, &QPushButton::clicked, this, &UploadPanel::Start);
    connect(CancelButton1, &QPushButton::clicked, this, &UploadPanel::Cancel);
    connect(ProgressTimer1, &QTimer::timeout, this, &UploadPanel::ShowProgress);
}

void UploadPanel::MakeOpenDialog(QWidget* window) {
    OpenDialog1 = new QFileDialog(window, tr("Open"));
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::AnyFile);
    OpenDialog1->setDefaultSuffix(QStringLiteral("hex"));
    // The dialog's name filters ignore case, so the compile step's ".HEX" files show too.
    OpenDialog1->setNameFilter(tr("Hex Files (*.hex)"));
}

void UploadPanel::StopUpload() {
    // The worker may be writing or waiting for the tick that will not come again: stop
    // it and join it. It restarts the board on its way out; its completion, posted to
    // the worker object, goes with that object.
    if (!UpLoad1) return;
    UpLoad1->Terminate();
    UpLoad1->wait();
    UpLoad1.reset();
}

void UploadPanel::ShowFileName(const QString& name) {
    ProgName1->setText(name);
    ProgName1->end(false);
}

void UploadPanel::ChooseFile() {
    OpenDialog1->selectFile(ProgName1->text());
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) return;
    ShowFileName(OpenDialog1->selectedFiles().constFirst());
}

void UploadPanel::Tick() {
    if (const std::optional<int32_t> shown = hwlink::UploadTimerTick(flags_))
        ProgressBar1->setValue(*shown);
}

void UploadPanel::ShowProgress() {
    if (!flags_.UploadActive) return;
    ProgressBar1->setValue(flags_.UploadProgress);
    const messages::Message text = meter_.Progress(flags_, hwlink::UploadMeter::Clock::now());
    // The text holds none of the bar's placeholders (%m, %v, %p), so it shows as it is.
    if (!text.Empty()) ProgressBar1->setFormat(CoreText(text));
}

void UploadPanel::Start() {
    // One upload at a time: the image and the flags exist once.
    if (running_) return;
    if (UpLoad1) UpLoad1->wait(); // the last one has run its completion and is ending
    // The file that will be read, whatever the letter case of its name, is the one named.
    const std::string typed = QFile::encodeName(ProgName1->text()).toStdString();
    const std::string found = hwlink::FindUploadFile(typed);
    const std::string file = found.empty() ? typed : found;
    // Bound to the port open now: closing it ends the upload, and a port opened later
    // never receives its frames.
    UpLoad1 = std::make_unique<hwlink::TUpLoad>(
        hwlink::PortSession(link_), flags_, file, Verify1->isChecked(),
        [this](const hwlink::UploadReport& report) { Completed(report); });
    running_ = true;
    meter_ = hwlink::UploadMeter();
    ProgressBar1->resetFormat();
    UploadStatus1->setText(tr("Uploading %1").arg(QFile::decodeName(file.c_str())));
    UploadStatus1->setToolTip(UploadStatus1->text());
    ProgressTimer1->start();
    UpLoad1->start();
}

void UploadPanel::Cancel() {
    flags_.UploadActive = false;
}

void UploadPanel::Completed(const hwlink::UploadReport& report) {
    ProgressBar1->setValue(0);
    flags_.UploadActive = false;
    running_ = false;
    ProgressTimer1->stop();
    // The bar is back at 0 with no figure in it: "0%" beside "11 bytes written, verified"
    // read as if nothing had been written. The next Start shows its progress again.
    ProgressBar1->setFormat(QString());
    UploadStatus1->setText(CoreText(hwlink::UploadMessage(report)));
    UploadStatus1->setToolTip(UploadStatus1->text());
}

} // namespace ui
