#include "ui/simulator/StateGrids.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "asm/Operands.h"
#include "ui/app/HexString.h"
#include "ui/app/Settings.h"
#include "ui/display/Palette.h"

namespace ui {

namespace {

// Register aliases shown beside the register numbers.
const struct {
    int row;
    const char* suffix;
} RegisterSuffixes[] = {{0, "  P"}, {1, "  A"}, {3, "  N"}, {4, "  M"}, {5, "   I"}};

QString RowLabel(workbench::Table table, int row) {
    QString label = RegisterName(table == workbench::Table::Registers ? 'R' : 'P', row);
    if (table == workbench::Table::Registers)
        for (const auto& s : RegisterSuffixes)
            if (s.row == row) label += QLatin1String(s.suffix);
    return label;
}

// The cell of row in a grid's value column, the one the user types into.
QModelIndex ValueCell(QTableView* grid) {
    const QModelIndex at = grid->currentIndex();
    return at.isValid() && at.column() == 1 ? at : QModelIndex();
}

// An open cell edit ends with what was typed taken whenever the user leaves it, also
// by ways the editor itself never sees: a shortcut (Ctrl+E, F6, Ctrl+F9), a menu opened
// from the menu bar, a press on a button that takes no focus. The editor's own keys
// (Enter, Escape, Tab) and a focus moved elsewhere its delegate handles itself.
class EditExits : public QObject {
  public:
    EditExits(QWidget* editor, std::function<void()> leave)
        : QObject(editor), editor_(editor), leave_(std::move(leave)) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Hide:
            // The edit has ended its own way (Enter, Escape); nothing is left to leave.
            if (watched == editor_) {
                qApp->removeEventFilter(this);
                leave_ = nullptr;
            }
            break;
        case QEvent::Shortcut: Leave(); break;
        case QEvent::MouseButtonPress:
            if (auto* w = qobject_cast<QWidget*>(watched); w != nullptr && !Inside(w)) Leave();
            break;
        case QEvent::FocusOut:
            // A menu opening takes the keyboard without moving the focus; the editor's
            // own menu (cut, copy, paste) leaves the edit open.
            if (watched == editor_ &&
                static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason &&
                !Inside(QApplication::activePopupWidget()))
                Leave();
            break;
        default: break;
        }
        return false;
    }

  private:
    // Whether w is the editor or belongs to it, its own menu (a window) included.
    bool Inside(const QWidget* w) const {
        if (w == nullptr) return true;
        for (; w != nullptr; w = w->parentWidget())
            if (w == editor_) return true;
        return false;
    }
    void Leave() {
        if (!leave_) return;
        qApp->removeEventFilter(this);
        const std::function<void()> leave = std::move(leave_);
        leave_ = nullptr;
        leave();
    }

    QWidget* editor_;
    std::function<void()> leave_;
};

// The value cells' editor writes back only what the user typed: an editor opened and
// left without a keystroke never changes the value, and a live display does not
// overwrite what the user is typing.
class ValueCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* self = const_cast<ValueCellDelegate*>(this);
        new EditExits(editor, [self, editor = QPointer<QWidget>(editor)] {
            if (editor.isNull()) return;
            emit self->commitData(editor);
            emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
        });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line == nullptr) return QStyledItemDelegate::setEditorData(editor, index);
        if (line->isModified()) return;
        line->setText(index.data(Qt::EditRole).toString());
        line->setModified(false);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (const auto* line = qobject_cast<QLineEdit*>(editor); line && !line->isModified())
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

const char* const GridKeys[] = {kRegisterFormatKey, kPortFormatKey};

} // namespace

QString ValueText(uint16_t value, NumberFormat format) {
    return QString::fromStdString(workbench::FormatValue(value, format));
}

CellReading ReadCell(const QString& text, NumberFormat format) {
    const QByteArray bytes = text.toLatin1();
    return workbench::ReadCell(
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), format);
}

// ---------------------------------------------------------------------------------------
// StateTable

StateTable::StateTable(workbench::Model& model, workbench::Table table, QObject* parent)
    : QAbstractTableModel(parent), model_(model), table_(table) {}

int StateTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 16;
}

int StateTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant StateTable::headerData(int section, Qt::Orientation o, int role) const {
    // The headers are hidden; a screen reader reads them with each cell.
    if (role != Qt::DisplayRole) return {};
    const bool registers = table_ == workbench::Table::Registers;
    if (o == Qt::Vertical) return RegisterName(registers ? 'R' : 'P', section);
    if (section == 1) return QObject::tr("Value");
    return registers ? QObject::tr("Register") : QObject::tr("Port");
}

