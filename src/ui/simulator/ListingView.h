#pragma once
// ListBox1, the listing in simulation mode: a list view over the listing's lines that
// reports its mouse presses and double-clicks to the window, and shows the lines that
// carry a breakpoint marker tinted.

#include <QStyledItemDelegate>

#include "ui/display/RowsInView.h"

#include <functional>

namespace ui {

// A right-button press opens the popup menu (through MouseDown) and goes no further,
// so it never moves the selection: "Toggle Brekpoint" acts on the line selected before.
// A screen reader sees the lines in view (a listing can have tens of thousands).
class ListingView : public RowsInViewList {
  public:
    using RowsInViewList::RowsInViewList;
    std::function<void(QMouseEvent*)> MouseDown;
    std::function<void()> DblClick;
    // Ctrl+wheel: the steps of a zoom.
    std::function<void(int)> Zoom;
    // The view's font has changed (a new text size).
    std::function<void()> FontChanged;
    // The Menu key or Shift+F10: the popup menu for the selected line.
    std::function<void()> KeyboardMenu;

  protected:
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
};

// Every line starts with a gutter a line wide: the line of the next instruction shows
// an arrow there, whatever the selection, and a line that carries a breakpoint marker a
// red dot. A marked line also has its background tinted red, mixed with the view's own
// base colour so the text stays readable in any palette.
class ListingDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace ui
