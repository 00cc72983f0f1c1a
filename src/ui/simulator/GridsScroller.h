#pragma once
// The register and port grids as the main window holds them: all their rows as long as
// they take at most half the screen's height, and scrolled beyond that (a large text
// size on a small screen), so that the window's least height never outgrows the screen.
// Never higher than the grids, so the room below them stays the window's.

#include <QScrollArea>

class QTableView;

namespace ui {
class StateGrids;
}

namespace ui {

class GridsScroller final : public QScrollArea {
    Q_OBJECT

  public:
    // Holds the grids, keeping a grid's current cell in view as the arrow keys move it.
    GridsScroller(QWidget* parent, StateGrids* grids);
    QSize sizeHint() const override;
    // As wide as the grids with the scroll bar beside them.
    QSize minimumSizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void Follow(QTableView* grid);
    QSize Needed(QSize grids) const;
    void Fit();
};

} // namespace ui
