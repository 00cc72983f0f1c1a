#pragma once
// How the docks' tables read: whole rows chosen one at a time, nothing edited in place,
// no row numbers, the last column to the edge, each cell on one line.

class QTableView;

namespace ui {

void SetUpDockTable(QTableView* view);

} // namespace ui
