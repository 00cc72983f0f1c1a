/*
 * Shows the program's symbols in a table that can be sorted and filtered, and reports the one the
 * user picks. A new list goes from the dock into the model and through a sorting proxy to the
 * view; while the dock is hidden it waits in pending_ for the next show event. The model gives a
 * cell's display text and its sort key under different roles, and its own row number under a
 * third, so a pick in the sorted view leads back to the unsorted list.
 */
#include "ui/docks/SymbolsDock.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "asm/Operands.h"
#include "machine/HexText.h"
#include "ui/app/HexString.h"
#include "ui/display/RowsInView.h"
#include "ui/docks/DockTable.h"
#include "ui/source/FileCommands.h"

namespace ui {

// Labels are settled first, so an address that happens to fall in the register or port range still
// shows as an address: a label at 10 gives "00A".
QString SymbolValueText(const assembler::SymbolRecord& s) {
    if (s.kind == assembler::SymbolKind::Label) return HexString(static_cast<uint32_t>(s.value), 3);
    // The predefined register and port values, which an EQU may take over.
    using assembler::kPortBase, assembler::kRegisterBase;
    // The test goes by value alone and takes sixteen values: kRegisterBase + 3 is register 3,
    // while kRegisterBase + 16 falls through to the tests below.
    if (s.value >= kRegisterBase && s.value < kRegisterBase + 16)
        return RegisterName('R', s.value - kRegisterBase);
    if (s.value >= kPortBase && s.value < kPortBase + 16)
        return RegisterName('P', s.value - kPortBase);
    return QStringLiteral("%1 (%2)").arg(s.value).arg(
        QString::fromStdString(machine::AsmHex(static_cast<uint32_t>(s.value), 1)));
}

int SymbolsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(symbols_.size());
}

int SymbolsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant SymbolsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case kNameColumn: return tr("Name");
    case kValueColumn: return tr("Value");
    case kKindColumn: return tr("Kind");
    case kFileColumn: return tr("File");
    default: return tr("Line");
    }
}

QVariant SymbolsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const assembler::SymbolRecord& s = symbols_[static_cast<size_t>(index.row())];
    if (role == SymbolIndexRole) return index.row();
    if (role == Qt::ToolTipRole)
        return tr("Double-click to show where %1 is defined").arg(QString::fromStdString(s.name));
    const bool sort = role == SortRole;
    if (role != Qt::DisplayRole && !sort) return {};
    switch (index.column()) {
    case kNameColumn:
        // The proxy compares strings case-sensitively by default; upper-case keys keep "loop" and
        // "LOOP" together.
        return sort ? QString::fromStdString(s.name).toUpper() : QString::fromStdString(s.name);
    // Sorted as a number, 9 comes before 10; as text it would come after.
    case kValueColumn: return sort ? QVariant(s.value) : QVariant(SymbolValueText(s));
    case kKindColumn: return s.kind == assembler::SymbolKind::Label ? tr("label") : tr("EQU");
    case kFileColumn: return FileNamePart(FromFileSystem(s.File()));
    // Lines are stored from 0 and shown from 1.
    default: return sort ? QVariant(s.line) : QVariant(s.line + 1);
    }
}

void SymbolsModel::SetSymbols(std::vector<assembler::SymbolRecord> symbols) {
    beginResetModel();
    symbols_ = std::move(symbols);
    endResetModel();
}

SymbolsDock::SymbolsDock(QWidget* parent)
    : QWidget(parent), sorted_(new QSortFilterProxyModel(this)) {
    sorted_->setSourceModel(&model_);
    sorted_->setSortRole(SortRole);
    sorted_->setFilterKeyColumn(SymbolsModel::kNameColumn);
    sorted_->setFilterCaseSensitivity(Qt::CaseInsensitive);

    filter_ = new QLineEdit(this);
    filter_->setObjectName("SymbolFilter1");
    filter_->setPlaceholderText(tr("Filter names"));
    filter_->setAccessibleName(tr("Filter symbol names"));
    filter_->setClearButtonEnabled(true);
    // The clear button is a child that exists only once it has been enabled above.
    for (auto* clear : filter_->findChildren<QToolButton*>())
        clear->setAccessibleName(tr("Clear the filter"));
    connect(filter_, &QLineEdit::textChanged, sorted_,
            &QSortFilterProxyModel::setFilterFixedString);

    // A screen reader sees the rows in view, none while the dock is closed.
    view_ = new RowsInViewTable(this);
    view_->setObjectName("SymbolsView1");
    view_->setAccessibleName(tr("Symbols"));
    view_->setModel(sorted_);
    view_->setSortingEnabled(true);
    // Must follow setSortingEnabled, which itself sorts by the header's current column.
    view_->sortByColumn(-1,
                        Qt::AscendingOrder); // the order of the source until a header is clicked
    SetUpDockTable(view_);
    // A double-click and Enter both activate a row.
    connect(view_, &QAbstractItemView::activated, this, &SymbolsDock::Choose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(filter_);
    layout->addWidget(view_);
}

// A list that arrives while the dock is hidden replaces the one waiting, so only the latest is
// ever laid out.
void SymbolsDock::SetSymbols(std::vector<assembler::SymbolRecord> symbols) {
    if (isVisible())
        ShowSymbols(std::move(symbols));
    else
        pending_ = std::move(symbols);
}

void SymbolsDock::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (pending_) ShowSymbols(std::move(*std::exchange(pending_, std::nullopt)));
}

void SymbolsDock::ShowSymbols(std::vector<assembler::SymbolRecord> symbols) {
    // Drops an older list still waiting, which would otherwise overwrite this one at the next show
    // event.
    pending_.reset();
    model_.SetSymbols(std::move(symbols));
    view_->resizeColumnsToContents();
}

void SymbolsDock::Choose(const QModelIndex& at) {
    // The index belongs to the proxy, so its row() is the sorted position; the role fetches the
    // model's own row.
    if (at.isValid()) emit ShowSymbol(at.data(SymbolIndexRole).toInt());
}

} // namespace ui
