// The Connection window's controls, made as a form designer would: the port row, the
// group "Upload Program", the Actions button and the group "Actions" with the board's
// ports, registers, CPU and flash, each control named and bound to its handler in
// TForm3, and their fixed places.

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "machine/Machine.h"
#include "ui/Unit3.h"
#include "ui/app/HexString.h"

namespace {

constexpr int kMargin = 8;
// The progress display moves twenty times a second.
constexpr int kProgressInterval = 50;

// A box whose text is not selected as a whole when the caret enters it.
class TNoSelectEdit : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (hasSelectedText()) {
            deselect();
            end(false);
        }
    }
};

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// How many digits an edit box of the Connection window is wide, kept with the box so
// that a new text size can make it as wide again.
constexpr char kCharsProperty[] = "brimselChars";

void FitEditWidth(QLineEdit* e) {
    const int chars = e->property(kCharsProperty).toInt();
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 14);
}

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text, int maxLength, int chars) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    e->setProperty(kCharsProperty, chars);
    FitEditWidth(e);
    return e;
}

QHBoxLayout* Row(QBoxLayout* column) {
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    return row;
}

} // namespace

namespace ui {

void TForm3::BuildControls() {
    ComList1 = new QComboBox(this);
    ComList1->setObjectName(QStringLiteral("ComList1"));
    Button1 = Button(this, "Button1", tr("Open"));
    Button2 = Button(this, "Button2", tr("Close"));

    GroupBox2 = new QGroupBox(tr("Upload Program"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    ProgName1 = new TNoSelectEdit(QStringLiteral("hexname"), GroupBox2);
    ProgName1->setObjectName(QStringLiteral("ProgName1"));
    OpenButton1 = new QToolButton(GroupBox2);
    OpenButton1->setObjectName(QStringLiteral("OpenButton1"));
    OpenButton1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    OpenButton1->setToolTip(tr("Choose the HEX file"));
    StartButton1 = Button(GroupBox2, "StartButton1", tr("Start"));
    CancelButton1 = Button(GroupBox2, "CancelButton1", tr("Cancel"));
    Verify1 = new QCheckBox(tr("Verify"), GroupBox2);
    Verify1->setObjectName(QStringLiteral("Verify1"));
    Verify1->setToolTip(tr("Read every written byte back and compare"));
    // On unless the user turns it off: without it an upload into a port with no board
    // behind it would end as if it had worked.
    Verify1->setChecked(true);
    ProgressBar1 = new QProgressBar(GroupBox2);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    UploadStatus1 = Label(GroupBox2, "UploadStatus1", QString());
    UploadStatus1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    UploadStatus1->setMinimumHeight(UploadStatus1->fontMetrics().height());
    {
        auto* column = new QVBoxLayout(GroupBox2);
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
    }

    ActionsButton1 = Button(this, "ActionsButton1", tr("Actions"));

    GroupBox1 = new QGroupBox(tr("Actions"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    QWidget* g = GroupBox1;
    PortList1 = new QComboBox(g);
    PortList1->setObjectName(QStringLiteral("PortList1"));
    PortList1->setEditable(true);
    PortList1->setInsertPolicy(QComboBox::NoInsert);
    for (int p = 0; p < 16; ++p)
        PortList1->addItem(RegisterName('P', p));
    PortList1->setMaxVisibleItems(16);
    WritePort1 = Button(g, "WritePort1", tr("Write"));
    ReadPort1 = Button(g, "ReadPort1", tr("Read"));
    PortEdit1 = Edit(g, "PortEdit1", QStringLiteral("0"), 6, 7);
    SignP1 = new QCheckBox(tr("Signed"), g);
    SignP1->setObjectName(QStringLiteral("SignP1"));
    Label1 = Label(g, "Label1", QStringLiteral("A"));
    ReadA1 = Button(g, "ReadA1", tr("Read"));
    AccuEdit1 = Edit(g, "AccuEdit1", QStringLiteral("0"), 0, 7);
    AccuEdit1->setReadOnly(true);
    Label2 = Label(g, "Label2", QStringLiteral("PC"));
    ReadPC1 = Button(g, "ReadPC1", tr("Read"));
    PcEdit1 = Edit(g, "PcEdit1", QStringLiteral("0"), 0, 7);
    PcEdit1->setReadOnly(true);
    Label5 = Label(g, "Label5", tr("(hex)"));
    ResetPC1 = Button(g, "ResetPC1", tr("Reset PC"));
    StopCPU1 = Button(g, "StopCPU1", tr("Stop CPU"));
    StartCPU1 = Button(g, "StartCPU1", tr("Start CPU"));
    StepCPU1 = Button(g, "StepCPU1", tr("Step CPU"));
    ResetAll1 = Button(g, "ResetAll1", tr("Reset modules, RD, RE, RF"));
    Label3 = Label(g, "Label3", tr("Flash Addr (hex)"));
    FlashAdrEdit1 = Edit(g, "FlashAdrEdit1", QStringLiteral("0"), 3, 4);
    UpDown1 = new TUpDown(g);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->SetRange(0, machine::kMemorySize - 1);
    UpDown1->SetPosition(0);
    UpDown1->setFixedHeight(FlashAdrEdit1->sizeHint().height());
    Label4 = Label(g, "Label4", tr("Flash Data (hex)"));
    FlashDataEdit1 = Edit(g, "FlashDataEdit1", QString(), 2, 3);
    WriteFlash1 = Button(g, "WriteFlash1", tr("Write"));
    WriteFlash2 = Button(g, "WriteFlash2", tr("WrNext"));
    ReadFlash1 = Button(g, "ReadFlash1", tr("Read"));
    ReadFlash2 = Button(g, "ReadFlash2", tr("RdNext"));
    WriteFlash1->setProperty("Tag", 0);
    WriteFlash2->setProperty("Tag", 1);
    ReadFlash1->setProperty("Tag", 0);
    ReadFlash2->setProperty("Tag", 1);
    Button3 = Button(g, "Button3", tr("Enable Write"));
    EraseFlash1 = Button(g, "EraseFlash1", tr("Erase Flash"));
    // The names a screen reader says for the boxes: what each is for; a box's choice
    // is its value.
    ComList1->setAccessibleName(tr("Serial port"));
    ProgName1->setAccessibleName(tr("HEX file"));
    ProgressBar1->setAccessibleName(tr("Upload progress"));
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
        auto* column = new QVBoxLayout(GroupBox1);
        QHBoxLayout* port = Row(column);
        port->addWidget(PortList1);
        port->addWidget(WritePort1);
        port->addWidget(ReadPort1);
        port->addWidget(PortEdit1);
        port->addWidget(SignP1);
        port->addStretch(1);
        QHBoxLayout* accu = Row(column);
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

    OpenDialog1 = new QFileDialog(this, tr("Open"));
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::AnyFile);
    OpenDialog1->setDefaultSuffix(QStringLiteral("hex"));
    // The dialog's name filters ignore case, so the compile step's ".HEX" files show too.
    OpenDialog1->setNameFilter(tr("Hex Files (*.hex)"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // Only the display: the hand-shake with the worker stays with Timer1.
    ProgressTimer1 = new QTimer(this);
    ProgressTimer1->setObjectName(QStringLiteral("ProgressTimer1"));
    ProgressTimer1->setInterval(kProgressInterval);

    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(ComList1, &QComboBox::activated, this, &TForm3::ComList1Change);
    connect(PortList1, &QComboBox::activated, this, &TForm3::PortList1Change);
    connect(ActionsButton1, &QPushButton::clicked, this, &TForm3::ActionsButton1Click);
    connect(WritePort1, &QPushButton::clicked, this, &TForm3::WritePort1Click);
    connect(ReadPort1, &QPushButton::clicked, this, &TForm3::ReadPort1Click);
    connect(SignP1, &QCheckBox::clicked, this, &TForm3::SignP1Click);
    connect(ReadA1, &QPushButton::clicked, this, &TForm3::ReadA1Click);
    connect(ReadPC1, &QPushButton::clicked, this, &TForm3::ReadPC1Click);
    connect(ResetPC1, &QPushButton::clicked, this, &TForm3::ResetPC1Click);
    connect(StopCPU1, &QPushButton::clicked, this, &TForm3::StopCPU1Click);
    connect(StartCPU1, &QPushButton::clicked, this, &TForm3::StartCPU1Click);
    connect(StepCPU1, &QPushButton::clicked, this, &TForm3::StepCPU1Click);
    connect(ResetAll1, &QPushButton::clicked, this, &TForm3::ResetAll1Click);
    connect(FlashAdrEdit1, &QLineEdit::textChanged, this, &TForm3::FlashAdrEdit1Change);
    connect(UpDown1, &TUpDown::Click, this, &TForm3::UpDown1Click);
    connect(WriteFlash1, &QPushButton::clicked, this, &TForm3::WriteFlash1Click);
    connect(WriteFlash2, &QPushButton::clicked, this, &TForm3::WriteFlash1Click);
    connect(ReadFlash1, &QPushButton::clicked, this, &TForm3::ReadFlash1Click);
    connect(ReadFlash2, &QPushButton::clicked, this, &TForm3::ReadFlash1Click);
    connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);
    connect(EraseFlash1, &QPushButton::clicked, this, &TForm3::EraseFlash1Click);
    connect(OpenButton1, &QToolButton::clicked, this, &TForm3::OpenButton1Click);
    connect(StartButton1, &QPushButton::clicked, this, &TForm3::StartButton1Click);
    connect(CancelButton1, &QPushButton::clicked, this, &TForm3::CancelButton1Click);
    connect(Timer1, &QTimer::timeout, this, &TForm3::Timer1Timer);
    connect(ProgressTimer1, &QTimer::timeout, this, &TForm3::ProgressTimer1Timer);
}

void TForm3::FitEditWidths() {
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->property(kCharsProperty).isValid()) FitEditWidth(e);
}

// Fixed places, top to bottom: the port row, the upload group, the Actions button at
// the right, and the Actions group, inside whose frame the button stands (as Hide) above
// its first row.
void TForm3::PlaceControls() {
    RefreshPortList();
    const int rowHeight = Button1->sizeHint().height();
    // Open, Close and Actions share one width: that of the widest caption, Hide included
    // (in German "Ausblenden" is the widest).
    const QString actions = ActionsButton1->text();
    int actionsWidth = 0;
    for (const QString& caption : {tr("Actions"), tr("Hide")}) {
        ActionsButton1->setText(caption);
        actionsWidth = std::max(actionsWidth, ActionsButton1->sizeHint().width());
    }
    ActionsButton1->setText(actions);
    const int buttonWidth =
        std::max({Button1->sizeHint().width(), Button2->sizeHint().width(), actionsWidth, 80});
    ComList1->setMinimumContentsLength(15);
    const int width = std::max({GroupBox1->sizeHint().width(), GroupBox2->sizeHint().width(),
                                ComList1->sizeHint().width() + 2 * buttonWidth + 2 * kMargin}) +
                      2 * kMargin;
    const int inner = width - 2 * kMargin;

    ComList1->setGeometry(kMargin, kMargin, inner - 2 * (buttonWidth + kMargin), rowHeight);
    Button2->setGeometry(width - kMargin - buttonWidth, kMargin, buttonWidth, rowHeight);
    Button1->setGeometry(Button2->x() - kMargin - buttonWidth, kMargin, buttonWidth, rowHeight);

    const int groupTop = kMargin + rowHeight + kMargin;
    GroupBox2->setGeometry(kMargin, groupTop, inner, GroupBox2->sizeHint().height());

    const int actionsTop = GroupBox2->geometry().bottom() + 1 + kMargin;
    // Below the group's title and frame, as the group's own margins have them for the
    // text size.
    const int frameTop = GroupBox1->contentsRect().top();
    ActionsButton1->setGeometry(width - 2 * kMargin - buttonWidth, actionsTop + frameTop + 4,
                                buttonWidth, rowHeight);
    // The first row of the group starts below the button.
    auto* column = static_cast<QVBoxLayout*>(GroupBox1->layout());
    QMargins margins = column->contentsMargins();
    margins.setTop(4 + rowHeight + 4);
    column->setContentsMargins(margins);
    GroupBox1->setGeometry(kMargin, actionsTop, inner, GroupBox1->sizeHint().height());
    ActionsButton1->raise();
    setFixedWidth(width);
}

} // namespace ui
