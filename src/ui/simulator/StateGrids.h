#pragma once
// The register and port grids: "Registers" and "Ports", sixteen rows each, a label
// column and a value column the user may type into at any time. The grids are views
// over the workbench model: between runs they show the machine, during a run its latest
// snapshot (a value typed meanwhile shows until the run's end takes it over). A value
// typed goes into the model when the edit ends; the cell then shows the model.
// Each grid shows its values in a number format of its own (decimal, "$" hexadecimal,
// signed or binary), chosen from its context menu and remembered between sessions; a
// cell reads what it is typed in its own format.

#include <QAbstractTableModel>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

#include "machine/Machine.h"
#include "workbench/Cells.h"
#include "workbench/Model.h"

class QLabel;
class QTableView;

namespace ui {

// The grids' number formats and how a cell reads and shows its value are the
// workbench's (workbench/Cells.h), the same for every front end.
using workbench::CellReading;
using workbench::NumberFormat;

// A value as a grid shows it: "65535", "$FFFF", "-1" or "1111 1111 1111 1111".
QString ValueText(uint16_t value, NumberFormat format);

// What a cell's text reads as, by workbench::ReadCell.
CellReading ReadCell(const QString& text, NumberFormat format = NumberFormat::Decimal);

// One grid's table: a label column and a value column over the model.
class StateTable final : public QAbstractTableModel {
    Q_OBJECT
  public:
    StateTable(workbench::Model& model, workbench::Table table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Shows these values where no typed value waits; only the rows that change are
    // repainted.
    void Show(const machine::Registers& values);
    // The values the cells show now.
    uint16_t Shown(int row) const { return shown_[static_cast<size_t>(row)]; }
    NumberFormat Format() const { return format_; }
    void SetFormat(NumberFormat format);
    // A run starts: the marks of changed values go, and the values now are the start.
    void BeginRun();
    // The cells whose value differs from the start of the last run stand out.
    void MarkChanged();
    bool MarkedChanged(int row) const { return changed_[static_cast<size_t>(row)]; }
    void SetPalette(const QPalette& palette);

  signals:
    // A typed text that is no number or does not fit 16 bits, and what it was read as;
    // the empty text for a value that reads as typed.
    void ReadAs(const QString& message);

  private:
    workbench::Model& model_;
    workbench::Table table_;
    NumberFormat format_ = NumberFormat::Decimal;
    machine::Registers shown_{};
    machine::Registers start_{};
    std::array<bool, 16> changed_{};
    QPalette palette_;
};

class StateGrids : public QWidget {
    Q_OBJECT
  public:
    explicit StateGrids(workbench::Model& model, QWidget* parent = nullptr);

    // Shows the machine as the model holds it between runs, or the active run's latest
    // snapshot.
    void Refresh();
    // A run or a step starts from the values shown now: marks of changed values go.
    void BeginRun();
    // The cells whose value differs from the start of the run stand out (bold, tinted)
    // until the next start.
    void MarkChanged();
    // Whether the value cell of row i stands out as changed (0 registers, 1 ports).
    bool IsMarkedChanged(int grid, int row) const { return Table(grid)->MarkedChanged(row); }

    NumberFormat Format(int grid) const { return Table(grid)->Format(); }
    void SetFormat(int grid, NumberFormat format);
    // The formats as the last session left them; decimal when none is stored.
    void RestoreFormats();
    // Ends an open cell edit: what was typed goes into the model first.
    void CloseEditors();

    QLabel* Label2;
    QLabel* Label3;
    QTableView* RegGrid1 = nullptr;
    QTableView* PortGrid1 = nullptr;

  signals:
    // A typed text that did not read as itself (no number, cut to 16 bits); the empty
    // text when a value read as typed.
    void ReadAs(const QString& message);

  protected:
    void changeEvent(QEvent* e) override;

  private:
    QTableView* CreateGrid(const char* name, int index);
    QTableView* Grid(int grid) const { return grid == 0 ? RegGrid1 : PortGrid1; }
    StateTable* Table(int grid) const { return tables_[grid]; }
    void FitSize(int grid);
    void FitWidth(int grid);
    void ShowFormatMenu(int grid, const QPoint& at);

    workbench::Model& model_;
    StateTable* tables_[2];
};

} // namespace ui
