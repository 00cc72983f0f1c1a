#pragma once
// The Symbols dock: every label and EQU name of the last good Compile with its value,
// kind, file and line, INCLUDE files too, sortable by any column and filtered by what is
// typed above it. A double-click asks the window to show the name's definition.

#include <QAbstractTableModel>
#include <QWidget>

#include <optional>
#include <vector>

#include "asm/ProgramNames.h"

class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

namespace ui {

// Sorts a column by its value rather than its text (addresses, line numbers).
inline constexpr int SortRole = Qt::UserRole + 1;
// The row's index into the program's symbols, whatever the sorting.
inline constexpr int SymbolIndexRole = Qt::UserRole + 2;

class SymbolsModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { kNameColumn, kValueColumn, kKindColumn, kFileColumn, kLineColumn, kColumns };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    void SetSymbols(std::vector<assembler::SymbolRecord> symbols);
    const std::vector<assembler::SymbolRecord>& Symbols() const { return symbols_; }

  private:
    std::vector<assembler::SymbolRecord> symbols_;
};

// A name's value as the dock writes it: a label's address as the listing writes it
// ("00A"), an EQU value in decimal with its hex form, or the register or port it names.
QString SymbolValueText(const assembler::SymbolRecord& s);

class SymbolsDock : public QWidget {
    Q_OBJECT
  public:
    explicit SymbolsDock(QWidget* parent = nullptr);

    void SetSymbols(std::vector<assembler::SymbolRecord> symbols);
    SymbolsModel& Model() { return model_; }
    QTableView* View() const { return view_; }
    QLineEdit* FilterBox() const { return filter_; }

  signals:
    // The symbol at index of Model().Symbols() was chosen (double-click or Enter).
    void ShowSymbol(int index);

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void Choose(const QModelIndex& at);
    void ShowSymbols(std::vector<assembler::SymbolRecord> symbols);
    std::optional<std::vector<assembler::SymbolRecord>> pending_;

    SymbolsModel model_;
    QSortFilterProxyModel* sorted_;
    QLineEdit* filter_;
    QTableView* view_;
};

} // namespace ui
