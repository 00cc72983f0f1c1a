#pragma once
// One text size for the whole workbench: View > Text Size steps the application's
// font a point at a time, and every window, pane, dock and dialog follows it. The
// monospace panes take only the monospace family, so their size follows too; the
// painted devices and the fixed-size keys measure themselves by the font.

#include <QFont>
#include <QSize>

class QAbstractScrollArea;
class QWidget;

namespace ui {

// The desktop's own font: the text size with no step taken.
QFont NormalFont();

// The steps the text size may take, from a smallest readable size up to a dozen
// points larger than normal.
int ClampTextSteps(int steps);

// Sets the application's font to the normal size plus steps points.
void ApplyTextSize(int steps);

// The editor's and the listing's least width, for the font they show: room for a
// listing line's prefix and a statement (about 44 columns), so that a dock shown beside
// them widens the window rather than crushing them. At a large text size that room is
// at most a third of the screen (never less than at the normal size), so that the window
// with its grids and a dock beside still fits; the panes scroll sideways then.
void KeepPanesReadable(QAbstractScrollArea* listing, QWidget* editor);

// The monospace family at whatever size the widget it is set on inherits.
QFont Monospace();

// How much larger the widget's font is than the normal one (1 at the normal size).
double TextScale(const QWidget* w);

// A size given for the normal text size, grown or shrunk with the widget's font.
QSize Scaled(const QWidget* w, QSize normal);

} // namespace ui
