#include "ui/editor/SourceEdit.h"

#include <QDropEvent>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QThread>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

#include "ui/app/WaitCursor.h"
#include "ui/display/Palette.h"
#include "ui/display/TextSize.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SyntaxHighlighter.h"

namespace ui {

namespace {

// The gutter beside the text: it draws and explains through the editor.
class GutterArea : public QWidget {
  public:
    explicit GutterArea(SourceEdit* edit) : QWidget(edit), edit_(edit) { setObjectName("Gutter"); }
    QSize sizeHint() const override { return {edit_->GutterWidth(), 0}; }

  protected:
    void paintEvent(QPaintEvent* e) override { edit_->PaintGutter(e); }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(e);
            const QTextCursor c = edit_->cursorForPosition(QPoint(0, help->pos().y()));
            const QString text = edit_->MarkText(c.blockNumber());
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), text, this);
            return true;
        }
        return QWidget::event(e);
    }

  private:
    SourceEdit* edit_;
};

// The leading blanks and tabs of a line.
QString Indentation(const QString& line) {
    int n = 0;
    while (n < line.size() && (line[n] == QLatin1Char(' ') || line[n] == QLatin1Char('\t')))
        ++n;
    return line.left(n);
}

} // namespace

SourceEdit::SourceEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setTabChangesFocus(false);
    setFont(Monospace());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    gutter_ = new GutterArea(this);
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(GutterWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, rect.y(), gutter_->width(), rect.height());
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        HighlightCaretLine();
        const QTextCursor c = textCursor();
        emit CaretMoved(c.blockNumber() + 1, c.positionInBlock() + 1);
    });
    changeEvent(nullptr); // tab stops and margins for the font
    // The editor's documents are its own from the first, made as a long text's are.
    TakeDocument(MakeDocument(DocumentLook{font(), document()->defaultTextOption(), palette()}));
}

SourceEdit::~SourceEdit() {
    // Freed with the editor's children, after the widget that shows it.
    document()->setParent(this);
}

namespace {

// Texts longer than this are made into a document off the window's thread: below it,
// setPlainText takes some milliseconds.
constexpr qsizetype kQuickText = 256 * 1024;

// A document to be freed on a thread of its own.
void FreeElsewhere(QTextDocument* doc) {
    QThread* t = QThread::create([doc] { delete doc; });
    doc->moveToThread(t);
    QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start(QThread::LowPriority);
}

} // namespace

QTextDocument* SourceEdit::MakeDocument(const DocumentLook& look, const QString& text) {
    auto* doc = new QTextDocument;
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    doc->setDefaultFont(look.font);
    doc->setDefaultTextOption(look.option);
    new SyntaxHighlighter(doc, look.palette); // the document's child
    doc->setPlainText(text);
    doc->setModified(false);
    return doc;
}

