#pragma once
// What a screen reader sees of a large view (the listing, the memory's bytes and its
// disassembly, the tables of the Symbols, Breakpoints and Profile docks): the cells of the rows in
// view, and none while the view is hidden. The whole table of thousands of rows stays reachable by
// row and column (the table interface) and by moving through it, which brings the rows into view; a
// walk over the tree no longer meets every cell.

#include <QListView>
#include <QTableView>

namespace ui {

// Gives view the accessible object above. Call right after making it, before it is
// shown; the view's own notices of the current cell and the selection are then made
// by RowsInViewTable and RowsInViewList, which know the rows in view.
void ExposeRowsInView(QAbstractItemView* view);

// Tells the screen reader of the current cell and the selection of a view that
// ExposeRowsInView has changed, as the objects the view exposes.
void CurrentCellChanged(QAbstractItemView* view, const QModelIndex& current);
void SelectionChanged(QAbstractItemView* view, const QItemSelection& selected,
                      const QItemSelection& deselected);

// A table view exposing the rows in view.
class RowsInViewTable : public QTableView {
  public:
    explicit RowsInViewTable(QWidget* parent = nullptr);

  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
};

// A list view exposing the rows in view.
class RowsInViewList : public QListView {
  public:
    explicit RowsInViewList(QWidget* parent = nullptr);

  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
};

} // namespace ui
