/*
 * Shows two grids of 16-bit values and tells the user's edits from what the code wrote by
 * comparing each cell's text with the value in written_, formatted in the grid's current format.
 * Show, ShowKeepingEdits and ShowValue set written_ along with the cells; Read takes written_ for
 * a cell that still matches and parses the text of one that does not. BeginRun copies written_ to
 * start_, and MarkChanged later compares the two, so the starting values must be in the grids
 * before BeginRun. Changes to a cell's text come back through itemChanged, which colours the cell
 * by how it will be read.
 */
#include "ui/StateGrids.h"

#include <QAbstractItemDelegate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>
#include <string_view>

#include "asm/Operands.h"
#include "ui/Palette.h"
#include "ui/Settings.h"

namespace ui {

namespace {

// Register aliases shown beside the register numbers.
const struct {
    // The row is also the register number. WriteLabels appends the suffix to the label, so row 5
    // becomes "R5   I", the text CreateGrid measures for the width of the label column; a longer
    // suffix needs a wider sample there.
    int row;
    const char* suffix;
} RegisterSuffixes[] = {{0, "  P"}, {1, "  A"}, {3, "  N"}, {4, "  M"}, {5, "   I"}};

// A value cell the user is still typing in counts with what it shows: its text goes
// into the grid before the grid is read, and the editor stays open.
void CommitCellEditor(QTableWidget* grid) {
    const QModelIndex at = grid->currentIndex();
    // indexWidget also returns an open item editor, and null when the current cell has none.
    QWidget* editor = at.isValid() ? grid->indexWidget(at) : nullptr;
    if (editor == nullptr) return;
    // The view answers this signal by calling the delegate's setModelData, so an editor without a
    // keystroke still writes nothing.
    emit grid->itemDelegateForIndex(at)->commitData(editor);
}

void CloseCellEditor(QTableWidget* grid) {
    // The commit comes first because closing with NoHint does not save the text.
    CommitCellEditor(grid);
    const QModelIndex at = grid->currentIndex();
    if (QWidget* editor = at.isValid() ? grid->indexWidget(at) : nullptr)
        emit grid->itemDelegateForIndex(at)->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// The value cells' editor writes back only what the user typed: an editor opened and
// left without a keystroke never changes the cell.
class ValueCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<QString(int row)> EditText;

    // The view calls this when an editor opens and again when the cell's data changes under it,
    // which is how an untouched editor follows a live value. Clearing the modified flag lets
    // setModelData and ShowGrid tell typing from filling.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line == nullptr || !EditText) return QStyledItemDelegate::setEditorData(editor, index);
        line->setText(EditText(index.row()));
        line->setModified(false);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // In binary format the editor offers "$0005" for a cell showing "0000 0000 0000 0101".
        // Writing that back untouched would make the cell look edited, since its text would no
        // longer match the written value.
        if (const auto* line = qobject_cast<QLineEdit*>(editor); line && !line->isModified())
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// A value cell whose text does not read as a number reads as 0 at the next start; it
// shows so, in the palette's text colour mixed with red, until a start rewrites it. A
// cell that shows what the grid wrote there reads as that value, in any format.
void MarkCellReading(QTableWidgetItem* item, bool written) {
    if (item == nullptr || item->column() != 1) return;
    const CellReading reading = ReadCell(item->text());
    QTableWidget* grid = item->tableWidget();
    const QSignalBlocker quiet(grid); // the marking itself is no change of the value
    // Parsing is passed over here: a written "-1" in signed format would otherwise get the tooltip
    // "reads as 65535".
    if (written) {
        item->setData(Qt::ForegroundRole, QVariant());
        item->setToolTip(QString());
        return;
    }
    if (reading.number) {
        item->setData(Qt::ForegroundRole, QVariant());
        // The tooltip appears only where the typed text differs from the plain decimal value:
        // 70000 gets "reads as 4464", 42 gets none.
        item->setToolTip(QString::number(reading.value) == item->text()
                             ? QString()
                             : QObject::tr("reads as %1").arg(reading.value));
        return;
    }
    item->setForeground(Mix(grid->palette().color(QPalette::Text), QColor(220, 30, 30), 75));
    item->setToolTip(QObject::tr("reads as 0"));
}

// Indexed by the value of NumberFormat, so the order must follow the enum. These strings are
// stored in the settings; a renamed one is no longer recognised by RestoreFormats.
const char* const FormatKeys[] = {"decimal", "hex", "signed", "binary"};
const char* const GridKeys[] = {"grids/registerFormat", "grids/portFormat"};

} // namespace

QString FormatValue(uint16_t value, NumberFormat format) {
    switch (format) {
    case NumberFormat::Decimal: break;
    case NumberFormat::Hex:
        // 255 becomes "ff", "FF", "00FF" and then "$00FF".
        return QLatin1Char('$') + QString::number(value, 16).toUpper().rightJustified(4, '0');
    case NumberFormat::Signed: return QString::number(static_cast<int16_t>(value));
    case NumberFormat::Binary: {
        QString bits = QString::number(value, 2).rightJustified(16, '0');
        // Spaces go in from the right, at 12, 8 and 4, so that an insertion does not shift the
        // places still to come: 5 gives "0000 0000 0000 0101".
        for (int at = 12; at > 0; at -= 4)
            bits.insert(at, QLatin1Char(' '));
        return bits;
    }
    }
    return QString::number(value);
}

// Whether the text is a number is found by converting it twice with different defaults: "xyz"
// gives 0 and then 1, so number is false, while "0" gives 0 both times. The view points into
// bytes, which must outlive both conversions.
CellReading ReadCell(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
    // A text that is no number gives the default, whichever default is asked for.
    const int32_t asZero = assembler::IntOrDefault(view, 0);
    // The low 16 bits: 70000 reads 4464, -1 reads 65535.
    return {static_cast<uint16_t>(asZero), asZero == assembler::IntOrDefault(view, 1)};
}

// Builds the labels and grids with their cells still empty; WriteLabels fills the label column,
// and Show or ShowValue the values.
StateGrids::StateGrids(QWidget* parent) : QWidget(parent) {
    Label2 = new QLabel(tr("Registers"), this);
    Label2->setObjectName("Label2");
    Label3 = new QLabel(tr("Ports"), this);
    Label3->setObjectName("Label3");
    RegGrid1 = CreateGrid("RegGrid1", 0);
    PortGrid1 = CreateGrid("PortGrid1", 1);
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
}

// Builds one grid of fixed size; index is 0 for registers and 1 for ports, and selects the entries
// of format_, written_, start_ and changed_ that belong to it.
QTableWidget* StateGrids::CreateGrid(const char* name, int index) {
    auto* grid = new QTableWidget(16, 2, this);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    const QFontMetrics fm = grid->fontMetrics();
    const int rowHeight = fm.height() + 6;
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setMinimumSectionSize(rowHeight);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    const int labelWidth = fm.horizontalAdvance("R5   I") + 12;
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setColumnWidth(0, labelWidth);
    const QPalette pal = grid->palette();
    auto* delegate = new ValueCellDelegate(grid);
    delegate->EditText = [this, index](int row) { return EditText(index, row); };
    grid->setItemDelegateForColumn(1, delegate);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, index](const QPoint& at) { ShowFormatMenu(index, at); });
    for (int row = 0; row < 16; ++row) {
        auto* label = new QTableWidgetItem;
        label->setFlags(Qt::ItemIsEnabled); // the label column is fixed
        label->setBackground(pal.button());
        label->setForeground(pal.buttonText());
        grid->setItem(row, 0, label);
        auto* value = new QTableWidgetItem;
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, 1, value);
    }
    // With the scroll bars off, all sixteen rows must fit: a row height of 22 and a frame of 1
    // give 16 * 22 + 2 = 354.
    grid->setFixedHeight(16 * rowHeight + 2 * grid->frameWidth());
    // Connected only after the cells are filled, because the handler reaches the grid through
    // RegGrid1 or PortGrid1, which are not set until below.
    connect(grid, &QTableWidget::itemChanged, this, [this, index](QTableWidgetItem* item) {
        MarkCellReading(item, item->column() == 1 && ShowsWritten(index, item->row()));
    });
    // The constructor assigns the returned pointer too, but FitWidth needs the member already, as
    // it finds the grid through Grid().
    if (index == 0)
        RegGrid1 = grid;
    else
        PortGrid1 = grid;
    FitWidth(index);
    return grid;
}

