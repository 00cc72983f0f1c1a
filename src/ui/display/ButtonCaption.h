#pragma once
// A push button's caption apart from its name: what it shows may change by itself while
// a screen reader goes on hearing one name.

#include <QString>

class QPushButton;

namespace ui {

// Shows caption on button in place of its text, which stays the button's name for a
// screen reader: a caption that changes by itself (the Connection window's "Port" and
// "Open" in turn) does not rename the button, with an event each time.
void ShowCaption(QPushButton* button, const QString& caption);
// What button shows: its text, or the caption ShowCaption gave it.
QString ShownCaption(const QPushButton* button);

} // namespace ui
