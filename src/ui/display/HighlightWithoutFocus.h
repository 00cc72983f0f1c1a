#pragma once
// A view's selection (the editor's, the listing's current line) as visible while the
// focus is elsewhere (in a dialog, on a button) as when the view has it, in whatever
// palette the view has now (high contrast turned on or off).

class QWidget;

namespace ui {

void KeepHighlightWithoutFocus(QWidget* w);

} // namespace ui
