/*
 * Hands mouse presses, double clicks and Ctrl+wheel zooming to optional callbacks, and tints the
 * rows whose text starts with '>'.
 */
#include "ui/ListingView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "ui/Palette.h"

namespace ui {

void ListingView::mousePressEvent(QMouseEvent* e) {
    if (MouseDown) MouseDown(e);
    // The callback has already run, before the base class moves the selection; a right press never
    // reaches the base class.
    if (e->button() != Qt::RightButton) QListView::mousePressEvent(e);
}

void ListingView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::RightButton) QListView::mouseReleaseEvent(e);
}

void ListingView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) return;
    // The view first selects the line under the pointer, if the first click has not.
    QListView::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton && DblClick) DblClick();
}

void ListingView::contextMenuEvent(QContextMenuEvent* e) {
    e->accept(); // the popup has opened on the press already
}

void ListingView::wheelEvent(QWheelEvent* e) {
    if ((e->modifiers() & Qt::ControlModifier) && Zoom) {
        // 120 units make one step, so 240 zooms by 2 and 60 by none, yet the event is still
        // accepted and the list does not scroll.
        if (const int steps = e->angleDelta().y() / 120; steps != 0) Zoom(steps);
        e->accept();
        return;
    }
    QListView::wheelEvent(e);
}

void ListingDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
    // The base class fills in option->text, which the test below reads.
    QStyledItemDelegate::initStyleOption(option, index);
    if (!option->text.startsWith(QLatin1Char('>'))) return;
    option->backgroundBrush = Tint(option->palette, QColor(230, 40, 40));
}

} // namespace ui
