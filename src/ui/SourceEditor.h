#pragma once
// Memo1, the source editor: a plain-text editor without wrapping in the system's
// monospace font, where Tab types a tab, that takes in only characters a source file
// can store and leaves the key sequences of the window's menu commands to the menu.

#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>

namespace ui {

// The editor widget: it takes in only characters a source file can store, and leaves
// the key sequences of the window's menu commands to the menu.
class SourceEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit SourceEdit(QWidget* parent = nullptr);
    void SetReservedShortcuts(QList<QKeySequence> keys) { reserved_ = std::move(keys); }

  signals:
    // Typed, pasted or dropped text that was refused because it holds a character
    // beyond the single-byte range or a NUL.
    void CharactersRefused(const QString& text);

  protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    QList<QKeySequence> reserved_;
};

} // namespace ui
