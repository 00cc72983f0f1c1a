/*
 * Wraps the state grids in a vertical scroll area whose height limits follow the grids' own size
 * hints. Fit sets the upper limit and runs again on a layout request of the grids, while
 * minimumSizeHint sets the lower one. Follow ties each grid's current cell to the scroll position.
 */
#include "ui/simulator/GridsScroller.h"

#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

#include "ui/simulator/StateGrids.h"

namespace ui {

GridsScroller::GridsScroller(QWidget* parent, StateGrids* grids) : QScrollArea(parent) {
    setObjectName("GridsScroller");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setWidget(grids);
    grids->installEventFilter(this);
    Fit();
    verticalScrollBar()->setAccessibleName(tr("Scroll the registers and ports"));
    Follow(grids->RegGrid1);
    Follow(grids->PortGrid1);
}

// Needs the grid's model to be set already: the connection is to the selection model the grid has
// now.
void GridsScroller::Follow(QTableView* grid) {
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, grid](const QModelIndex& at) {
                const QRect cell = grid->visualRect(at);
                const QPoint centre = grid->viewport()->mapTo(widget(), cell.center());
                // ensureVisible takes a point in the held widget's coordinates; margins of half
                // the cell around its centre bring the whole cell into view.
                ensureVisible(centre.x(), centre.y(), cell.width() / 2, cell.height() / 2);
            });
}

QSize GridsScroller::sizeHint() const {
    return Needed(widget()->sizeHint());
}

QSize GridsScroller::minimumSizeHint() const {
    const QSize least = widget()->minimumSizeHint();
    // With grids at least 700 high on a screen with 1000 available, the result is 500 and the rest
    // scrolls.
    return {least.width() + verticalScrollBar()->sizeHint().width(),
            std::min(least.height(), screen()->availableGeometry().height() / 2)};
}

bool GridsScroller::eventFilter(QObject* watched, QEvent* e) {
    // The grids' size follows the text size and their formats (binary is wider).
    if (watched == widget() && e->type() == QEvent::LayoutRequest) Fit();
    return QScrollArea::eventFilter(watched, e);
}

QSize GridsScroller::Needed(QSize grids) const {
    if (verticalScrollBar()->isVisible()) grids.rwidth() += verticalScrollBar()->width();
    return grids;
}

void GridsScroller::Fit() {
    setMaximumHeight(widget()->sizeHint().height());
    updateGeometry();
}

} // namespace ui
