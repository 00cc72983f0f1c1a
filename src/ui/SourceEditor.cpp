/*
 * Tests text from the keyboard, an input method, a paste or a drop with IsStorable before
 * QPlainTextEdit may insert it. A text that fails is refused whole: the document stays as it was
 * and CharactersRefused carries the text out. Key sequences listed in reserved_ are held back
 * earlier, at the ShortcutOverride stage, before a key press is made of them.
 */
#include "ui/SourceEditor.h"

#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include "ui/MemoAdapter.h"

namespace ui {

SourceEdit::SourceEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setTabChangesFocus(false);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(fixed);
    setTabStopDistance(8 * QFontMetricsF(fixed).horizontalAdvance(QLatin1Char(' ')));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

bool SourceEdit::event(QEvent* e) {
    // Qt sends ShortcutOverride first, and a widget that accepts it gets the key as ordinary
    // input. Returning here keeps QPlainTextEdit from accepting it for its own bindings.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(key->keyCombination());
        if (reserved_.contains(pressed)) {
            e->ignore(); // the menu command acts, not the editor's own binding
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

void SourceEdit::keyPressEvent(QKeyEvent* e) {
    // Shift+Return would put in a line separator that the text model cannot hold; it
    // ends the line like Return.
    if (e->matches(QKeySequence::InsertLineSeparator)) {
        textCursor().insertBlock();
        ensureCursorVisible();
        e->accept();
        return;
    }
    const QString text = e->text();
    // Keys without text, such as the arrows, skip the test and keep their usual effect.
    if (!text.isEmpty() && !IsStorable(text)) {
        e->accept();
        emit CharactersRefused(text);
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void SourceEdit::inputMethodEvent(QInputMethodEvent* e) {
    if (!IsStorable(e->commitString())) {
        const QString refused = e->commitString();
        // The base class still gets the preedit text, so the composition on display stays in step
        // with the input method; only the commit is dropped.
        QInputMethodEvent withoutCommit(e->preeditString(), e->attributes());
        QPlainTextEdit::inputMethodEvent(&withoutCommit);
        e->accept();
        emit CharactersRefused(refused);
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

void SourceEdit::insertFromMimeData(const QMimeData* source) {
    if (source != nullptr && source->hasText() && !IsStorable(source->text())) {
        emit CharactersRefused(source->text());
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace ui
