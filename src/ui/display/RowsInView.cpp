/*
 * Replaces Qt's accessible object for a marked table or list view with one whose children are the
 * cells of the rows in view. ExposeRowsInView installs a factory and marks the view; when Qt first
 * asks for the view's accessible object, the factory sees the mark and makes a ViewAccessible.
 * That one makes a CellAccessible for each cell asked for, registers it with Qt and keeps its id
 * in a cache until rows or columns change. The view subclasses at the end pass changes of current
 * cell and selection on as events that carry the cell object itself, so no child number is needed.
 */
#include "ui/display/RowsInView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// The dynamic property that marks a view: ExposeRowsInView sets it and the factory reads it, so
// both must use this one name.
constexpr char kRowsInView[] = "rowsInView";
// More rows than any screen shows at the smallest text size.
constexpr int kMostRows = 300;

// One cell of the view's model, by row and column.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    // Keeps the row and column, not a QModelIndex, since an index does not outlive a change of the
    // model.
    CellAccessible(QAbstractItemView* view, int row, int column)
        : view_(view), row_(row), column_(column) {}

    // The order matters: Index() goes through both the view and its model, so each is tested
    // first. The methods below that use view_ without a test count on this having returned true.
    bool isValid() const override {
        return !view_.isNull() && view_->model() != nullptr && Index().isValid();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_->window()->windowHandle(); }
    // Qt keeps one accessible object per view, so this yields the very ViewAccessible that made
    // the cell; its indexOfChild compares the two pointers.
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The name is the model's accessible text or, where that is empty, the text shown in the cell.
    QString text(QAccessible::Text t) const override {
        const QModelIndex at = Index();
        if (t == QAccessible::Description) return at.data(Qt::AccessibleDescriptionRole).toString();
        if (t != QAccessible::Name) return {};
        const QString said = at.data(Qt::AccessibleTextRole).toString();
        return said.isEmpty() ? at.data(Qt::DisplayRole).toString() : said;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const QRect r = view_->visualRect(Index());
        if (!r.isValid()) return {};
        // visualRect counts from the viewport's corner, while accessibility works in screen
        // coordinates.
        return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        return qobject_cast<QListView*>(view_.data()) ? QAccessible::ListItem : QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const QModelIndex at = Index();
        const Qt::ItemFlags flags = at.flags();
        s.selectable = (flags & Qt::ItemIsSelectable) != 0;
        s.selected = isSelected();
        s.focusable = true;
        // Both are needed: a view without the keyboard still has a current cell.
        s.focused = view_->hasFocus() && view_->currentIndex() == at;
        s.disabled = (flags & Qt::ItemIsEnabled) == 0;
        s.editable = (flags & Qt::ItemIsEditable) != 0;
        if (flags & Qt::ItemIsUserCheckable) {
            s.checkable = true;
            // A partly checked cell counts as not checked.
            s.checked = at.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        // The table interface also hands out cells of rows scrolled away, which are told apart
        // here. A row cut by the viewport's edge still intersects it and counts as visible.
        s.invisible =
            !view_->isVisible() || !view_->viewport()->rect().intersects(view_->visualRect(at));
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // With two base classes the pointer must be cast to the right one before it becomes void*.
        // Without this answer indexOfChild would find no cell interface and return -1.
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override {
        return view_->selectionModel() != nullptr && view_->selectionModel()->isSelected(Index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

  private:
    QModelIndex Index() const { return view_->model()->index(row_, column_, view_->rootIndex()); }

    QPointer<QAbstractItemView> view_;
    int row_;
    int column_;
};

// The view: its children are the cells of the rows in view, row by row, none while it
// is hidden; the table interface reaches every cell.
class ViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit ViewAccessible(QAbstractItemView* view)
        : QAccessibleWidget(view, qobject_cast<QListView*>(view) ? QAccessible::List
                                                                 : QAccessible::Table) {}
    // The cells are registered with Qt under their ids and would stay there after the view's
    // object is gone.
    ~ViewAccessible() override { ClearCells(); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    int childCount() const override { return RowsShown().second * columnCount(); }
    // Children are numbered along each row from the first row in view. With row 100 on top and 4
    // columns, index 9 is row 100 + 9 / 4 = 102, column 9 % 4 = 1.
    QAccessibleInterface* child(int index) const override {
        const auto [first, count] = RowsShown();
        const int columns = columnCount();
        if (index < 0 || columns == 0 || index >= count * columns) return nullptr;
        return Cell(first + index / columns, index % columns);
    }
    // The reverse of child(): row 102, column 1 with row 100 on top and 4 columns gives 2 * 4 + 1
    // = 9. A cell whose row is out of view has no number and gets -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr || child->parent() != this) return -1;
        const auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        if (cell == nullptr) return -1;
        const auto [first, count] = RowsShown();
        const int row = cell->rowIndex() - first;
        return row >= 0 && row < count ? row * columnCount() + cell->columnIndex() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex at = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? Cell(at.row(), at.column()) : nullptr;
    }
    // The current cell may be scrolled out of view; it is returned all the same, though
    // indexOfChild gives -1 for it.
    QAccessibleInterface* focusChild() const override {
        const QModelIndex at = View()->currentIndex();
        return View()->hasFocus() && at.isValid() ? Cell(at.row(), at.column()) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int column) const override {
        return Model() ? Model()->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int row) const override {
        return Model() ? Model()->headerData(row, Qt::Vertical).toString() : QString();
    }
    // Without a model this and rowCount() are 0, which leaves the view without children and makes
    // the bounds checks below fail before the model is used.
    int columnCount() const override {
        return Model() ? Model()->columnCount(View()->rootIndex()) : 0;
    }
    int rowCount() const override { return Model() ? Model()->rowCount(View()->rootIndex()) : 0; }
    int selectedCellCount() const override { return static_cast<int>(Selected().size()); }
    // Selection goes by cell and by row here: the methods on selected columns answer none, and
    // those that would change them return false.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    // Covers the whole selection, so it also makes objects for cells out of view.
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& at : Selected())
            cells << Cell(at.row(), at.column());
        return cells;
    }
    QList<int> selectedColumns() const override { return {}; }
    // The selection model lists a row here when all its columns are selected; a row with a few
    // selected cells is left out.
    QList<int> selectedRows() const override {
        QList<int> rows;
        if (View()->selectionModel() != nullptr)
            for (const QModelIndex& at : View()->selectionModel()->selectedRows())
                rows << at.row();
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override {
        return View()->selectionModel() != nullptr &&
               View()->selectionModel()->isRowSelected(row, View()->rootIndex());
    }
    // Cell() does not check its arguments and would cache an object for a row that does not exist,
    // so the range is tested here.
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
        return Cell(row, column);
    }
    // Replaces the selection with the row and makes its first cell current, so the view's
    // currentChanged runs as well.
    bool selectRow(int row) override {
        if (View()->selectionModel() == nullptr || row < 0 || row >= rowCount()) return false;
        View()->selectionModel()->setCurrentIndex(Model()->index(row, 0, View()->rootIndex()),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override {
        if (View()->selectionModel() == nullptr || row < 0 || row >= rowCount()) return false;
        // Changes the selection alone; the current cell stays where it is.
        View()->selectionModel()->select(Model()->index(row, 0, View()->rootIndex()),
                                         QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        // A cell stands for its row and column; other rows or columns than before make
        // new cells. A change of values keeps them.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) ClearCells();
    }

    // The cell at row and column, made once and kept until the rows change.
    QAccessibleInterface* Cell(int row, int column) const {
        // Row in the upper 32 bits, column in the lower: row 2, column 3 gives 2 * 4294967296 + 3
        // = 8589934595. The cast to 32 bits keeps the column out of the row's half.
        const quint64 key = (static_cast<quint64>(row) << 32) | static_cast<quint32>(column);
        // A missing key is inserted with id 0, which Qt gives to no registered object, so 0 means
        // not made yet. The reference points into the hash: nothing may change cells_ before the
        // new id is stored.
        QAccessible::Id& id = cells_[key];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(new CellAccessible(View(), row, column));
        // Qt owns the cell, and the pointer holds until ClearCells() deletes it.
        return QAccessible::accessibleInterface(id);
    }

  private:
    // The cast holds because the factory makes this object for table and list views alone.
    QAbstractItemView* View() const { return static_cast<QAbstractItemView*>(widget()); }
    QAbstractItemModel* Model() const { return View()->model(); }
    QModelIndexList Selected() const {
        return View()->selectionModel() ? View()->selectionModel()->selectedIndexes()
                                        : QModelIndexList();
    }
    // The first row in view and how many are, none while the view is hidden.
    std::pair<int, int> RowsShown() const {
        QAbstractItemView* view = View();
        const int rows = rowCount();
        if (!view->isVisible() || rows == 0) return {0, 0};
        const QRect area = view->viewport()->rect();
        const QModelIndex top = view->indexAt(QPoint(0, 0));
        // No cell in the top left corner is taken as no rows in view.
        if (!top.isValid()) return {0, 0};
        const QModelIndex bottom = view->indexAt(QPoint(0, area.height() - 1));
        // No cell at the bottom edge means that the rows end above it, so the last row of the
        // model is the last in view.
        const int last = bottom.isValid() ? bottom.row() : rows - 1;
        // Rows 100 to 119 in view give {100, 20}; 5 rows in a tall view give {0, 5}. Rows are
        // taken to lie in the model's order.
        return {top.row(), std::clamp(last - top.row() + 1, 0, kMostRows)};
    }
    void ClearCells() {
        for (const QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
        // An id left behind would not be 0, so Cell() would look up a deleted object instead of
        // making a new one.
        cells_.clear();
    }

    // Mutable because Qt's const queries, such as child(), fill it. It grows with the cells asked
    // for, as scrolling does not empty it.
    mutable QHash<quint64, QAccessible::Id> cells_;
};

// Qt tries the object's class name and then those of its base classes, so subclasses of the two
// views match too. Null passes the question on to the other factories.
QAccessibleInterface* RowsInViewFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QTableView") && className != QLatin1String("QListView"))
        return nullptr;
    if (!object->property(kRowsInView).toBool()) return nullptr;
    return new ViewAccessible(static_cast<QAbstractItemView*>(object));
}

// Null while no accessibility client is active, which spares making objects nobody reads, and null
// too for a view whose accessible object is of another kind.
ViewAccessible* AccessibleOf(QAbstractItemView* view) {
    if (!QAccessible::isActive()) return nullptr;
    return dynamic_cast<ViewAccessible*>(QAccessible::queryAccessibleInterface(view));
}

void Notify(ViewAccessible* table, const QModelIndex& at, QAccessible::Event type) {
    if (!at.isValid()) return;
    QAccessibleEvent e(table->Cell(at.row(), at.column()), type);
    QAccessible::updateAccessibility(&e);
}

} // namespace

void ExposeRowsInView(QAbstractItemView* view) {
    // The static's initialiser runs once, so the first view installs the factory for all later
    // ones.
    static const bool installed = [] {
        QAccessible::installFactory(RowsInViewFactory);
        return true;
    }();
    (void)installed;
    // Must come before Qt first asks for the view's accessible object: Qt keeps the one it gets,
    // and a later mark would not replace it.
    view->setProperty(kRowsInView, true);
}

void CurrentCellChanged(QAbstractItemView* view, const QModelIndex& current) {
    // A current cell that changes in a view without the focus must not be announced as the focus.
    if (!view->hasFocus()) return;
    if (ViewAccessible* table = AccessibleOf(view)) Notify(table, current, QAccessible::Focus);
}

void SelectionChanged(QAbstractItemView* view, const QItemSelection& selected,
                      const QItemSelection& deselected) {
    ViewAccessible* table = AccessibleOf(view);
    if (table == nullptr) return;
    // One notice stands for the whole change: a selected row of 4 cells is told by its first. For
    // an empty selection value(0) gives an invalid index, which Notify skips.
    Notify(table, selected.indexes().value(0), QAccessible::SelectionAdd);
    Notify(table, deselected.indexes().value(0), QAccessible::SelectionRemove);
}

// The views' own notices name a cell by its place among all the table's cells, which
// is not its place among the cells in view: these views give theirs instead.

RowsInViewTable::RowsInViewTable(QWidget* parent) : QTableView(parent) {
    ExposeRowsInView(this);
}

void RowsInViewTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Steps over QTableView's own version, which would send a second notice. It comes first
    // because it can scroll the cell into view before the cell is announced.
    QAbstractItemView::currentChanged(current, previous);
    CurrentCellChanged(this, current);
}

void RowsInViewTable::selectionChanged(const QItemSelection& selected,
                                       const QItemSelection& deselected) {
    // The selection model has changed by now, so a reader that asks the cell for its state gets
    // the new one.
    SelectionChanged(this, selected, deselected);
    QAbstractItemView::selectionChanged(selected, deselected);
}

RowsInViewList::RowsInViewList(QWidget* parent) : QListView(parent) {
    ExposeRowsInView(this);
}

void RowsInViewList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Steps over QListView's version for the same reason as in the table, and in the same order.
    QAbstractItemView::currentChanged(current, previous);
    CurrentCellChanged(this, current);
}

void RowsInViewList::selectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
    SelectionChanged(this, selected, deselected);
    QAbstractItemView::selectionChanged(selected, deselected);
}

} // namespace ui
