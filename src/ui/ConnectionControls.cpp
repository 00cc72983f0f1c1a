// The Connection window's controls, made as a form designer would: the port row, the
// group "Upload Program" (UploadPanel), the Actions button and the group "Actions" with
// the board's ports, registers, CPU and flash (BoardActions), each control named and
// bound to its handler, and their fixed places.

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "ui/Unit3.h"
#include "ui/connection/ConnectionWidgets.h"

namespace {

constexpr int kMargin = 8;

} // namespace

namespace ui {

void TForm3::BuildControls() {
    ComList1 = new QComboBox(this);
    ComList1->setObjectName(QStringLiteral("ComList1"));
    // What a screen reader says for the box: what it is for; its choice is its value.
    ComList1->setAccessibleName(tr("Serial port"));
    Button1 = Button(this, "Button1", tr("Open"));
    Button2 = Button(this, "Button2", tr("Close"));
    GroupBox2 = new UploadPanel(link_, this);
    ActionsButton1 = Button(this, "ActionsButton1", tr("Actions"));
    GroupBox1 = new BoardActions(link_, this);
    GroupBox2->MakeOpenDialog(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(ComList1, &QComboBox::activated, this, &TForm3::ComList1Change);
    connect(ActionsButton1, &QPushButton::clicked, this, &TForm3::ActionsButton1Click);
    connect(Timer1, &QTimer::timeout, this, &TForm3::Timer1Timer);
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
