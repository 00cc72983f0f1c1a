/*
 * Lists the stop points in a table and lets the user add, edit and remove them while no run holds
 * them. Adding and editing go through a modal dialog, whose fields are read once it is accepted
 * and then handed to the workbench model. The dock keeps no list of its own: it asks the table
 * which line or watchpoint a row stands for, and the table's signals refit the columns. The
 * dialogs parse what is typed with the same call that later gives the result, so OK is enabled
 * just when there is a result to take.
 */
#include "ui/docks/BreakpointsDock.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

#include "qtmodel/BreakpointTable.h"
#include "ui/app/CoreTexts.h"
#include "ui/app/HexString.h"
#include "ui/display/Accessibility.h"
#include "ui/display/RowsInView.h"
#include "ui/docks/DockTable.h"
#include "workbench/Model.h"

namespace ui {

namespace {

// A field at least as wide as its placeholder, which otherwise is cut off at a large
// text size and in German.
void FitPlaceholder(QLineEdit* edit) {
    // The style works out the outer width from the text and the frame, so the frame's line width
    // must be in the option before sizeFromContents is asked.
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit);
    const QFontMetrics fm = edit->fontMetrics();
    // The text and the field's own margin of two pixels at either side.
    const QSize text(fm.horizontalAdvance(edit->placeholderText()) + 4, fm.height());
    edit->setMinimumWidth(
        edit->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, text, edit).width());
}

// OK and Cancel below a form, OK accepting.
QPushButton* AddButtons(QDialog* dialog, QVBoxLayout* layout) {
    // Gives back the OK button so that the dialog's Check can disable it. The callers need it
    // before their first Check.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons->button(QDialogButtonBox::Ok);
}

// Starts empty, which counts as no fault. Wrapping keeps a long reason from widening the dialog.
QLabel* ErrorLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName("StopPointError1");
    label->setWordWrap(true);
    return label;
}

// The reason a field does not read is its description, which a screen reader says with
// the field; Enter there while OK is disabled says it aloud instead of doing nothing.
void ShowFault(QLineEdit* field, QLabel* error, const QString& why) {
    // An empty reason clears both the label and the description, so a field that reads again no
    // longer carries its old fault.
    error->setText(why);
    field->setAccessibleDescription(why);
}

// Stays silent while OK is enabled, as Enter then accepts the dialog, and while there is no reason
// to say. The three widgets belong to one dialog, and the connection ends with the field.
void SayFaultOnEnter(QLineEdit* field, QLabel* error, QPushButton* ok) {
    QObject::connect(field, &QLineEdit::returnPressed, field, [field, error, ok] {
        if (ok->isEnabled() || error->text().isEmpty()) return;
        QApplication::beep();
        Announce(field, error->text());
    });
}

} // namespace

// ---------------------------------------------------------------------------------------
// WatchDialog

