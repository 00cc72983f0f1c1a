#pragma once
// The main window's commands on the editor's text beside the editor widget's own:
// Delete Line, and the message when typed, pasted or replacing text holds a character
// that a source file cannot store.

class QString;
class QWidget;

namespace ui {

class MemoAdapter;

// Deletes the caret's line with its line break.
void DeleteCaretLine(MemoAdapter& memo);
// Tells the user why text was not inserted: the first character in it that a source
// file cannot store.
void ShowRefusedCharacters(QWidget* window, const QString& text);

} // namespace ui
