#include "ui/connection/ConnectionWidgets.h"

#include <QBoxLayout>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>

namespace ui {

namespace {

// How many digits an edit box of the Connection window is wide, kept with the box so
// that a new text size can make it as wide again.
constexpr char kCharsProperty[] = "brimselChars";

void FitEditWidth(QLineEdit* e) {
    const int chars = e->property(kCharsProperty).toInt();
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 14);
}

} // namespace

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text, int maxLength, int chars) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    e->setProperty(kCharsProperty, chars);
    FitEditWidth(e);
    return e;
}

void FitEditWidths(QWidget* window) {
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (e->property(kCharsProperty).isValid()) FitEditWidth(e);
}

QHBoxLayout* Row(QBoxLayout* column) {
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    return row;
}

void TNoSelectEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (hasSelectedText()) {
        deselect();
        end(false);
    }
}

} // namespace ui
