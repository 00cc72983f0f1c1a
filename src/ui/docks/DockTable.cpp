/*
 * Gives a dock's table view its common selection, header and wrapping settings; model, sorting and
 * the fitting of columns stay with the caller.
 */
#include "ui/docks/DockTable.h"

#include <QHeaderView>
#include <QTableView>

namespace ui {

void SetUpDockTable(QTableView* view) {
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setWordWrap(false);
}

} // namespace ui