void SourceEdit::TakeDocument(QTextDocument* doc) {
    QTextDocument* old = document();
    disconnect(old, nullptr, this, nullptr);
    // The editor's own first document goes with setDocument; the later ones are ours.
    const bool ours = old->parent() == nullptr;
    // A new gutter width lays out the document shown again, every line of it: the
    // shorter of the two takes it.
    // So does the scroll bar the longer text shows.
    const bool longer = doc->blockCount() > old->blockCount();
    const bool scrolls = doc->blockCount() > viewport()->height() / fontMetrics().lineSpacing();
    if (longer) {
        setViewportMargins(GutterWidthFor(doc->blockCount()), 0, 0, 0);
        if (scrolls) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    setDocument(doc);
    laidOutWidth_ = viewport()->width(); // the width setDocument laid it out for
    if (!longer) setViewportMargins(GutterWidth(), 0, 0, 0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (ours) FreeElsewhere(old);
    highlighter_ = doc->findChild<SyntaxHighlighter*>();
    markedBlocks_ = 0;
    connect(doc, &QTextDocument::contentsChange, this,
            [this](int position, int /*removed*/, int added) { DropMarksIn(position, added); });
    HighlightCaretLine();
    // What follows the document's signals hears of the new one.
    emit modificationChanged(doc->isModified());
    emit blockCountChanged(doc->blockCount());
    emit cursorPositionChanged();
}

void SourceEdit::ReplaceText(const QString& text) {
    if (text.size() < kQuickText) {
        setPlainText(text);
        return;
    }
    const DocumentLook look{font(), document()->defaultTextOption(), palette()};
    QTextDocument* made = nullptr;
    QThread* const here = thread();
    RunOffWindowThread([&] {
        made = MakeDocument(look, text);
        made->moveToThread(here);
    });
    TakeDocument(made);
}

void SourceEdit::changeEvent(QEvent* e) {
    if (e != nullptr) QPlainTextEdit::changeEvent(e);
    if (e == nullptr || e->type() == QEvent::FontChange) {
        setTabStopDistance(8 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
        setViewportMargins(GutterWidth(), 0, 0, 0);
    }
    if (e != nullptr && e->type() == QEvent::PaletteChange) {
        HighlightCaretLine();
        // A theme changed while the program runs reaches the editor as a palette change.
        if (highlighter_ != nullptr) highlighter_->SetPalette(palette());
    }
}

// ---------------------------------------------------------------------------------------
// Gutter and marks

int SourceEdit::GutterWidth() const {
    return GutterWidthFor(blockCount());
}

int SourceEdit::GutterWidthFor(int lines) const {
    int digits = 1;
    for (int n = std::max(1, lines); n >= 10; n /= 10)
        ++digits;
    const QFontMetrics fm(font());
    // Room for the digits and, before them, for a mark.
    return fm.height() + fm.horizontalAdvance(QLatin1Char('9')) * std::max(digits, 3) + 6;
}

void SourceEdit::resizeEvent(QResizeEvent* e) {
    // A new width lays out every line again; shown again at the width its lines were
    // laid out for (after the listing's turn), the editor needs none.
    const int width = viewport()->width();
    if (e->oldSize().width() != e->size().width() && width == laidOutWidth_) {
        QResizeEvent same(e->size(), QSize(e->size().width(), e->oldSize().height()));
        QPlainTextEdit::resizeEvent(&same);
    } else {
        QPlainTextEdit::resizeEvent(e);
        if (e->oldSize().width() != e->size().width()) laidOutWidth_ = width;
    }
    const QRect r = contentsRect();
    gutter_->setGeometry(QRect(r.left(), r.top(), GutterWidth(), r.height()));
}

void SourceEdit::PaintGutter(QPaintEvent* e) {
    QPainter p(gutter_);
    const QPalette pal = palette();
    p.fillRect(e->rect(), Colour(pal, Role::Gutter));
    const QFontMetrics fm(font());
    p.setFont(font());
    const int current = textCursor().blockNumber();
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= e->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= e->rect().top()) {
            const int line = block.blockNumber();
            const bool error = BlockHasMark(block, MarkKind::Error);
            if (error || BlockHasMark(block, MarkKind::Warning)) {
                const int d = fm.height() - 6;
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(Colour(pal, error ? Role::CompileError : Role::CompileWarning));
                p.drawEllipse(QRect(3, top + (height - d) / 2, d, d));
            }
            const QColor text = pal.color(QPalette::Text);
            p.setPen(line == current ? text : Colour(pal, Role::LineNumber));
            p.drawText(0, top, gutter_->width() - 4, height, Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(line + 1));
        }
        block = block.next();
        top += height;
    }
}

namespace {

// The marks of one line, kept in its block's user data.
struct LineMarks final : QTextBlockUserData {
    std::vector<std::pair<SourceEdit::MarkKind, QString>> marks;
};

const LineMarks* MarksOf(const QTextBlock& block) {
    return block.isValid() ? static_cast<const LineMarks*>(block.userData()) : nullptr;
}

} // namespace

void SourceEdit::ClearMarks() {
    if (markedBlocks_ == 0) return;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        if (b.userData() != nullptr) b.setUserData(nullptr);
    markedBlocks_ = 0;
}

void SourceEdit::SetMarks(const std::vector<Mark>& marks) {
    ClearMarks();
    for (const Mark& m : marks) {
        QTextBlock b = document()->findBlockByNumber(m.line);
        if (!b.isValid()) continue;
        auto* line = static_cast<LineMarks*>(b.userData());
        if (line == nullptr) {
            line = new LineMarks;
            b.setUserData(line); // the block owns it
            ++markedBlocks_;
        }
        line->marks.emplace_back(m.kind, m.text);
    }
    gutter_->update();
}

QString SourceEdit::MarkText(int line) const {
    QStringList texts;
    if (const LineMarks* marks = MarksOf(document()->findBlockByNumber(line)))
        for (const auto& [kind, text] : marks->marks)
            texts << text;
    return texts.join(QLatin1Char('\n'));
}

bool SourceEdit::BlockHasMark(const QTextBlock& block, MarkKind kind) const {
    const LineMarks* marks = MarksOf(block);
    return marks != nullptr && std::any_of(marks->marks.begin(), marks->marks.end(),
                                           [&](const auto& m) { return m.first == kind; });
}

bool SourceEdit::HasMark(int line, MarkKind kind) const {
    return BlockHasMark(document()->findBlockByNumber(line), kind);
}

void SourceEdit::DropMarksIn(int position, int added) {
    if (markedBlocks_ == 0) return;
    // The lines the change touched lose their marks; a line removed took its own along.
    const QTextBlock first = document()->findBlock(position);
    const QTextBlock last = document()->findBlock(position + added);
    bool dropped = false;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (b.userData() != nullptr) {
            b.setUserData(nullptr);
            dropped = true;
        }
        if (b == last) break;
    }
    if (dropped) gutter_->update();
}

void SourceEdit::HighlightCaretLine() {
    QTextEdit::ExtraSelection line;
    line.format.setBackground(Colour(palette(), Role::CaretLine));
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.cursor = textCursor();
    line.cursor.clearSelection();
    setExtraSelections({line});
}

