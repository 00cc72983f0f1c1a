#include "ui/StateGrids.h"

#include <QAbstractItemDelegate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <string_view>

#include "asm/Operands.h"
#include "ui/Palette.h"

namespace ui {

namespace {

// Register aliases shown beside the register numbers.
const struct {
    int row;
    const char* suffix;
} RegisterSuffixes[] = {{0, "  P"}, {1, "  A"}, {3, "  N"}, {4, "  M"}, {5, "   I"}};

// A value cell the user is still typing in counts with what it shows: its text goes
// into the grid before the grid is read, and the editor stays open.
void CommitCellEditor(QTableWidget* grid) {
    const QModelIndex at = grid->currentIndex();
    QWidget* editor = at.isValid() ? grid->indexWidget(at) : nullptr;
    if (editor == nullptr) return;
    emit grid->itemDelegateForIndex(at)->commitData(editor);
}

void CloseCellEditor(QTableWidget* grid) {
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

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (const auto* line = qobject_cast<QLineEdit*>(editor); line && !line->isModified())
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// A value cell whose text does not read as a number reads as 0 at the next start; it
// shows so, in the palette's text colour mixed with red, until a start rewrites it.
void MarkCellReading(QTableWidgetItem* item) {
    if (item == nullptr || item->column() != 1) return;
    const CellReading reading = ReadCell(item->text());
    QTableWidget* grid = item->tableWidget();
    const QSignalBlocker quiet(grid); // the marking itself is no change of the value
    if (reading.number) {
        item->setData(Qt::ForegroundRole, QVariant());
        item->setToolTip(QString::number(reading.value) == item->text()
                             ? QString()
                             : QObject::tr("reads as %1").arg(reading.value));
        return;
    }
    item->setForeground(Mix(grid->palette().color(QPalette::Text), QColor(220, 30, 30), 75));
    item->setToolTip(QObject::tr("reads as 0"));
}

} // namespace

CellReading ReadCell(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
    // A text that is no number gives the default, whichever default is asked for.
    const int32_t asZero = assembler::IntOrDefault(view, 0);
    // The low 16 bits: 70000 reads 4464, -1 reads 65535.
    return {static_cast<uint16_t>(asZero), asZero == assembler::IntOrDefault(view, 1)};
}

StateGrids::StateGrids(QWidget* parent) : QWidget(parent) {
    Label2 = new QLabel(tr("Registers"), this);
    Label2->setObjectName("Label2");
    Label3 = new QLabel(tr("Ports"), this);
    Label3->setObjectName("Label3");
    RegGrid1 = CreateGrid("RegGrid1");
    PortGrid1 = CreateGrid("PortGrid1");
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

QTableWidget* StateGrids::CreateGrid(const char* name) {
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
    const int valueWidth = fm.horizontalAdvance("655350") + 12;
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setColumnWidth(0, labelWidth);
    grid->setColumnWidth(1, valueWidth);
    const QPalette pal = grid->palette();
    grid->setItemDelegateForColumn(1, new ValueCellDelegate(grid));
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
    const int frame = 2 * grid->frameWidth();
    grid->setFixedSize(labelWidth + valueWidth + frame, 16 * rowHeight + frame);
    connect(grid, &QTableWidget::itemChanged, grid, &MarkCellReading);
    return grid;
}

void StateGrids::WriteLabels() {
    static const char Hex[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        RegGrid1->item(i, 0)->setText(QString("R") + QLatin1Char(Hex[i]));
        PortGrid1->item(i, 0)->setText(QString("P") + QLatin1Char(Hex[i]));
    }
    for (const auto& s : RegisterSuffixes) {
        QTableWidgetItem* label = RegGrid1->item(s.row, 0);
        label->setText(label->text() + s.suffix);
    }
}

void StateGrids::Show(const std::array<uint16_t, 16>& regs, const std::array<uint16_t, 16>& ports) {
    for (int i = 0; i < 16; ++i)
        RegGrid1->item(i, 1)->setText(QString::number(regs[static_cast<size_t>(i)]));
    for (int i = 0; i < 16; ++i)
        PortGrid1->item(i, 1)->setText(QString::number(ports[static_cast<size_t>(i)]));
}

void StateGrids::Read(std::array<uint16_t, 16>& regs, std::array<uint16_t, 16>& ports) {
    CommitCellEditor(RegGrid1);
    CommitCellEditor(PortGrid1);
    for (int i = 0; i < 16; ++i)
        regs[static_cast<size_t>(i)] = ReadCell(RegGrid1->item(i, 1)->text()).value;
    for (int i = 0; i < 16; ++i)
        ports[static_cast<size_t>(i)] = ReadCell(PortGrid1->item(i, 1)->text()).value;
}

void StateGrids::CloseEditors() {
    CloseCellEditor(RegGrid1);
    CloseCellEditor(PortGrid1);
}

} // namespace ui
