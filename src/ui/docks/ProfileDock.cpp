/*
 * Turns the execution counts of the runs into a summary and two tables, one by listing line and
 * one by operation. Show takes the total once and gives it to both models, so their shares refer
 * to the same number of instructions. The lines reach their view through a sorting proxy, so a
 * view row must be mapped back before it is used on the model. HeatLevels is separate from the
 * tables and turns the same rows into one byte for each listing line.
 */
#include "ui/docks/ProfileDock.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ui/app/HexString.h"
#include "ui/display/RowsInView.h"
#include "ui/docks/DockTable.h"

namespace ui {

namespace {

// Sorts by number rather than by the text shown.
constexpr int kSortRole = Qt::UserRole + 1;

// Indexed by the slots of OperationCounts. The null entry is the halt slot, whose name is a
// translated word and so is supplied by OperationsModel::data.
constexpr const char* kOperationNames[OperationsModel::kOperations] = {
    "LDX", "CLX", "ANX", "ORX", "ADX", "STX", "SLX", "SRX",   "INX",
    "DEX", "NGX", "BPX", "BNX", "RDX", "WRX", "MLT", nullptr,
};

QString CountText(uint64_t count) {
    return QLocale().toString(static_cast<qulonglong>(count));
}

// The parent owns the view, but the view does not own the model, which the caller must keep alive.
QTableView* MakeView(QWidget* parent, QAbstractItemModel* model, const char* name,
                     const QString& accessible) {
    // A screen reader sees the rows in view, none while the dock is closed.
    auto* view = new RowsInViewTable(parent);
    view->setObjectName(name);
    view->setAccessibleName(accessible);
    view->setModel(model);
    SetUpDockTable(view);
    return view;
}

} // namespace

// Gives an empty text for a count of 0, which also keeps a total of 0 from being divided by.
QString ShareText(uint64_t count, uint64_t total) {
    if (total == 0 || count == 0) return {};
    const double percent = 100.0 * static_cast<double>(count) / static_cast<double>(total);
    // A smaller share would round to 0.0 and look as if nothing had run: 1 of 3000 is 0.033 and
    // gives "<0.1 %", while 1 of 3 gives 33.3 in the locale's form.
    if (percent < 0.05) return QStringLiteral("<0.1 %");
    return QStringLiteral("%1 %").arg(QLocale().toString(percent, 'f', 1));
}

std::array<uint64_t, OperationsModel::kOperations>
OperationCounts(const sim::ExecutionCounts& counts,
                const std::array<uint8_t, machine::kMemorySize>& memory) {
    std::array<uint64_t, OperationsModel::kOperations> byOperation{};
    for (size_t a = 0; a < counts.at.size(); ++a) {
        if (counts.at[a] == 0) continue;
        // The operation is read from the memory passed in, so a count goes to the byte that stands
        // at its address now. The memory must reach at least as far as the counts.
        const uint8_t b = memory[a];
        // The high four bits choose the slot, except that bytes from 0xF0 up, other than 0xF3,
        // share the last one. So 0x4A goes to slot 4 (ADX), 0xF3 to slot 15 (MLT) and 0xFF to the
        // halt slot.
        const size_t op = b >= 0xF0 && b != 0xF3 ? OperationsModel::kOperations - 1 : b >> 4;
        byOperation[op] += counts.at[a];
    }
    return byOperation;
}

// Level 0 is kept for lines that did not run, and those that ran get 1 to 255. The scale is
// logarithmic, so that one hot loop does not flatten the rest: with a highest count of 999, a
// count of 9 gives 1 + 254/3, rounded to 86, and 999 gives 255.
std::vector<uint8_t> HeatLevels(const std::vector<sim::ProfileRow>& rows, size_t listingLines) {
    std::vector<uint8_t> levels(listingLines, 0);
    uint64_t most = 0;
    for (const sim::ProfileRow& r : rows)
        most = std::max(most, r.count);
    // With no counts the scale below would be 0 and the division meaningless.
    if (most == 0) return levels;
    const double scale = std::log1p(static_cast<double>(most));
    for (const sim::ProfileRow& r : rows) {
        // A row without a line, or with one beyond the listing, gets no level, though its count
        // still took part in finding the highest.
        if (r.count == 0 || r.line < 0 || static_cast<size_t>(r.line) >= listingLines) continue;
        const double level = 1.0 + 254.0 * std::log1p(static_cast<double>(r.count)) / scale;
        levels[static_cast<size_t>(r.line)] =
            static_cast<uint8_t>(std::clamp(std::lround(level), 1L, 255L));
    }
    return levels;
}

// ---------------------------------------------------------------------------------------
// ProfileModel

int ProfileModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ProfileModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ProfileModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case kCountColumn: return tr("Count");
    case kShareColumn: return tr("Share");
    case kLineColumn: return tr("Line");
    case kAddressColumn: return tr("Addr");
    default: return tr("Statement");
    }
}

