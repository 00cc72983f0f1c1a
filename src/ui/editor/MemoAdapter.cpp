#include "ui/editor/MemoAdapter.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "ui/app/WaitCursor.h"
#include "ui/editor/SourceEdit.h"

namespace ui {

bool IsLatin1(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

bool IsStorable(QStringView text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() != 0 && c.unicode() <= 0xFF; });
}

std::string NormalizeLineBreaks(std::string_view bytes) {
    if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            text += "\r\n";
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            text += c;
        }
    }
    return text;
}

namespace {

// The document's text in one piece: its blocks with U+2029 between them. Taken whole,
// it is far quicker than block by block for a long text.
QString DocumentText(const QPlainTextEdit* edit) {
    return edit->document()->toRawText();
}

// One byte per character as Text() writes it, the block separator as CR LF; a
// character beyond one byte becomes `beyond`.
std::string SingleBytes(QStringView raw, char beyond) {
    std::string text;
    text.reserve(static_cast<size_t>(raw.size()) + static_cast<size_t>(raw.size()) / 16);
    for (const QChar c : raw) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator)
            text += "\r\n";
        else
            text += u <= 0xFF ? static_cast<char>(u) : beyond;
    }
    return text;
}

std::string Utf8Bytes(QStringView line) {
    return line.toUtf8().toStdString();
}

// Texts longer than this are read and made into a document off the window's thread.
constexpr size_t kLongText = 256 * 1024;

// The source editor makes a long text's document off the window's thread.
void Replace(QPlainTextEdit* edit, const QString& text) {
    if (auto* source = qobject_cast<SourceEdit*>(edit))
        source->ReplaceText(text);
    else
        edit->setPlainText(text);
}

} // namespace

// ---------------------------------------------------------------------------------------
// MemoAdapter

std::string MemoAdapter::Text() const {
    const QString raw = DocumentText(edit_);
    if (!utf8_) return SingleBytes(raw, '?');
    std::string text;
    text.reserve(static_cast<size_t>(raw.size()));
    bool first = true;
    for (const QStringView line : QStringView(raw).tokenize(QChar(QChar::ParagraphSeparator))) {
        if (!first) text += "\r\n";
        first = false;
        text += Utf8Bytes(line);
    }
    return text;
}

std::string MemoAdapter::SearchText() const {
    return SingleBytes(DocumentText(edit_), utf8_ ? '\x1A' : '?');
}

bool MemoAdapter::CanStore() const {
    return utf8_ || HasOnlyLatin1();
}

bool MemoAdapter::HasOnlyLatin1() const {
    const QString raw = DocumentText(edit_);
    return std::all_of(raw.begin(), raw.end(), [](QChar c) {
        return c.unicode() <= 0xFF || c.unicode() == QChar::ParagraphSeparator;
    });
}

void MemoAdapter::SetText(std::string_view bytes) {
    QString shown;
    bool utf8 = false;
    const auto read = [&] {
        // The document makes one line of each CR LF pair itself; normalising first keeps
        // the rule for a lone CR and for a NUL in one place.
        const std::string text = NormalizeLineBreaks(bytes);
        const auto size = static_cast<qsizetype>(text.size());
        // A text that is valid UTF-8 and holds bytes beyond ASCII is shown as UTF-8 (it
        // encodes back to the same bytes); any other text shows each byte as Latin-1.
        if (std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) {
            QStringDecoder decode(QStringConverter::Utf8,
                                  QStringConverter::Flag::ConvertInitialBom);
            shown = decode(QByteArrayView(text.data(), size));
            utf8 = !decode.hasError();
        }
        if (!utf8) shown = QString::fromLatin1(text.data(), size);
    };
    // A long text is read off the window's thread, as the editor then makes its lines.
    if (bytes.size() >= kLongText && qobject_cast<SourceEdit*>(edit_) != nullptr)
        RunOffWindowThread(read);
    else
        read();
    utf8_ = utf8;
    Replace(edit_, shown);
}

std::vector<std::string> MemoAdapter::Lines() const {
    return LinesOf(RawText(), utf8_);
}

QString MemoAdapter::RawText() const {
    return DocumentText(edit_);
}

