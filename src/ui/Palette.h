#pragma once
// Colours that the windows derive from the palette, so that a dark desktop theme
// stays as readable as a light one.

#include <QColor>
#include <QPalette>

namespace ui {

// a mixed with b: percent of b, the rest of a.
inline QColor Mix(const QColor& a, const QColor& b, int percent) {
    const auto mix = [percent](int x, int y) { return (x * (100 - percent) + y * percent) / 100; };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// True for a palette whose text background is dark.
inline bool IsDark(const QPalette& p) {
    return p.color(QPalette::Base).lightness() < 128;
}

// A signal colour (red for a breakpoint or an error, amber for a warning) made to
// stand out on the palette's base without hiding its text.
inline QColor Tint(const QPalette& p, const QColor& signal, int percent = 25) {
    return Mix(p.color(QPalette::Base), signal, IsDark(p) ? percent + 10 : percent);
}

// A signal colour (a mark, an arrow, a highlighted word) as drawn on the palette's
// base: lightened on a dark base, where the dark signal colours lose their contrast.
inline QColor Signal(const QPalette& p, const QColor& signal, int percent = 35) {
    return IsDark(p) ? Mix(signal, QColor(255, 255, 255), percent) : signal;
}

// The gutter mark of a breakpoint that carries a condition or a hit count, told from
// the plain breakpoint's red dot by its colour as well as its shape.
inline QColor ConditionMarkColour(const QPalette& p) {
    return Signal(p, QColor(215, 130, 0));
}

// The heat bar of a listing line that ran, level 1 (seldom) to 255 (the most run line):
// from a faint to a strong orange-red over the palette's base.
inline QColor HeatColour(const QPalette& p, int level) {
    return Mix(p.color(QPalette::Base), Signal(p, QColor(225, 70, 0)), 25 + level * 75 / 255);
}

} // namespace ui