QVariant ProfileModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const sim::ProfileRow& r = rows_[static_cast<size_t>(index.row())];
    // Relies on the order of the column constants: the columns up to the share are right-aligned.
    if (role == Qt::TextAlignmentRole && index.column() <= kShareColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // Compared as text, 10 would come before 9. The share sorts by its count, which gives the same
    // order since the total is common to the rows, and keeps apart the small shares that all show
    // as "<0.1 %".
    if (role == kSortRole) {
        switch (index.column()) {
        case kCountColumn:
        case kShareColumn: return static_cast<qulonglong>(r.count);
        case kLineColumn: return r.line;
        case kAddressColumn: return r.address;
        default: return QString::fromStdString(r.text);
        }
    }
    if (role == Qt::AccessibleTextRole) {
        // A screen reader says an empty cell as "none" rather than nothing.
        const QString shown = data(index, Qt::DisplayRole).toString();
        return shown.isEmpty() ? tr("none") : shown;
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case kCountColumn: return CountText(r.count);
    case kShareColumn: return ShareText(r.count, total_);
    // Lines count from 0 and are shown from 1, so 11 shows as 12. A negative line leaves the cell
    // empty, which a screen reader hears as "none".
    case kLineColumn: return r.line < 0 ? QString() : QString::number(r.line + 1);
    case kAddressColumn: return HexString(r.address, 3);
    default: return QString::fromLatin1(r.text.c_str());
    }
}

// The number of rows may change, so the views are told of a full reset, with the rows and the
// total both replaced inside it.
void ProfileModel::SetRows(std::vector<sim::ProfileRow> rows, uint64_t total) {
    beginResetModel();
    rows_ = std::move(rows);
    total_ = total;
    endResetModel();
}

// ---------------------------------------------------------------------------------------
// OperationsModel

int OperationsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kOperations;
}

int OperationsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant OperationsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case kOperationColumn: return tr("Operation");
    case kCountColumn: return tr("Count");
    default: return tr("Share");
    }
}

QVariant OperationsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto op = static_cast<size_t>(index.row());
    if (role == Qt::TextAlignmentRole && index.column() != kOperationColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::AccessibleTextRole) {
        const QString shown = data(index, Qt::DisplayRole).toString();
        return shown.isEmpty() ? tr("none") : shown;
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case kOperationColumn:
        // The row number is the slot number, so the names and the counts must keep the same order.
        return kOperationNames[op] != nullptr ? QString::fromLatin1(kOperationNames[op])
                                              : tr("halt");
    case kCountColumn: return CountText(counts_[op]);
    default: return ShareText(counts_[op], total_);
    }
}

void OperationsModel::SetCounts(const std::array<uint64_t, kOperations>& counts, uint64_t total) {
    counts_ = counts;
    total_ = total;
    // The rows are fixed in number, so reporting changed cells is enough, and the view keeps its
    // selection and scroll position.
    emit dataChanged(index(0, 0), index(kOperations - 1, kColumns - 1));
}

// ---------------------------------------------------------------------------------------
// ProfileDock

ProfileDock::ProfileDock(QWidget* parent)
    : QWidget(parent), sorted_(new QSortFilterProxyModel(this)) {
    sorted_->setSourceModel(&lines_);
    sorted_->setSortRole(kSortRole);
    summary_ = new QLabel(this);
    summary_->setObjectName("ProfileSummary1");
    linesView_ = MakeView(this, sorted_, "ProfileView1", tr("Execution profile by line"));
    linesView_->setSortingEnabled(true);
    // The highest counts come first until the user clicks another header.
    linesView_->sortByColumn(ProfileModel::kCountColumn, Qt::DescendingOrder);
    operationsView_ =
        MakeView(this, &operations_, "OperationsView1", tr("Execution profile by operation"));
    connect(linesView_, &QAbstractItemView::activated, this, [this](const QModelIndex& at) {
        // The activated index belongs to the sorted view; used directly on the rows it would pick
        // another line whenever the order differs.
        const int line = lines_.Rows()[static_cast<size_t>(sorted_->mapToSource(at).row())].line;
        if (line >= 0) emit ShowLine(line);
    });

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(linesView_);
    split->addWidget(operationsView_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(summary_);
    layout->addWidget(split, 1);
}

void ProfileDock::Show(const sim::ExecutionCounts& counts, const std::vector<std::string>& listing,
                       const std::array<uint8_t, machine::kMemorySize>& memory) {
    const uint64_t total = counts.Total();
    lines_.SetRows(sim::ProfileRows(counts, listing), total);
    operations_.SetCounts(OperationCounts(counts, memory), total);
    summary_->setText(
        total == 1
            ? tr("1 instruction executed since the last Compile or Reset")
            : tr("%1 instructions executed since the last Compile or Reset").arg(CountText(total)));
    // Both models must have their new contents by now, as the widths are measured from them.
    linesView_->resizeColumnsToContents();
    operationsView_->resizeColumnsToContents();
    // The operations' table is narrow: shown whole beside the lines.
    int width = 2 * operationsView_->frameWidth() +
                operationsView_->verticalScrollBar()->sizeHint().width();
    // The row header is hidden and adds nothing. The scroll bar's width is counted even when the
    // bar is not shown, so that it does not cover a column when it appears.
    for (int c = 0; c < OperationsModel::kColumns; ++c)
        width += operationsView_->columnWidth(c);
    operationsView_->setMinimumWidth(width);
}

} // namespace ui