std::vector<std::string> MemoAdapter::LinesOf(QStringView raw, bool utf8) {
    std::vector<std::string> lines;
    for (const QStringView line : raw.tokenize(QChar(QChar::ParagraphSeparator))) {
        if (utf8) {
            lines.push_back(Utf8Bytes(line));
        } else {
            std::string& bytes = lines.emplace_back(static_cast<size_t>(line.size()), '?');
            for (qsizetype i = 0; i < line.size(); ++i)
                if (line[i].unicode() <= 0xFF)
                    bytes[static_cast<size_t>(i)] = static_cast<char>(line[i].unicode());
        }
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back(); // the empty last line
    return lines;
}

int32_t MemoAdapter::LineCount() const {
    const QTextDocument* doc = edit_->document();
    const QTextBlock last = doc->lastBlock();
    return doc->blockCount() - (last.length() <= 1 ? 1 : 0);
}

int32_t MemoAdapter::MemoLineIndex(int32_t line) const {
    const int32_t count = LineCount();
    if (line > count) line = count;
    // The widget has one line more than the count when the text ends with a line
    // break (or is empty): the empty line the caret can stand on.
    if (line < 0 || line >= edit_->document()->blockCount()) return -1;
    const QTextBlock b = edit_->document()->findBlockByNumber(line);
    return b.position() + line;
}

int MemoAdapter::BlockOf(int32_t position) const {
    // The last block whose model start is at or before position.
    const QTextDocument* doc = edit_->document();
    int lo = 0, hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= position)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

int32_t MemoAdapter::MemoLineFromChar(int32_t position) const {
    return BlockOf(std::max(position, 0));
}

int32_t MemoAdapter::LineLength(int32_t line) const {
    if (line < 0 || line >= edit_->document()->blockCount()) return 0;
    return edit_->document()->findBlockByNumber(line).length() - 1;
}

int MemoAdapter::ToDocPos(int32_t position) const {
    if (position <= 0) return 0;
    const int n = BlockOf(position);
    const QTextBlock b = edit_->document()->findBlockByNumber(n);
    const int column = std::min(position - (b.position() + n), b.length() - 1);
    return b.position() + column;
}

int32_t MemoAdapter::FromDocPos(int docPos) const {
    return docPos + edit_->document()->findBlock(docPos).blockNumber();
}

int32_t MemoAdapter::SelStart() const {
    return FromDocPos(edit_->textCursor().selectionStart());
}

int32_t MemoAdapter::SelLength() const {
    const QTextCursor c = edit_->textCursor();
    return FromDocPos(c.selectionEnd()) - FromDocPos(c.selectionStart());
}

void MemoAdapter::SetSel(int32_t start, int32_t length) {
    QTextCursor c = edit_->textCursor();
    const int64_t end = std::clamp<int64_t>(int64_t{start} + length, 0, INT32_MAX);
    c.setPosition(ToDocPos(start));
    c.setPosition(ToDocPos(static_cast<int32_t>(end)), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
    edit_->ensureCursorVisible();
}

void MemoAdapter::ReplaceSel(const QString& text) {
    QTextCursor c = edit_->textCursor();
    c.insertText(text);
    edit_->setTextCursor(c);
}

void MemoAdapter::ReplaceRanges(const std::vector<std::pair<int32_t, int32_t>>& ranges,
                                const QString& text) {
    if (ranges.empty()) return;
    QTextCursor c(edit_->document());
    c.beginEditBlock();
    // From the last range back, so the positions of the earlier ones stay valid.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        c.setPosition(ToDocPos(it->first));
        c.setPosition(ToDocPos(it->first + it->second), QTextCursor::KeepAnchor);
        c.insertText(text);
    }
    c.endEditBlock();
    int64_t caret = int64_t{ranges.back().first} + text.size();
    for (size_t i = 0; i + 1 < ranges.size(); ++i)
        caret += text.size() - ranges[i].second;
    SetSel(static_cast<int32_t>(caret), 0);
}

void MemoAdapter::DeleteSel() {
    QTextCursor c = edit_->textCursor();
    c.removeSelectedText();
    edit_->setTextCursor(c);
}

bool MemoAdapter::Modified() const {
    return edit_->document()->isModified();
}

void MemoAdapter::SetModified(bool modified) {
    edit_->document()->setModified(modified);
}

} // namespace ui