Qt::ItemFlags StateTable::flags(const QModelIndex& index) const {
    if (index.column() == 0) return Qt::ItemIsEnabled; // the label column is fixed
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant StateTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    if (index.column() == 0) {
        switch (role) {
        case Qt::DisplayRole: return RowLabel(table_, row);
        case Qt::BackgroundRole: return palette_.button();
        case Qt::ForegroundRole: return palette_.buttonText();
        default: return {};
        }
    }
    const auto at = static_cast<size_t>(row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return ValueText(shown_[at], format_);
    // "R3 1234": the cell says whose value it holds, in the grid's format; the
    // register's alias and a change by the last run are said after it.
    case Qt::AccessibleTextRole:
        return RegisterName(table_ == workbench::Table::Registers ? 'R' : 'P', row) +
               QLatin1Char(' ') + ValueText(shown_[at], format_);
    case Qt::AccessibleDescriptionRole: {
        QStringList said;
        if (const QString alias = RowLabel(table_, row).mid(2).simplified(); !alias.isEmpty())
            said << QObject::tr("alias %1").arg(alias);
        if (changed_[at]) said << QObject::tr("changed by the last run");
        return said.join(QStringLiteral(", "));
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        if (changed_[at]) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        if (changed_[at]) return Colour(palette_, Role::Changed);
        return {};
    case Qt::ToolTipRole:
        if (model_.Pending(table_, row))
            return QObject::tr("typed during the run: taken over when it ends");
        return {};
    default: return {};
    }
}

bool StateTable::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 1 || role != Qt::EditRole) return false;
    // Nothing is taken while a Run Back searches the history.
    if (model_.Session().RunBackActive()) return false;
    const QString text = value.toString();
    const CellReading reading = ReadCell(text, format_);
    const QString name = RowLabel(table_, index.row()).left(2);
    if (!reading.number)
        emit ReadAs(QObject::tr("%1: \"%2\" is no number and reads as 0").arg(name, text));
    else if (reading.cut)
        emit ReadAs(QObject::tr("%1: %2 is cut to 16 bits and reads as %3")
                        .arg(name, text.trimmed(), ValueText(reading.value, format_)));
    else
        emit ReadAs(QString());
    model_.SetValue(table_, index.row(), reading.value);
    // During a run the typed value shows until the run's end takes it over.
    shown_[static_cast<size_t>(index.row())] = reading.value;
    emit dataChanged(index, index);
    return true;
}

void StateTable::Show(const machine::Registers& values) {
    for (int row = 0; row < 16; ++row) {
        const auto at = static_cast<size_t>(row);
        const uint16_t v = model_.Pending(table_, row).value_or(values[at]);
        if (v == shown_[at]) continue;
        shown_[at] = v;
        emit dataChanged(index(row, 1), index(row, 1));
    }
}

void StateTable::SetFormat(NumberFormat format) {
    if (format == format_) return;
    format_ = format;
    emit dataChanged(index(0, 1), index(15, 1));
}

void StateTable::BeginRun() {
    start_ = shown_;
    if (changed_ == std::array<bool, 16>{}) return;
    changed_ = {};
    emit dataChanged(index(0, 1), index(15, 1));
}

void StateTable::MarkChanged() {
    for (int row = 0; row < 16; ++row) {
        const auto at = static_cast<size_t>(row);
        const bool changed = shown_[at] != start_[at];
        if (changed == changed_[at]) continue;
        changed_[at] = changed;
        emit dataChanged(index(row, 1), index(row, 1));
    }
}

void StateTable::SetPalette(const QPalette& palette) {
    palette_ = palette;
    emit dataChanged(index(0, 0), index(15, 1));
}

// ---------------------------------------------------------------------------------------
// StateGrids

StateGrids::StateGrids(workbench::Model& model, QWidget* parent) : QWidget(parent), model_(model) {
    tables_[0] = new StateTable(model, workbench::Table::Registers, this);
    tables_[1] = new StateTable(model, workbench::Table::Ports, this);
    for (StateTable* t : tables_) {
        t->SetPalette(palette());
        connect(t, &StateTable::ReadAs, this, &StateGrids::ReadAs);
    }
    Label2 = new QLabel(tr("Registers"), this);
    Label2->setObjectName("Label2");
    Label3 = new QLabel(tr("Ports"), this);
    Label3->setObjectName("Label3");
    RegGrid1 = CreateGrid("RegGrid1", 0);
    PortGrid1 = CreateGrid("PortGrid1", 1);
    RegGrid1->setAccessibleName(tr("Registers"));
    PortGrid1->setAccessibleName(tr("Ports"));
    Label2->setBuddy(RegGrid1);
    Label3->setBuddy(PortGrid1);

    auto* regColumn = new QVBoxLayout;
    regColumn->addWidget(Label2);
    regColumn->addWidget(RegGrid1);
    auto* portColumn = new QVBoxLayout;
    portColumn->addWidget(Label3);
    portColumn->addWidget(PortGrid1);
    auto* grids = new QHBoxLayout(this);
    grids->setContentsMargins(0, 0, 0, 0);
    grids->addLayout(regColumn);
    grids->addSpacing(8);
    grids->addLayout(portColumn);
    Refresh();
}

