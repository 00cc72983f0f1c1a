#pragma once
// One text size for the whole workbench: View > Text Size steps the application's
// font a point at a time, and every window, pane, dock and dialog follows it. The
// monospace panes take only the monospace family, so their size follows too; the
// painted devices and the fixed-size keys measure themselves by the font.

#include <QFont>
#include <QSize>

class QWidget;

namespace ui {

// The desktop's own font: the text size with no step taken.
QFont NormalFont();

// The steps the text size may take, from a smallest readable size up to a dozen
// points larger than normal.
int ClampTextSteps(int steps);

// Sets the application's font to the normal size plus steps points.
void ApplyTextSize(int steps);

// The monospace family at whatever size the widget it is set on inherits.
QFont Monospace();

// How much larger the widget's font is than the normal one (1 at the normal size).
double TextScale(const QWidget* w);

// A size given for the normal text size, grown or shrunk with the widget's font.
QSize Scaled(const QWidget* w, QSize normal);

} // namespace ui