void StateGrids::FitWidth(int grid) {
    QTableWidget* g = Grid(grid);
    // Wide enough for the widest value in bold, as a changed value is shown.
    QFont bold = g->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // Each sample is one character longer than the longest real value, "1111 1111 1111 1111" or
    // "-32768", which leaves some room.
    const char* widest = format_[grid] == NumberFormat::Binary ? "0000 0000 0000 00000" : "-655350";
    const int valueWidth = fm.horizontalAdvance(widest) + 12;
    g->setColumnWidth(1, valueWidth);
    g->setFixedWidth(g->columnWidth(0) + valueWidth + 2 * g->frameWidth());
}

void StateGrids::WriteLabels() {
    static const char Hex[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        RegGrid1->item(i, 0)->setText(QString("R") + QLatin1Char(Hex[i]));
        PortGrid1->item(i, 0)->setText(QString("P") + QLatin1Char(Hex[i]));
    }
    // The suffix is added to a label just rewritten above, so calling WriteLabels again does not
    // add it twice.
    for (const auto& s : RegisterSuffixes) {
        QTableWidgetItem* label = RegGrid1->item(s.row, 0);
        label->setText(label->text() + s.suffix);
    }
}

void StateGrids::Show(const std::array<uint16_t, 16>& regs, const std::array<uint16_t, 16>& ports) {
    ShowGrid(0, regs, false);
    ShowGrid(1, ports, false);
}