WatchDialog::WatchDialog(QWidget* parent, const sim::Watch* shown) : QDialog(parent) {
    setObjectName("WatchDialog1");
    setWindowTitle(shown ? tr("Edit Watchpoint") : tr("Add Watchpoint"));
    place_ = new QComboBox(this);
    place_->setObjectName("WatchPlace1");
    place_->setAccessibleName(tr("Register or port"));
    // R0 is not offered, so the list holds R1 to RF and then the sixteen ports. The item texts are
    // also the data: Watch reads the chosen one back with PlaceNamed, and an edited watchpoint is
    // found by its place's text, so the spelling must suit both.
    for (int r = 1; r < 16; ++r)
        place_->addItem(RegisterName('R', r));
    for (int p = 0; p < 16; ++p)
        place_->addItem(RegisterName('P', p));
    kind_ = new QComboBox(this);
    kind_->setObjectName("WatchKind1");
    kind_->setAccessibleName(tr("Stop when"));
    // In the order of sim::Watch::Kind.
    kind_->addItems({tr("is written"), tr("changes"), tr("becomes"), tr("holds")});
    value_ = new QLineEdit(this);
    value_->setObjectName("WatchValue1");
    value_->setAccessibleName(tr("Value"));
    value_->setPlaceholderText(tr("a number: 5, -1, $FF"));
    FitPlaceholder(value_);
    error_ = ErrorLabel(this);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("&Register or port:"), place_);
    form->addRow(tr("&Stop when it:"), kind_);
    form->addRow(tr("&Value:"), value_);
    layout->addLayout(form);
    layout->addWidget(error_);
    ok_ = AddButtons(this, layout);

    // The fields are filled before the signals are connected, so no check runs on a half-filled
    // form; the call of Check at the end sets the first state of the value field, the reason and
    // OK.
    if (shown != nullptr) {
        place_->setCurrentText(QString::fromStdString(shown->place.Text()));
        kind_->setCurrentIndex(static_cast<int>(shown->kind));
        if (shown->kind == sim::Watch::Kind::Becomes || shown->kind == sim::Watch::Kind::Holds)
            value_->setText(QString::number(shown->value));
    } else {
        // A new watchpoint starts with a kind that needs no value, so OK is enabled as soon as the
        // dialog opens.
        kind_->setCurrentIndex(static_cast<int>(sim::Watch::Kind::Changed));
    }
    SayFaultOnEnter(value_, error_, ok_);
    connect(kind_, &QComboBox::currentIndexChanged, this, &WatchDialog::Check);
    connect(value_, &QLineEdit::textChanged, this, &WatchDialog::Check);
    Check();
}

// The enabled flag is not among the fields and keeps its default here; EditWatch carries the old
// one over.
std::optional<sim::Watch> WatchDialog::Watch() const {
    sim::Watch w;
    // The result is used without a test, so each text put into the place box must be one that
    // PlaceNamed knows.
    w.place = *sim::PlaceNamed(place_->currentText().toStdString());
    w.kind = static_cast<sim::Watch::Kind>(kind_->currentIndex());
    // Text left in the value field from another kind is ignored for the kinds that take no value,
    // and so cannot keep OK disabled.
    if (w.kind == sim::Watch::Kind::Becomes || w.kind == sim::Watch::Kind::Holds) {
        const std::optional<uint16_t> value =
            sim::NumberValue(value_->text().trimmed().toStdString());
        if (!value) return std::nullopt;
        w.value = *value;
    }
    return w;
}

// Runs at each change of the kind or the value. Switching from "becomes" with an empty value to
// "changes" disables the value field, clears the reason and enables OK; switching back brings the
// reason back. The typed text itself is kept throughout.
void WatchDialog::Check() {
    const auto kind = static_cast<sim::Watch::Kind>(kind_->currentIndex());
    value_->setEnabled(kind == sim::Watch::Kind::Becomes || kind == sim::Watch::Kind::Holds);
    const bool reads = Watch().has_value();
    ShowFault(value_, error_,
              reads ? QString() : tr("The value is not a number (decimal, or $ and hex digits)."));
    ok_->setEnabled(reads);
}

// ---------------------------------------------------------------------------------------
// ConditionDialog

ConditionDialog::ConditionDialog(QWidget* parent, const QString& where,
                                 const sim::Breakpoint* shown)
    : QDialog(parent) {
    setObjectName("ConditionDialog1");
    setWindowTitle(tr("Breakpoint at %1").arg(where));
    // Room for about 48 digits in the dialog's own font, so the width grows with the text size.
    setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 48);
    condition_ = new QLineEdit(this);
    condition_->setObjectName("Condition1");
    condition_->setAccessibleName(tr("Condition"));
    condition_->setPlaceholderText(tr("always, or e.g. R3 = 5 AND P1 <> 0"));
    FitPlaceholder(condition_);
    hitCount_ = new QSpinBox(this);
    hitCount_->setObjectName("HitCount1");
    hitCount_->setAccessibleName(tr("Stop on pass"));
    // The spin box shows its special text at its minimum, so a count of 1 reads as "every pass"
    // and 2 is the first that shows as a number.
    hitCount_->setRange(1, INT_MAX);
    hitCount_->setSpecialValueText(tr("every pass"));
    error_ = ErrorLabel(this);
    auto* help = new QLabel(tr("A pass is a time the line runs while the condition holds. "
                               "Compare R1-RF and P0-PF with =, <>, <, <=, >, >= against a "
                               "number or another register; join with AND, OR."),
                            this);
    help->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("&Condition:"), condition_);
    form->addRow(tr("Stop on &pass:"), hitCount_);
    layout->addLayout(form);
    layout->addWidget(help);
    layout->addWidget(error_);
    ok_ = AddButtons(this, layout);

    if (shown != nullptr) {
        condition_->setText(QString::fromStdString(shown->condition.Text()));
        // The stored count has 64 bits and the spin box an int: 0 is shown as 1, and 5000000000 as
        // 2147483647. The count is clamped before the cast, which could otherwise turn a large one
        // negative.
        hitCount_->setValue(static_cast<int>(std::clamp<uint64_t>(shown->hitCount, 1, INT_MAX)));
    }
    SayFaultOnEnter(condition_, error_, ok_);
    connect(condition_, &QLineEdit::textChanged, this, &ConditionDialog::Check);
    Check();
}

