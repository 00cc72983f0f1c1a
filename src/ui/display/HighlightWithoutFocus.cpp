/*
 * Copies a widget's active highlight brushes over its inactive ones, so that a selection looks the
 * same with and without the focus, at once and again after each palette change.
 */
#include "ui/display/HighlightWithoutFocus.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace ui {

namespace {

class HighlightWithoutFocus : public QObject {
  public:
    explicit HighlightWithoutFocus(QWidget* w) : QObject(w) {
        Apply(w);
        w->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::PaletteChange) Apply(static_cast<QWidget*>(watched));
        return false;
    }

  private:
    static void Apply(QWidget* w) {
        QPalette p = w->palette();
        bool same = true;
        for (const auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
            same = same && p.brush(QPalette::Inactive, role) == p.brush(QPalette::Active, role);
            p.setBrush(QPalette::Inactive, role, p.brush(QPalette::Active, role));
        }
        // setPalette brings a PaletteChange back through the filter; that second pass finds the
        // brushes equal and ends the round.
        if (!same) w->setPalette(p);
    }
};

} // namespace

void KeepHighlightWithoutFocus(QWidget* w) {
    new HighlightWithoutFocus(w);
}

} // namespace ui
