#pragma once
// The Profile dock: how many times each listing line ran since the last Compile or
// Reset, most run first, with each line's share of all instructions executed, and the
// same by operation (LDX, ADX, ..., a halt byte). The counts are the session's
// (sim/Profile.h), exact over any run length; the window hands them over between runs.

#include <QAbstractTableModel>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "sim/Profile.h"

class QLabel;
class QSortFilterProxyModel;
class QTableView;

namespace ui {

// The rows of the profile by listing line (and by address where no line begins).
class ProfileModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { kCountColumn, kShareColumn, kLineColumn, kAddressColumn, kTextColumn, kColumns };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    void SetRows(std::vector<sim::ProfileRow> rows, uint64_t total);
    const std::vector<sim::ProfileRow>& Rows() const { return rows_; }

  private:
    std::vector<sim::ProfileRow> rows_;
    uint64_t total_ = 0;
};

// The counts by operation: sixteen operations and the halt bytes, in the machine's order.
class OperationsModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { kOperationColumn, kCountColumn, kShareColumn, kColumns };
    static constexpr int kOperations = 17; // the sixteen operation codes, then a halt
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    void SetCounts(const std::array<uint64_t, kOperations>& counts, uint64_t total);

  private:
    std::array<uint64_t, kOperations> counts_{};
    uint64_t total_ = 0;
};

// The counts by operation of a profile: each address's count under the operation of the
// byte there (0xF3 MLT, the other bytes 0xF0 to 0xFF a halt).
std::array<uint64_t, OperationsModel::kOperations>
OperationCounts(const sim::ExecutionCounts& counts,
                const std::array<uint8_t, machine::kMemorySize>& memory);

// A share of all instructions as the dock writes it: "12.5 %", "<0.1 %" for a count too
// small to show, "" for none.
QString ShareText(uint64_t count, uint64_t total);

// The heat bar's level of every listing line: 0 for a line that did not run, else 1 to
// 255 on a logarithmic scale up to the line that ran most, so that a line run ten times
// still shows beside one run a million times.
std::vector<uint8_t> HeatLevels(const std::vector<sim::ProfileRow>& rows, size_t listingLines);

class ProfileDock : public QWidget {
    Q_OBJECT
  public:
    explicit ProfileDock(QWidget* parent = nullptr);

    // The counts of the program with its listing and memory.
    void Show(const sim::ExecutionCounts& counts, const std::vector<std::string>& listing,
              const std::array<uint8_t, machine::kMemorySize>& memory);
    ProfileModel& Lines() { return lines_; }
    OperationsModel& Operations() { return operations_; }
    QTableView* LinesView() const { return linesView_; }
    QTableView* OperationsView() const { return operationsView_; }
    QLabel* Summary() const { return summary_; }

  signals:
    // A line of the profile was chosen, to be shown in the listing.
    void ShowLine(int line);

  private:
    ProfileModel lines_;
    OperationsModel operations_;
    QSortFilterProxyModel* sorted_;
    QTableView* linesView_;
    QTableView* operationsView_;
    QLabel* summary_;
};

} // namespace ui