QTableView* StateGrids::CreateGrid(const char* name, int index) {
    auto* grid = new QTableView(this);
    grid->setObjectName(name);
    grid->setModel(tables_[index]);
    // Arrows move through the cells; Tab goes on to the next pane, as the layout has it.
    grid->setTabKeyNavigation(false);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setItemDelegateForColumn(1, new ValueCellDelegate(grid));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, index](const QPoint& at) { ShowFormatMenu(index, at); });
    if (index == 0)
        RegGrid1 = grid;
    else
        PortGrid1 = grid;
    FitSize(index);
    return grid;
}

void StateGrids::FitSize(int grid) {
    // Sixteen rows, each a line of the grid's font high, the whole grid without a
    // scroll bar at any text size.
    QTableView* g = Grid(grid);
    const QFontMetrics fm = g->fontMetrics();
    const int rowHeight = fm.height() + 6;
    g->verticalHeader()->setMinimumSectionSize(rowHeight);
    g->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Room for "R5   I" as at the normal size, and never less than the widest label
    // within the cell's margins, which a larger size can need. The exact advance, as the
    // cell lays its text out: a whole-pixel one can be a pixel short ("R4 ...").
    const QFontMetricsF exact(g->font());
    // The text's margins at both sides, and the grid's line, which the cell's width
    // includes.
    const int margins =
        2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) +
        (g->showGrid() ? 1 : 0);
    int labelWidth = fm.horizontalAdvance("R5   I") + 12;
    for (int row = 0; row < 16; ++row) {
        const QString label = g->model()->index(row, 0).data().toString();
        labelWidth = std::max(
            labelWidth, static_cast<int>(std::ceil(exact.horizontalAdvance(label))) + margins);
    }
    g->setColumnWidth(0, labelWidth);
    g->setFixedHeight(16 * rowHeight + 2 * g->frameWidth());
    FitWidth(grid);
}

void StateGrids::FitWidth(int grid) {
    QTableView* g = Grid(grid);
    // Wide enough for the widest value in bold, as a changed value is shown.
    QFont bold = g->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const char* widest = Format(grid) == NumberFormat::Binary ? "0000 0000 0000 00000" : "-655350";
    const int valueWidth = fm.horizontalAdvance(widest) + 12;
    g->setColumnWidth(1, valueWidth);
    g->setFixedWidth(g->columnWidth(0) + valueWidth + 2 * g->frameWidth());
}

void StateGrids::Refresh() {
    const sim::Snapshot s = model_.Session().Latest();
    tables_[0]->Show(s.Regs);
    tables_[1]->Show(s.Ports);
}

void StateGrids::BeginRun() {
    Refresh();
    for (StateTable* t : tables_)
        t->BeginRun();
}

void StateGrids::MarkChanged() {
    for (StateTable* t : tables_)
        t->MarkChanged();
}

void StateGrids::SetFormat(int grid, NumberFormat format) {
    if (format == Format(grid)) return;
    tables_[grid]->SetFormat(format);
    FitWidth(grid);
    AppSettings().setValue(GridKeys[grid], QLatin1String(workbench::FormatName(format)));
}

void StateGrids::RestoreFormats() {
    const QSettings settings = AppSettings();
    for (int grid = 0; grid < 2; ++grid) {
        const QByteArray key = settings.value(GridKeys[grid]).toString().toLatin1();
        if (const auto format = workbench::FormatNamed(key.toStdString())) SetFormat(grid, *format);
    }
}

void StateGrids::ShowFormatMenu(int grid, const QPoint& at) {
    QMenu menu(this);
    const QString names[] = {tr("&Decimal"), tr("&Hexadecimal ($)"), tr("&Signed decimal"),
                             tr("&Binary")};
    for (int f = 0; f < 4; ++f) {
        QAction* a = menu.addAction(names[f]);
        a->setCheckable(true);
        a->setChecked(static_cast<int>(Format(grid)) == f);
        a->setData(f);
    }
    if (QAction* chosen = menu.exec(Grid(grid)->viewport()->mapToGlobal(at)))
        SetFormat(grid, static_cast<NumberFormat>(chosen->data().toInt()));
}

void StateGrids::CloseEditors() {
    for (QTableView* grid : {RegGrid1, PortGrid1}) {
        const QModelIndex at = ValueCell(grid);
        QWidget* editor = at.isValid() ? grid->indexWidget(at) : nullptr;
        if (editor == nullptr) continue;
        QAbstractItemDelegate* delegate = grid->itemDelegateForIndex(at);
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void StateGrids::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Every colour of the cells follows the palette, the label column's too.
    if (e->type() == QEvent::PaletteChange)
        for (StateTable* t : tables_)
            t->SetPalette(palette());
    if (e->type() == QEvent::FontChange && PortGrid1 != nullptr)
        for (int grid = 0; grid < 2; ++grid)
            FitSize(grid);
}

} // namespace ui
