#pragma once
// Syntax highlighting of the source editor. A line is read by the assembler's own
// rules and tables: the name field in column 1 (a label when a ":" follows it), the
// statement word looked up as the assembler looks it up (so every accepted
// abbreviation counts), operand words evaluated as the assembler evaluates them
// against its predefined register and port names, and the comment from the first ";".

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>
#include <string_view>
#include <vector>

namespace ui {

enum class TokenKind { Label, Mnemonic, Directive, Register, Number, String, Name, Comment };
inline constexpr int kTokenKinds = 8;

struct Token {
    int start; // from 0
    int length;
    TokenKind kind;
    bool operator==(const Token&) const = default;
};

// The tokens of one source line, in order.
std::vector<Token> ClassifyLine(std::string_view line);

class SyntaxHighlighter : public QSyntaxHighlighter {
  public:
    // Highlights a document (its child from now on) in colours for palette; the editor
    // that shows it hands on a change of its palette. Safe on any thread, for a
    // document of that thread.
    SyntaxHighlighter(QTextDocument* document, const QPalette& palette);
    // Colours for a palette (light or dark).
    void SetPalette(const QPalette& palette);
    const QTextCharFormat& Format(TokenKind kind) const {
        return formats_[static_cast<size_t>(kind)];
    }

  protected:
    void highlightBlock(const QString& text) override;

  private:
    std::array<QTextCharFormat, kTokenKinds> formats_;
};

} // namespace ui