void StateGrids::ShowKeepingEdits(const std::array<uint16_t, 16>& regs,
                                  const std::array<uint16_t, 16>& ports) {
    ShowGrid(0, regs, true);
    ShowGrid(1, ports, true);
}

// Compares texts, so an edit typed back to the written text counts as untouched. format_ must be
// the format the cell was written in. A new, empty cell matches no value and counts as edited
// until Show or ShowValue fills it.
bool StateGrids::ShowsWritten(int grid, int row) const {
    return Grid(grid)->item(row, 1)->text() ==
           FormatValue(written_[grid][static_cast<size_t>(row)], format_[grid]);
}

void StateGrids::ShowGrid(int grid, const std::array<uint16_t, 16>& values, bool keepEdits) {
    QTableWidget* g = Grid(grid);
    // A cell editor the user has typed in keeps its text; one opened without a
    // keystroke follows the cell.
    const QModelIndex open = g->currentIndex();
    const auto* editor =
        qobject_cast<const QLineEdit*>(open.isValid() ? g->indexWidget(open) : nullptr);
    // The row being typed in, or -1, which matches no row.
    const int typing =
        editor != nullptr && editor->isModified() && open.column() == 1 ? open.row() : -1;
    for (int i = 0; i < 16; ++i) {
        const auto at = static_cast<size_t>(i);
        // A skipped cell keeps its old written_ value too, so it still counts as edited on the
        // next call.
        if (keepEdits && (i == typing || !ShowsWritten(grid, i))) continue;
        // Stored before the text is set: setText fires itemChanged, whose handler calls
        // ShowsWritten and would otherwise judge the new text against the old value.
        written_[grid][at] = values[at];
        const QString text = FormatValue(values[at], format_[grid]);
        // An unchanged text is not written again: a live display touches only the cells
        // whose value moved.
        if (g->item(i, 1)->text() != text) g->item(i, 1)->setText(text);
    }
}

// Replaces the cell's text even if the user changed it, and sets written_ first for the same
// reason as ShowGrid.
void StateGrids::ShowValue(int grid, int row, uint16_t value) {
    written_[grid][static_cast<size_t>(row)] = value;
    Grid(grid)->item(row, 1)->setText(FormatValue(value, format_[grid]));
}

void StateGrids::Read(std::array<uint16_t, 16>& regs, std::array<uint16_t, 16>& ports) {
    CommitCellEditor(RegGrid1);
    CommitCellEditor(PortGrid1);
    for (int grid = 0; grid < 2; ++grid) {
        auto& values = grid == 0 ? regs : ports;
        for (int i = 0; i < 16; ++i) {
            const auto at = static_cast<size_t>(i);
            // A written value is taken from written_ rather than parsed from its display text, so
            // grouped binary digits come back exactly. An edited cell goes through ReadCell.
            values[at] = ShowsWritten(grid, i) ? written_[grid][at]
                                               : ReadCell(Grid(grid)->item(i, 1)->text()).value;
        }
    }
}