// Parses the text afresh at each call, so it gives none for a condition that does not read,
// whatever state OK is in.
std::optional<sim::Condition> ConditionDialog::Condition() const {
    return sim::Condition::Parse(condition_->text().toStdString());
}

uint64_t ConditionDialog::HitCount() const {
    return static_cast<uint64_t>(hitCount_->value());
}

// Unlike Condition, this passes an error object to the parser, as the reason is wanted here; it is
// read only when parsing failed.
void ConditionDialog::Check() {
    sim::ConditionError why;
    const bool reads = sim::Condition::Parse(condition_->text().toStdString(), &why).has_value();
    ShowFault(condition_, error_, reads ? QString() : CoreText(why.What()));
    ok_->setEnabled(reads);
}

// ---------------------------------------------------------------------------------------
// BreakpointsDock

BreakpointsDock::BreakpointsDock(QWidget* parent, workbench::Model& model,
                                 qtmodel::ModelSignals& told)
    : QWidget(parent), model_(model), table_(new qtmodel::BreakpointTable(model, told, this)) {
    // A screen reader sees the rows in view, none while the dock is closed.
    view_ = new RowsInViewTable(this);
    view_->setObjectName("BreakpointsView1");
    view_->setAccessibleName(tr("Breakpoints and watchpoints"));
    view_->setModel(table_);
    SetUpDockTable(view_);
    // The columns follow their texts (a condition typed, a breakpoint's place), which
    // were cut off at a width fixed for short ones.
    connect(table_, &QAbstractItemModel::modelReset, this, &BreakpointsDock::FitColumns);
    // A reset covers a wholesale change of the rows, the other two signals a changed text and an
    // added row; each can bring a text wider than its column.
    connect(table_, &QAbstractItemModel::dataChanged, this, &BreakpointsDock::FitColumns);
    connect(table_, &QAbstractItemModel::rowsInserted, this, &BreakpointsDock::FitColumns);
    // The line is shown first because EditSelected does not return until its dialog is closed. A
    // watchpoint has no line and goes straight to its dialog. While the dock is not editable,
    // activating a row still shows its line, but no dialog opens.
    connect(view_, &QAbstractItemView::activated, this, [this](const QModelIndex& at) {
        if (const int line = table_->LineOf(at.row()); line >= 0) emit ShowLine(line);
        EditSelected();
    });

    add_ = new QPushButton(tr("Add &Watch..."), this);
    add_->setObjectName("AddWatch1");
    edit_ = new QPushButton(tr("&Edit..."), this);
    edit_->setObjectName("EditStopPoint1");
    remove_ = new QPushButton(tr("&Remove"), this);
    remove_->setObjectName("RemoveStopPoint1");
    connect(add_, &QPushButton::clicked, this, &BreakpointsDock::AddWatch);
    connect(edit_, &QPushButton::clicked, this, &BreakpointsDock::EditSelected);
    connect(remove_, &QPushButton::clicked, this, &BreakpointsDock::RemoveSelected);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(edit_);
    buttons->addWidget(remove_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(view_);
}

// Disabling the buttons is not enough, since an activated row and the listing's popup reach the
// dialogs without them. The methods that change something therefore test the flag too.
void BreakpointsDock::SetEditable(bool editable) {
    editable_ = editable;
    for (QPushButton* b : {add_, edit_, remove_})
        b->setEnabled(editable);
}

void BreakpointsDock::FitColumns() {
    // The On column keeps its width: its check box needs no more.
    for (int column = 1; column < table_->columnCount(); ++column)
        view_->resizeColumnToContents(column);
}

// The timer's zero delay puts the fitting off until control is back in the event loop. With the
// dock as its context, nothing is called once the dock is gone.
void BreakpointsDock::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A new text size reaches the view's cells and header after this widget.
    if (e->type() == QEvent::FontChange) QTimer::singleShot(0, this, &BreakpointsDock::FitColumns);
}

