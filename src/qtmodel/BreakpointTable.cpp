/*
 * Presents a program's marked lines and the model's watches as one Qt table, with a check box to
 * switch each on or off. Refresh, run once by the constructor and then by the connected signals,
 * copies lines, breakpoints and watches from the model, and data reads those copies. breakpoints_
 * runs parallel to lines_, and the watches take the rows after the lines. setData works the other
 * way: it hands a changed check box to the model and leaves the copies alone, so the table shows
 * the change at a later Refresh.
 */
#include "qtmodel/BreakpointTable.h"

#include <algorithm>

#include "machine/HexText.h"
#include "qtmodel/ModelSignals.h"
#include "workbench/Model.h"

namespace qtmodel {

using workbench::Model;
using workbench::Program;

BreakpointTable::BreakpointTable(Model& model, ModelSignals& told, QObject* parent)
    : QAbstractTableModel(parent), model_(model) {
    // The loop needs signals of one pointer type, so a signal with other parameters gets a connect
    // of its own. Refresh takes no arguments and can therefore serve a signal with any.
    for (auto signal : {&ModelSignals::ProgramLoaded, &ModelSignals::StopPointsChanged,
                        &ModelSignals::StateChanged})
        connect(&told, signal, this, &BreakpointTable::Refresh);
    connect(&told, &ModelSignals::BreakpointToggled, this, &BreakpointTable::Refresh);
    connect(&told, &ModelSignals::RunEnded, this, &BreakpointTable::Refresh);
    Refresh();
}

void BreakpointTable::Refresh() {
    const Program& program = model_.CurrentProgram();
    std::vector<int> lines = program.MarkedLines();
    std::vector<std::optional<sim::Breakpoint>> breakpoints;
    // Starts from the watches already shown, which stay when the model is busy and are replaced
    // below when it is not.
    std::vector<sim::Watch> watches = watches_;
    for (const int line : lines) {
        // The address, not the row, finds a line's former settings during a run, so they stay with
        // their line when rows shift. A line without a match gets no breakpoint and shows the
        // defaults.
        const auto address = static_cast<uint32_t>(program.FirstAddress(line));
        std::optional<sim::Breakpoint> b;
        if (!model_.Busy()) {
            if (const sim::Breakpoint* now = model_.LineBreakpoint(line)) b = *now;
        } else {
            // During a run the rules are the run's: the settings shown stay as they were.
            for (const std::optional<sim::Breakpoint>& was : breakpoints_)
                if (was && was->address == address) b = was;
        }
        breakpoints.push_back(std::move(b));
    }
    if (!model_.Busy()) watches = model_.Watches();
    // The two counts are compared apart, not as a sum: going from 3 lines and 2 watches to 2 and 3
    // keeps five rows, but row 2 turns from a line into a watch. A reset makes views drop their
    // selection, so it is kept for such changes, and it must begin before the members are
    // replaced.
    const bool sameRows = lines.size() == lines_.size() && watches.size() == watches_.size();
    if (!sameRows) beginResetModel();
    lines_ = std::move(lines);
    breakpoints_ = std::move(breakpoints);
    watches_ = std::move(watches);
    if (!sameRows) {
        endResetModel();
    } else if (rowCount() > 0) {
        // The same rows: only their text can have changed (a count, a setting).
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
    }
}

int BreakpointTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size() + watches_.size());
}

int BreakpointTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

int BreakpointTable::LineOf(int row) const {
    return row >= 0 && static_cast<size_t>(row) < lines_.size() ? lines_[static_cast<size_t>(row)]
                                                                : -1;
}

// With 3 lines and 2 watches, row 4 is watch 1, and rows 0 to 2 give -1 because they belong to
// lines. RowOfWatch is the inverse: watch 1 gives row 4.
int BreakpointTable::WatchOf(int row) const {
    const int at = row - static_cast<int>(lines_.size());
    return row >= 0 && at >= 0 && at < static_cast<int>(watches_.size()) ? at : -1;
}

