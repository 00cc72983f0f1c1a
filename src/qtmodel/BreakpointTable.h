#pragma once
// The table of the Breakpoints dock: every line breakpoint (in listing order) and then
// every watchpoint, each with its enabled flag (checkable), where it is, its condition,
// its hit count and how often it has been passed (a breakpoint whose condition held) or
// has stopped a run (a watchpoint) since the last Compile or Reset. A view over the
// model's program and rules; it follows their changes by itself, and keeps a copy of the
// rules taken between runs, since a run updates the counts as it goes. Qt Core.

#include <QAbstractTableModel>

#include <optional>
#include <vector>

#include "sim/StopRules.h"

namespace workbench {
class Model;
}

namespace qtmodel {

class ModelSignals;

class BreakpointTable final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        kOnColumn,
        kWhereColumn,
        kConditionColumn,
        kHitCountColumn,
        kPassesColumn,
        kColumns
    };
    BreakpointTable(workbench::Model& model, ModelSignals& told, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The check box of the first column enables and disables (between runs only).
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The listing line of a row's breakpoint, or -1 for a watchpoint's row.
    int LineOf(int row) const;
    // The index (in the model's Watches) of a row's watchpoint, or -1.
    int WatchOf(int row) const;
    // The row of a line's breakpoint or of a watchpoint, or -1.
    int RowOfLine(int line) const;
    int RowOfWatch(int index) const;

  private:
    void Refresh();

    workbench::Model& model_;
    std::vector<int> lines_; // the marked lines, as the rows show them
    // The breakpoint of each line (none yet for a line marked during a run) and the
    // watchpoints, as they were at the end of the last run or change.
    std::vector<std::optional<sim::Breakpoint>> breakpoints_;
    std::vector<sim::Watch> watches_;
};

} // namespace qtmodel
