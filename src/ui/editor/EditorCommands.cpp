/*
 * Deletes the caret's line through the memo's own positions, and explains in a message box which
 * character kept a text from being inserted.
 */
#include "ui/editor/EditorCommands.h"

#include <cstdint>

#include "ui/app/MessageBoxes.h"
#include "ui/editor/MemoAdapter.h"

namespace ui {

void DeleteCaretLine(MemoAdapter& memo) {
    const int32_t line = memo.MemoLineFromChar(memo.SelStart());
    const int32_t start = memo.MemoLineIndex(line);
    if (start < 0) return;
    const int32_t end = memo.MemoLineIndex(line + 1);
    // Nothing follows the last line, so the selection then runs to the end of the text;
    // subtracting start keeps start plus length within 32 bits.
    memo.SetSel(start, end < 0 ? INT32_MAX - start : end - start);
    memo.DeleteSel();
}

void ShowRefusedCharacters(QWidget* window, const QString& text) {
    QString message;
    for (const QChar c : text) {
        if (c.unicode() == 0) {
            message = QObject::tr("A NUL character cannot be stored in a source file: the text "
                                  "after it would not be read back. The text was not inserted.");
            break;
        }
        if (c.unicode() > 0xFF) {
            // A character beyond 16 bits takes two QChars, and both are needed to show it.
            const QString shown = c.isHighSurrogate() ? text.mid(text.indexOf(c), 2) : QString(c);
            message = QObject::tr("\"%1\" cannot be stored in a source file, which holds "
                                  "single-byte (Latin-1) characters only. The text was not "
                                  "inserted.")
                          .arg(shown);
            break;
        }
    }
    ShowMessage(window, QMessageBox::Warning, message);
}

} // namespace ui