// ---------------------------------------------------------------------------------------
// Keys

bool SourceEdit::event(QEvent* e) {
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
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    // Return keeps the indentation of the line it ends: a statement starts in column 1
    // only when it is a label. Shift+Return does the same (a line separator, its own
    // binding, is a break the text model cannot hold).
    if (enter && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        QTextCursor c = textCursor();
        // Text after the caret that starts with a name character is a name field, and
        // stays in column 1 on its new line (a label stays a label).
        const QString line = c.block().text();
        const QString rest = line.mid(c.positionInBlock());
        const bool nameField =
            !rest.isEmpty() && rest[0] != QLatin1Char(' ') && rest[0] != QLatin1Char('\t');
        const QString indent = nameField ? QString() : Indentation(line.left(c.positionInBlock()));
        c.beginEditBlock();
        c.insertBlock();
        c.insertText(indent);
        c.endEditBlock();
        setTextCursor(c);
        ensureCursorVisible();
        e->accept();
        return;
    }
    const QTextCursor c = textCursor();
    const bool lines = c.hasSelection() && document()->findBlock(c.selectionStart()) !=
                                               document()->findBlock(c.selectionEnd());
    if (e->key() == Qt::Key_Tab && mods == Qt::NoModifier && lines) {
        IndentLines(true);
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Backtab) {
        IndentLines(false);
        e->accept();
        return;
    }
    const QString text = e->text();
    if (!text.isEmpty() && !Storable(text)) {
        e->accept();
        emit CharactersRefused(text);
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void SourceEdit::wheelEvent(QWheelEvent* e) {
    if (e->modifiers() & Qt::ControlModifier) {
        if (const int steps = e->angleDelta().y() / 120; steps != 0) emit ZoomRequested(steps);
        e->accept();
        return;
    }
    QPlainTextEdit::wheelEvent(e);
}

namespace {

// The blocks from the selection's first line to its last; a selection that ends at
// the very start of a line leaves that line out.
std::pair<QTextBlock, QTextBlock> SelectedBlocks(const QTextCursor& c) {
    QTextDocument* doc = c.document();
    const QTextBlock first = doc->findBlock(c.selectionStart());
    QTextBlock last = doc->findBlock(c.selectionEnd());
    if (last != first && c.selectionEnd() == last.position()) last = last.previous();
    return {first, last};
}

} // namespace

void SourceEdit::IndentLines(bool in) {
    QTextCursor c = textCursor();
    const auto [first, last] = SelectedBlocks(c);
    c.beginEditBlock();
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        QTextCursor at(b);
        if (in) {
            at.insertText(QStringLiteral("\t"));
        } else {
            // One level: a tab, or up to eight blanks.
            const QString line = b.text();
            int n = 0;
            if (line.startsWith(QLatin1Char('\t')))
                n = 1;
            else
                while (n < 8 && n < line.size() && line[n] == QLatin1Char(' '))
                    ++n;
            at.setPosition(b.position() + n, QTextCursor::KeepAnchor);
            at.removeSelectedText();
        }
        if (b == last) break;
    }
    c.endEditBlock();
}

void SourceEdit::ToggleComment() {
    QTextCursor c = textCursor();
    const auto [first, last] = SelectedBlocks(c);
    bool allCommented = true;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        allCommented = allCommented && b.text().startsWith(QLatin1Char(';'));
        if (b == last) break;
    }
    c.beginEditBlock();
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        QTextCursor at(b);
        if (allCommented) {
            at.deleteChar();
        } else {
            at.insertText(QStringLiteral(";"));
        }
        if (b == last) break;
    }
    c.endEditBlock();
}

// ---------------------------------------------------------------------------------------
// What the editor takes in

bool SourceEdit::Storable(const QString& text) const {
    if (unicode_) return !text.contains(QChar(0));
    return IsStorable(text);
}

void SourceEdit::inputMethodEvent(QInputMethodEvent* e) {
    if (!Storable(e->commitString())) {
        const QString refused = e->commitString();
        QInputMethodEvent withoutCommit(e->preeditString(), e->attributes());
        QPlainTextEdit::inputMethodEvent(&withoutCommit);
        e->accept();
        emit CharactersRefused(refused);
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

void SourceEdit::dropEvent(QDropEvent* e) {
    // A file dropped on the editor is opened, not pasted as its name.
    QStringList paths;
    if (e->mimeData()->hasUrls())
        for (const QUrl& url : e->mimeData()->urls())
            if (url.isLocalFile()) paths << url.toLocalFile();
    if (paths.isEmpty()) {
        QPlainTextEdit::dropEvent(e);
        return;
    }
    e->acceptProposedAction();
    emit FilesDropped(paths);
}

void SourceEdit::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr) return;
    if (source->hasText() && !Storable(source->text())) {
        emit CharactersRefused(source->text());
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace ui