// The table allows one selected row at most, so the first is the whole selection; -1 means none.
int BreakpointsDock::SelectedRow() const {
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void BreakpointsDock::EditLine(int line) {
    const workbench::Program& program = model_.CurrentProgram();
    if (!editable_ || program.FirstAddress(line) < 0) return;
    const QString where = QString::fromStdString(
        program.Names().Text(static_cast<uint32_t>(program.FirstAddress(line))));
    ConditionDialog dialog(this, tr("%1 (listing line %2)").arg(where).arg(line + 1),
                           model_.LineBreakpoint(line));
    if (dialog.exec() != QDialog::Accepted) return;
    // The breakpoint is looked up again rather than kept from before the dialog, whose event loop
    // may have let the model change. A line without one gets an enabled breakpoint; an existing
    // one, even if disabled, keeps its flag.
    const sim::Breakpoint* b = model_.LineBreakpoint(line);
    model_.SetLineBreakpoint(line, dialog.Condition().value_or(sim::Condition{}), dialog.HitCount(),
                             b == nullptr || b->enabled);
    // The row is sought only after the model has the breakpoint, as a new one had no row before.
    if (const int row = table_->RowOfLine(line); row >= 0) view_->selectRow(row);
}

// The dialog object outlives exec, so its fields can still be read after it closes.
void BreakpointsDock::AddWatch() {
    if (!editable_) return;
    WatchDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted || !dialog.Watch()) return;
    // A new watchpoint is taken to be the last in the model: with three after the addition, the
    // row of index 2 is selected. If the model refuses it, the selection stays as it was.
    if (model_.AddWatch(*dialog.Watch()))
        view_->selectRow(table_->RowOfWatch(static_cast<int>(model_.Watches().size()) - 1));
}

// The index is not checked, so it must be one of the model's watchpoints; EditSelected takes it
// from a selected row.
void BreakpointsDock::EditWatch(int index) {
    WatchDialog dialog(this, &model_.Watches()[static_cast<size_t>(index)]);
    if (dialog.exec() != QDialog::Accepted || !dialog.Watch()) return;
    sim::Watch w = *dialog.Watch();
    // The dialog does not show the enabled flag; without this line, editing a disabled watchpoint
    // would give it the default flag.
    w.enabled = model_.Watches()[static_cast<size_t>(index)].enabled;
    model_.ReplaceWatch(index, w);
}

// A row is either a breakpoint's or a watchpoint's, and a negative line tells that it is a
// watchpoint's. The line must be tested before WatchOf is asked.
void BreakpointsDock::EditSelected() {
    const int row = SelectedRow();
    if (!editable_ || row < 0) return;
    if (const int line = table_->LineOf(row); line >= 0) {
        EditLine(line);
        return;
    }
    EditWatch(table_->WatchOf(row));
}

void BreakpointsDock::RemoveSelected() {
    const int row = SelectedRow();
    if (!editable_ || row < 0) return;
    // A line has a row here because its breakpoint is set, so toggling takes it away. A disabled
    // one is removed as well, not enabled.
    if (const int line = table_->LineOf(row); line >= 0)
        model_.ToggleBreakpoint(line);
    else
        model_.RemoveWatch(table_->WatchOf(row));
}

} // namespace ui
