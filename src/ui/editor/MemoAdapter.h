#pragma once
// The source editor and the text model the workbench works in. Source files hold
// single bytes, each shown as the Latin-1 character of the same code; the model is
// the whole text with CR LF line breaks, and a position counts characters from 0 with
// every line break counting two. Selections, search positions and line starts are all
// given in that model, whatever the editor widget counts internally.

#include <QPlainTextEdit>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// True when every character can be stored as one byte.
bool IsLatin1(QStringView text);
// True when the text can go into the editor: one byte per character, and no NUL, which
// would end the text when the file is read again.
bool IsStorable(QStringView text);

// A file's bytes as the editor's text: a NUL ends the text; CR LF, CR alone and LF
// alone each end one line and all become CR LF.
std::string NormalizeLineBreaks(std::string_view bytes);

// The editor's text model over a QPlainTextEdit.
class MemoAdapter {
  public:
    explicit MemoAdapter(QPlainTextEdit* edit) : edit_(edit) {}

    // The whole text, CR LF between lines, one byte per character. Characters beyond
    // the single-byte range (which the editor does not take in) would come out as "?";
    // HasOnlyLatin1 tells whether there are any.
    std::string Text() const;
    bool HasOnlyLatin1() const;
    // True when Text() is the text shown: a UTF-8 text can hold any character, a
    // single-byte one only those of Latin-1.
    bool CanStore() const;
    // The text with one byte per position of the model, for the search: a character
    // beyond one byte (only in a UTF-8 text) stands as the byte 0x1A, which no search
    // text holds.
    std::string SearchText() const;
    // True when the text was read as UTF-8 and is written back as UTF-8.
    bool Utf8() const { return utf8_; }
    // Replaces the whole text; bytes are taken as read from a file: as UTF-8 when they
    // are valid UTF-8 with a byte beyond ASCII, otherwise one Latin-1 character a byte.
    void SetText(std::string_view bytes);
    // The lines of the text; an empty last line (after a final line break) is no line.
    std::vector<std::string> Lines() const;
    // The same in two steps, for a long text: the text in one piece, taken at once (its
    // lines apart with U+2029), and its lines, made on any thread.
    QString RawText() const;
    static std::vector<std::string> LinesOf(QStringView raw, bool utf8);
    // The number of lines, leaving out an empty last line.
    int32_t LineCount() const;

    // Where line `line` begins; a line above the line count is lowered to it; -1 when
    // the editor has no such line.
    int32_t MemoLineIndex(int32_t line) const;
    // The line that holds a position; a negative position counts as 0.
    int32_t MemoLineFromChar(int32_t position) const;
    // The length of the line's text (its line break not counted), 0 when there is none.
    int32_t LineLength(int32_t line) const;

    int32_t SelStart() const;
    int32_t SelLength() const;
    // Selects and scrolls the selection into view.
    void SetSel(int32_t start, int32_t length);
    // Replaces the selection by text without line breaks; the caret ends after it.
    void ReplaceSel(const QString& text);
    // Replaces each of the given ranges (start, length; ascending, not overlapping) by
    // text, as one editing step; the caret ends after the last replacement.
    void ReplaceRanges(const std::vector<std::pair<int32_t, int32_t>>& ranges, const QString& text);
    void DeleteSel();

    bool Modified() const;
    void SetModified(bool modified);

  private:
    // Model position <-> position in the widget's document, where a line break is one
    // character. A position inside a CR LF pair maps to the line's end.
    int ToDocPos(int32_t position) const;
    int32_t FromDocPos(int docPos) const;
    int BlockOf(int32_t position) const;

    QPlainTextEdit* edit_;
    bool utf8_ = false;
};

} // namespace ui
