#include "ui/simulator/ListingView.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "ui/display/Palette.h"
#include "ui/simulator/ListingModel.h"

namespace ui {

void ListingView::mousePressEvent(QMouseEvent* e) {
    if (MouseDown) MouseDown(e);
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
    // The mouse's popup has opened on the press already; the keyboard's opens here.
    if (e->reason() == QContextMenuEvent::Keyboard && KeyboardMenu) KeyboardMenu();
    e->accept();
}

void ListingView::changeEvent(QEvent* e) {
    QListView::changeEvent(e);
    if (e->type() == QEvent::FontChange && FontChanged) FontChanged();
}

void ListingView::wheelEvent(QWheelEvent* e) {
    if ((e->modifiers() & Qt::ControlModifier) && Zoom) {
        if (const int steps = e->angleDelta().y() / 120; steps != 0) Zoom(steps);
        e->accept();
        return;
    }
    QListView::wheelEvent(e);
}

void ListingDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!option->text.startsWith(QLatin1Char('>'))) return;
    option->backgroundBrush = Colour(option->palette, Role::BreakpointLine);
}

} // namespace ui

namespace ui {

void ListingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const int gutter = option.rect.height();
    QStyleOptionViewItem line = option;
    line.rect.setLeft(option.rect.left() + gutter);
    QStyledItemDelegate::paint(painter, line, index);

    const QRect box(option.rect.left(), option.rect.top(), gutter, gutter);
    const bool marked = index.data(Qt::DisplayRole).toString().startsWith(QLatin1Char('>'));
    const bool next = index.data(kNextLineRole).toBool();
    const int heat = index.data(kHeatRole).toInt();
    if (!marked && !next && heat == 0) return;
    painter->save();
    if (heat > 0) { // the heat bar, along the gutter's left edge
        // In high contrast the bar has one colour, so its height tells the level.
        const int height =
            IsHighContrast(option.palette) ? std::max(2, box.height() * heat / 255) : box.height();
        painter->fillRect(
            QRect(box.left(), box.bottom() + 1 - height, std::max(3, gutter / 5), height),
            HeatColour(option.palette, heat));
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (marked) {
        const int mark = index.data(kLineMarkRole).toInt();
        const QColor colour = mark & kMarkConditional
                                  ? ConditionMarkColour(option.palette)
                                  : Colour(option.palette, Role::BreakpointMark);
        const QPointF c = QRectF(box).center();
        const qreal r = gutter * 0.3;
        if (mark & kMarkDisabled) {
            // A disabled breakpoint: the outline of its mark only.
            painter->setPen(QPen(colour, std::max(1.5, gutter * 0.1)));
            painter->setBrush(Qt::NoBrush);
        } else {
            painter->setBrush(colour);
        }
        if (mark & kMarkConditional) {
            // A condition or a hit count: a diamond instead of the dot.
            const qreal d = r * 1.25;
            painter->drawPolygon(QPolygonF({QPointF(c.x(), c.y() - d), QPointF(c.x() + d, c.y()),
                                            QPointF(c.x(), c.y() + d), QPointF(c.x() - d, c.y())}));
        } else {
            painter->drawEllipse(c, r, r);
        }
        painter->setPen(Qt::NoPen);
    }
    if (next) {
        // An arrow pointing at the line, in the palette's highlight colour with a
        // contrasting edge, so it shows on the dot and on a selected line alike.
        const QRectF a =
            QRectF(box).adjusted(gutter * 0.15, gutter * 0.2, -gutter * 0.1, -gutter * 0.2);
        QPainterPath arrow;
        arrow.moveTo(a.left(), a.top() + a.height() * 0.25);
        arrow.lineTo(a.center().x(), a.top() + a.height() * 0.25);
        arrow.lineTo(a.center().x(), a.top());
        arrow.lineTo(a.right(), a.center().y());
        arrow.lineTo(a.center().x(), a.bottom());
        arrow.lineTo(a.center().x(), a.bottom() - a.height() * 0.25);
        arrow.lineTo(a.left(), a.bottom() - a.height() * 0.25);
        arrow.closeSubpath();
        painter->setPen(QPen(option.palette.color(QPalette::Base), 1));
        painter->setBrush(Colour(option.palette, Role::NextArrow));
        painter->drawPath(arrow);
    }
    painter->restore();
}

} // namespace ui
