#pragma once
// The Breakpoints dock: every line breakpoint and watchpoint with its enabled flag,
// condition, hit count and passes (qtmodel::BreakpointTable), and the commands that
// add a watchpoint, change the condition and hit count of a breakpoint or a watchpoint,
// and remove one. The dialogs check what is typed as it is typed: OK stays disabled,
// and the reason shows, while a condition or a value does not read.

#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "sim/StopRules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace workbench {
class Model;
} // namespace workbench

namespace qtmodel {
class BreakpointTable;
class ModelSignals;
} // namespace qtmodel

namespace ui {

// A watchpoint's register or port, what it waits for, and the value of "equals".
class WatchDialog : public QDialog {
    Q_OBJECT
  public:
    explicit WatchDialog(QWidget* parent, const sim::Watch* shown = nullptr);
    // The watchpoint as the fields give it, none while the value does not read.
    std::optional<sim::Watch> Watch() const;
    QComboBox* PlaceBox() const { return place_; }
    QComboBox* KindBox() const { return kind_; }
    QLineEdit* ValueEdit() const { return value_; }

  private:
    void Check();
    QComboBox* place_;
    QComboBox* kind_;
    QLineEdit* value_;
    QLabel* error_;
    QPushButton* ok_;
};

// The condition and the hit count of a line breakpoint.
class ConditionDialog : public QDialog {
    Q_OBJECT
  public:
    ConditionDialog(QWidget* parent, const QString& where, const sim::Breakpoint* shown);
    std::optional<sim::Condition> Condition() const;
    uint64_t HitCount() const;
    QLineEdit* ConditionEdit() const { return condition_; }
    QSpinBox* HitCountBox() const { return hitCount_; }

  private:
    void Check();
    QLineEdit* condition_;
    QSpinBox* hitCount_;
    QLabel* error_;
    QPushButton* ok_;
};

class BreakpointsDock : public QWidget {
    Q_OBJECT
  public:
    BreakpointsDock(QWidget* parent, workbench::Model& model, qtmodel::ModelSignals& told);

    QTableView* View() const { return view_; }
    qtmodel::BreakpointTable& Table() const { return *table_; }
    // Between runs the breakpoints and watchpoints can be changed; during one not.
    void SetEditable(bool editable);
    // The condition dialog for a listing line (which gets a marker when it has none).
    void EditLine(int line);
    void AddWatch();
    // The dialog of the selected row; Remove takes it away.
    void EditSelected();
    void RemoveSelected();

  signals:
    // A row's line was chosen to be shown in the listing.
    void ShowLine(int line);

  protected:
    void changeEvent(QEvent* e) override;

  private:
    int SelectedRow() const;
    // Every column as wide as its widest text, at the text size shown.
    void FitColumns();
    void EditWatch(int index);

    workbench::Model& model_;
    qtmodel::BreakpointTable* table_;
    QTableView* view_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* remove_;
    bool editable_ = true;
};

} // namespace ui
