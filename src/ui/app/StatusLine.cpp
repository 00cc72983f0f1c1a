/*
 * Lays out the status bar and paints its message by hand, so that a long text ends in an ellipsis
 * before the widgets beside it. The caret and counter labels are permanent widgets, which a
 * temporary message does not hide.
 */
#include "ui/app/StatusLine.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

#include "ui/display/Accessibility.h"

namespace ui {

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent) {
    setObjectName("StatusBar1");
    caret_ = new QLabel(this);
    caret_->setObjectName("CaretLabel");
    addPermanentWidget(caret_);
    counter_ = new QLabel(this);
    counter_->setObjectName("CounterLabel");
    addPermanentWidget(counter_);
    new Announcer(this);
}

void StatusLine::AddNote(const QString& note) {
    // Two spaces part the note from the text before it; on an empty line the note stands alone.
    const QString shown = currentMessage();
    showMessage(shown.isEmpty() ? note : shown + QLatin1String("  ") + note);
}

void StatusLine::ShowCaret(const QString& place) {
    caret_->setText(place);
}

void StatusLine::ShowCaretPlace(bool shown) {
    caret_->setVisible(shown);
}

void StatusLine::ShowCounter(const QString& counted) {
    counter_->setText(counted);
}

void StatusLine::paintEvent(QPaintEvent* e) {
    const QString message = currentMessage();
    if (message.isEmpty()) {
        QStatusBar::paintEvent(e);
        return;
    }
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &opt, &p, this);
    const QFontMetrics fm = fontMetrics();
    const int gap = fm.horizontalAdvance(QLatin1Char('M'));
    // Starts with the full width less 6 pixels at each end, then shrinks to clear each visible
    // child. With a width of 400 the right edge is 393; a label starting at 300 and a gap of 10
    // bring it to 290.
    QRect room(6, 0, width() - 12, height());
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible() || w->geometry().isEmpty() || w->geometry().left() <= room.left())
            continue;
        // In a right-to-left layout the permanent widgets sit on the left, so the left edge moves
        // instead.
        if (layoutDirection() == Qt::RightToLeft)
            room.setLeft(std::max(room.left(), w->geometry().right() + gap));
        else
            room.setRight(std::min(room.right(), w->geometry().left() - gap));
    }
    p.setPen(palette().windowText().color());
    p.drawText(room, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
               fm.elidedText(message, Qt::ElideRight, room.width()));
}

} // namespace ui
