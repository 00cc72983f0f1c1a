#pragma once
// Memo1, the source editor: a plain-text editor without wrapping in the system's
// monospace font, where Tab types a tab. It takes in only characters a source file can
// store and leaves the key sequences of the window's menu commands to the menu. Beside
// the text runs a gutter with the line numbers and the marks of the last Compile (an
// error, warnings) whose text shows on hover; the caret's line is highlighted; Return
// keeps the indentation of the line above; Tab and Shift+Tab indent and unindent the
// selected lines, Ctrl+/ comments them out and in.

#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextOption>

#include <vector>

class QTextBlock;
class QTextDocument;

namespace ui {

class SyntaxHighlighter;

class SourceEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit SourceEdit(QWidget* parent = nullptr);
    ~SourceEdit() override;
    // Replaces the whole text as setPlainText does, the undo history and the marks
    // with it. A long text is split into lines, coloured and measured on a thread of
    // its own while the window goes on drawing (its input waits until the text is
    // there), and the document it held is freed on another: the window's thread only
    // swaps the documents.
    void ReplaceText(const QString& text);
    void SetReservedShortcuts(QList<QKeySequence> keys) { reserved_ = std::move(keys); }
    // A text shown as UTF-8 can take in any character but NUL; otherwise only the
    // single-byte (Latin-1) ones.
    void SetUnicode(bool unicode) { unicode_ = unicode; }
    // Whether text may go into the editor's text (and so into its file).
    bool Storable(const QString& text) const;

    // A mark of the last Compile on a line (counted from 0); it goes when that line is
    // edited, or with the next SetMarks.
    enum class MarkKind { Error, Warning };
    struct Mark {
        int line;
        MarkKind kind;
        QString text;
    };
    void SetMarks(const std::vector<Mark>& marks);
    // The mark's text on a line, empty for none.
    QString MarkText(int line) const;
    bool HasMark(int line, MarkKind kind) const;

    // Toggles ";" at the start of every line the selection touches: all commented
    // lines lose it, otherwise every line gets one.
    void ToggleComment();
    // Indents or unindents every line the selection touches by one tab.
    void IndentLines(bool in);

    // The gutter, for the window's pictures and tests.
    QWidget* Gutter() const { return gutter_; }
    int GutterWidth() const;
    int GutterWidthFor(int lines) const;
    void PaintGutter(QPaintEvent* e);

  signals:
    // Typed, pasted or dropped text that was refused because it holds a character
    // beyond the single-byte range or a NUL.
    void CharactersRefused(const QString& text);
    // The caret's line and column, both from 1.
    void CaretMoved(int line, int column);
    // Ctrl+wheel: steps in (positive) or out.
    void ZoomRequested(int steps);
    // Files dropped on the editor.
    void FilesDropped(const QStringList& paths);

  protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void HighlightCaretLine();
    void DropMarksIn(int position, int added);

    // The marks of a line live with its block, so they move with the text and a line
    // finds its own without a look at the others (a Compile may leave tens of
    // thousands of marks, and the gutter asks for each line it paints).
    bool BlockHasMark(const QTextBlock& block, MarkKind kind) const;
    void ClearMarks();
    // How the editor's documents look: made on any thread from these.
    struct DocumentLook {
        QFont font;
        QTextOption option;
        QPalette palette;
    };
    static QTextDocument* MakeDocument(const DocumentLook& look, const QString& text = {});
    // Shows doc (made by MakeDocument, now on this thread) in place of the document
    // shown, which is freed off this thread.
    void TakeDocument(QTextDocument* doc);

    QList<QKeySequence> reserved_;
    bool unicode_ = false;
    QWidget* gutter_;
    SyntaxHighlighter* highlighter_ = nullptr; // the document's
    int laidOutWidth_ = -1; // the viewport's width when the lines were last laid out
    int markedBlocks_ = 0;  // blocks given marks by the last SetMarks, some maybe gone since
};

} // namespace ui
