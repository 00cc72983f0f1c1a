#pragma once
// The Connection window's kinds of control, made as a form designer makes them: a named
// push button that is never a dialog's default, a named label, an edit box as many
// digits wide as it was made (again at a new text size), a box whose text is not
// selected as a whole when the caret enters it, and a row of a group's column.

#include <QLineEdit>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace ui {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption);
QLabel* Label(QWidget* parent, const char* name, const QString& caption);
// An edit box holding at most maxLength characters (0: no limit), chars digits wide.
QLineEdit* Edit(QWidget* parent, const char* name, const QString& text, int maxLength, int chars);
// Every edit box of window made by Edit, as many digits wide as it was made, in the
// font of now.
void FitEditWidths(QWidget* window);
QHBoxLayout* Row(QBoxLayout* column);

class TNoSelectEdit : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace ui