int BreakpointTable::RowOfLine(int line) const {
    const auto at = std::find(lines_.begin(), lines_.end(), line);
    return at == lines_.end() ? -1 : static_cast<int>(at - lines_.begin());
}

int BreakpointTable::RowOfWatch(int index) const {
    return index >= 0 && index < static_cast<int>(watches_.size())
               ? static_cast<int>(lines_.size()) + index
               : -1;
}

QVariant BreakpointTable::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case kOnColumn: return tr("On");
    case kWhereColumn: return tr("Where");
    case kConditionColumn: return tr("Condition");
    case kHitCountColumn: return tr("Hit count");
    default: return tr("Passes");
    }
}

Qt::ItemFlags BreakpointTable::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == kOnColumn) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant BreakpointTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int line = LineOf(index.row());
    const Program& program = model_.CurrentProgram();
    if (line >= 0) {
        const std::optional<sim::Breakpoint>& shown =
            breakpoints_[static_cast<size_t>(index.row())];
        // A marked line without a breakpoint here counts as switched on, with no condition, every
        // pass and 0 passes.
        const sim::Breakpoint* b = shown ? &*shown : nullptr;
        const bool enabled = b == nullptr || b->enabled;
        const auto where = [&] {
            return tr("%1 (listing line %2)")
                .arg(QString::fromStdString(
                    program.Names().Text(static_cast<uint32_t>(program.FirstAddress(line)))))
                .arg(line + 1);
        };
        if (role == Qt::CheckStateRole && index.column() == kOnColumn)
            return enabled ? Qt::Checked : Qt::Unchecked;
        // The check box of the first column says whose it is.
        if (role == Qt::AccessibleTextRole && index.column() == kOnColumn)
            return enabled ? tr("breakpoint %1 on").arg(where())
                           : tr("breakpoint %1 off").arg(where());
        if (role != Qt::DisplayRole) return {};
        switch (index.column()) {
        case kOnColumn: return {};
        case kWhereColumn: return where();
        case kConditionColumn:
            return b == nullptr ? QString() : QString::fromStdString(b->condition.Text());
        case kHitCountColumn:
            return b != nullptr && b->hitCount > 1 ? tr("stop on pass %1").arg(b->hitCount)
                                                   : tr("every pass");
        default: return b == nullptr ? QVariant(0) : QVariant(static_cast<qulonglong>(b->passes));
        }
    }
    // The row is below rowCount and holds no line, so WatchOf finds a watch and the index is not
    // -1.
    const int watch = WatchOf(index.row());
    const sim::Watch& w = watches_[static_cast<size_t>(watch)];
    if (role == Qt::CheckStateRole && index.column() == kOnColumn)
        return w.enabled ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::AccessibleTextRole && index.column() == kOnColumn) {
        const QString place = QString::fromStdString(w.place.Text());
        return w.enabled ? tr("watchpoint %1 on").arg(place) : tr("watchpoint %1 off").arg(place);
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case kOnColumn: return {};
    case kWhereColumn: return QString::fromStdString(w.place.Text());
    case kConditionColumn:
        // There is no default, so a compiler that checks switches over enums can report a new
        // kind; its cell would be empty.
        switch (w.kind) {
        case sim::Watch::Kind::Written: return tr("written");
        case sim::Watch::Kind::Changed: return tr("changes");
        case sim::Watch::Kind::Becomes: return tr("= %1").arg(w.value);
        case sim::Watch::Kind::Holds: return tr("holds %1").arg(w.value);
        }
        return {};
    case kHitCountColumn: return QString();
    default: return static_cast<qulonglong>(w.hits);
    }
}

bool BreakpointTable::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != kOnColumn || role != Qt::CheckStateRole) return false;
    // Only Checked switches on; a partially checked value counts as off.
    const bool on = value.toInt() == Qt::Checked;
    if (const int line = LineOf(index.row()); line >= 0)
        return model_.SetLineBreakpointEnabled(line, on);
    return model_.SetWatchEnabled(WatchOf(index.row()), on);
}

} // namespace qtmodel
