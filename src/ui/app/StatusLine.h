#pragma once
// The main window's status line: what the commands and runs say (a long message ends
// with "..." before the places on its right), the caret's place and the counter of
// executed instructions on its right, and the announcer that a screen reader hears.

#include <QStatusBar>
#include <QString>

class QLabel;

namespace ui {

class StatusLine final : public QStatusBar {
  public:
    explicit StatusLine(QWidget* parent);

    void Show(const QString& message) { showMessage(message); }
    void Clear() { clearMessage(); }
    QString Current() const { return currentMessage(); }
    // Adds a note after what the line says.
    void AddNote(const QString& note);
    // The caret's place ("Ln 3, Col 7"), shown while the editor is.
    void ShowCaret(const QString& place);
    void ShowCaretPlace(bool shown);
    // The counter of executed instructions.
    void ShowCounter(const QString& counted);
    // What a run, a Run Back, the tests or the profile's count says while it goes on
    // ("Running..."): shown now, and again by KeepWork while nothing else is shown (a
    // menu's item under the pointer shows its own text there and clears it); EndWork
    // forgets it at the work's end.
    void ShowWork(const QString& message) {
        work_ = message;
        showMessage(message);
    }
    void KeepWork() {
        if (!work_.isEmpty() && currentMessage().isEmpty()) showMessage(work_);
    }
    void EndWork() { work_.clear(); }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QLabel* caret_;
    QLabel* counter_;
    QString work_; // what the work under way says, empty for none
};

} // namespace ui
