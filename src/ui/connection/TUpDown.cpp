/*
 * Stacks two arrow buttons whose clicks both go through Step, which clamps the stored position and
 * then emits Click, so a listener reads the new value from Position().
 */
#include "ui/connection/TUpDown.h"

#include <QBoxLayout>
#include <QToolButton>

#include <algorithm>

namespace ui {

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    up->setObjectName(QStringLiteral("UpDown1Up"));
    down->setObjectName(QStringLiteral("UpDown1Down"));
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setAccessibleName(tr("Next flash address"));
    down->setAccessibleName(tr("Previous flash address"));
    for (QToolButton* b : {up, down}) {
        // A held arrow keeps sending clicked, so Step runs again at each repeat.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setFixedWidth(18);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(up);
    column->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::SetPosition(int position) {
    position_ = std::clamp(position, min_, max_);
}

// Pulls the held position into the new range without emitting Click: 80 becomes 50 under 0..50.
// min must not exceed max, or std::clamp is undefined.
void TUpDown::SetRange(int min, int max) {
    min_ = min;
    max_ = max;
    SetPosition(position_);
}

// Click is emitted even at an end, where the position stays the same.
void TUpDown::Step(int delta) {
    SetPosition(position_ + delta); // no wrap: the ends hold
    emit Click();
}

} // namespace ui