void StateGrids::BeginRun() {
    for (int grid = 0; grid < 2; ++grid) {
        // The baseline is what was last written, not what the cells show: an edit counts only
        // after its value has been written back to the grid.
        start_[grid] = written_[grid];
        for (int i = 0; i < 16; ++i) {
            if (!changed_[grid][i]) continue;
            changed_[grid][i] = false;
            QTableWidgetItem* item = Grid(grid)->item(i, 1);
            // Font and background changes would also fire itemChanged. Only the grid's signals are
            // blocked; its model still tells the view to repaint.
            const QSignalBlocker quiet(Grid(grid));
            item->setFont(QFont());
            item->setData(Qt::BackgroundRole, QVariant());
        }
    }
}

// Compares with the start of the run, not with the previous call: a value going from 5 to 7 is
// marked, and loses the mark if it returns to 5. Cells whose mark stays the same are not touched.
void StateGrids::MarkChanged() {
    for (int grid = 0; grid < 2; ++grid) {
        QTableWidget* g = Grid(grid);
        const QSignalBlocker quiet(g);
        for (int i = 0; i < 16; ++i) {
            const auto at = static_cast<size_t>(i);
            const bool changed = written_[grid][at] != start_[grid][at];
            if (changed == changed_[grid][i]) continue;
            changed_[grid][i] = changed;
            QTableWidgetItem* item = g->item(i, 1);
            QFont font = item->font();
            font.setBold(changed);
            item->setFont(font);
            if (changed)
                item->setBackground(Tint(g->palette(), QColor(240, 170, 0), 30));
            else
                item->setData(Qt::BackgroundRole, QVariant());
        }
    }
}

QString StateGrids::EditText(int grid, int row) const {
    const QString text = Grid(grid)->item(row, 1)->text();
    // A cell the user changed fails ShowsWritten and opens with the user's own text, even in
    // binary format.
    if (format_[grid] == NumberFormat::Binary && ShowsWritten(grid, row))
        return FormatValue(written_[grid][static_cast<size_t>(row)], NumberFormat::Hex);
    return text;
}

void StateGrids::SetFormat(int grid, NumberFormat format) {
    if (format == format_[grid]) return;
    // The cells showing what was written are written again in the new format; a cell
    // the user changed keeps the user's text.
    bool written[16];
    // Must be collected before format_ changes, because ShowsWritten formats with it.
    for (int i = 0; i < 16; ++i)
        written[i] = ShowsWritten(grid, i);
    // Set before the cells are rewritten, so that the itemChanged handler recognises the new texts
    // as written.
    format_[grid] = format;
    for (int i = 0; i < 16; ++i)
        if (written[i])
            Grid(grid)->item(i, 1)->setText(
                FormatValue(written_[grid][static_cast<size_t>(i)], format));
    FitWidth(grid);
    AppSettings().setValue(GridKeys[grid], FormatKeys[static_cast<int>(format)]);
}

void StateGrids::RestoreFormats() {
    const QSettings settings = AppSettings();
    for (int grid = 0; grid < 2; ++grid) {
        const QString key = settings.value(GridKeys[grid]).toString();
        // A missing or unknown key matches none of the names and leaves the grid's format as it
        // is.
        for (int f = 0; f < 4; ++f)
            if (key == QLatin1String(FormatKeys[f])) SetFormat(grid, static_cast<NumberFormat>(f));
    }
}

void StateGrids::ShowFormatMenu(int grid, const QPoint& at) {
    QMenu menu(this);
    // In the order of NumberFormat, since the loop index is stored as the action's data and cast
    // back to the enum.
    const QString names[] = {tr("&Decimal"), tr("&Hexadecimal ($)"), tr("&Signed decimal"),
                             tr("&Binary")};
    for (int f = 0; f < 4; ++f) {
        QAction* a = menu.addAction(names[f]);
        a->setCheckable(true);
        a->setChecked(static_cast<int>(format_[grid]) == f);
        a->setData(f);
    }
    // The position arrives in viewport coordinates, as the grid is a scroll area. exec returns
    // null when the menu is dismissed, and the format then stays.
    if (QAction* chosen = menu.exec(Grid(grid)->viewport()->mapToGlobal(at)))
        SetFormat(grid, static_cast<NumberFormat>(chosen->data().toInt()));
}

void StateGrids::CloseEditors() {
    CloseCellEditor(RegGrid1);
    CloseCellEditor(PortGrid1);
}

} // namespace ui
