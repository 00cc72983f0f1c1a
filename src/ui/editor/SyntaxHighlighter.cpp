/*
 * Splits a line of assembly source into tokens and applies their colours to the blocks of a text
 * document. highlightBlock hands the text to ClassifyLine, which walks it from left to right: name
 * field, statement word, operands, comment. The statement found decides how the rest is read, and
 * OperandKind settles the kind of an operand word. Both consult an assembler instance held per
 * thread. A line is classified from its own text alone, with no state carried over from the line
 * before.
 */
#include "ui/editor/SyntaxHighlighter.h"

#include <QPalette>

#include <cctype>
#include <string>

#include "asm/Assembler.h"
#include "asm/Operands.h"
#include "ui/display/Palette.h"

namespace ui {

namespace {

// The cast matters for bytes from 0x80 up: as a signed char they would be negative, which isalnum
// does not accept.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The assembler as the highlighter consults it: its tables and its predefined names,
// in the pass that evaluates numbers.
struct Reader {
    assembler::Assembler a;
    assembler::Symbols predefined;
    Reader() {
        assembler::InitSymbols(predefined);
        assembler::InitSymbols(a.SymbolTable);
        a.FinalPass = true;
    }
};

// Built on a thread's first call and kept until that thread ends, so the symbol tables are filled
// once per thread and not once per word.
Reader& TheReader() {
    static thread_local Reader reader;
    return reader;
}

// The tests run in order and the first match wins. Predefined names come before evaluation because
// the evaluator's own table is filled with them too. A leading "-" is dropped for the name lookup
// only: "-X" is looked up as "X" but evaluated whole. A lone "-" is not evaluated.
TokenKind OperandKind(std::string_view word) {
    Reader& r = TheReader();
    std::string_view bare = word;
    if (!bare.empty() && bare.front() == '-') bare.remove_prefix(1);
    const std::string upper = assembler::UpperCase(bare);
    if (r.predefined.Contains(upper)) return TokenKind::Register;
    int32_t value = 0;
    if (!upper.empty() && r.a.EvalOperand(assembler::UpperCase(word), value))
        return TokenKind::Number;
    if (word.find('\'') != std::string_view::npos) return TokenKind::String;
    return TokenKind::Name;
}

} // namespace

std::vector<Token> ClassifyLine(std::string_view line) {
    std::vector<Token> tokens;
    // Without a ";" find gives npos, and substr(0, npos) is then the whole line.
    const size_t semicolon = line.find(';');
    const std::string_view code = line.substr(0, semicolon);
    const auto add = [&](size_t start, size_t length, TokenKind kind) {
        tokens.push_back({static_cast<int>(start), static_cast<int>(length), kind});
    };

    size_t p = 0;
    // The name field: a run of name characters from column 1, a label when ":" follows.
    while (p < code.size() && IsNameChar(code[p]))
        ++p;
    // A ":" that follows is counted into the label: "LOOP: NOP" gives start 0 and length 5, "LOOP
    // NOP" length 4.
    if (p > 0) add(0, p + (p < code.size() && code[p] == ':' ? 1 : 0), TokenKind::Label);
    while (p < code.size() && !IsNameChar(code[p]))
        ++p;

    // The statement word, when at least three characters remain for it; words are
    // scanned as the assembler scans them (its positions count from 1).
    const auto nextWord = [&](size_t& at) {
        // Positions go in one higher and come back one lower: at 4 is passed as 5, and what
        // ScanSymbol leaves in from, less one, is where the next call starts.
        size_t from = at + 1;
        const std::string_view word = assembler::ScanSymbol(code, from);
        at = from - 1;
        return word;
    };
    // Stays stNone when the word is missing or unknown; the operands then get no tokens.
    int statement = assembler::stNone;
    if (code.size() - std::min(p, code.size()) >= 3) {
        const std::string_view word = nextWord(p);
        int found = 0;
        if (!word.empty() && TheReader().a.LookupMnemonic(assembler::UpperCase(word), found)) {
            statement = found;
            // Statement numbers from stEQU up count as directives, those below as mnemonics.
            const bool directive = found >= assembler::stEQU;
            add(static_cast<size_t>(word.data() - code.data()), word.size(),
                directive ? TokenKind::Directive : TokenKind::Mnemonic);
        }
    }

    if (statement == assembler::stINCLUDE) {
        // The rest of the statement is a file name.
        while (p < code.size() && (code[p] == ' ' || code[p] == '\t'))
            ++p;
        size_t end = code.size();
        while (end > p && (code[end - 1] == ' ' || code[end - 1] == '\t'))
            --end;
        if (end > p) add(p, end - p, TokenKind::String);
    } else if (statement != assembler::stNone && statement != assembler::stMLT &&
               statement != assembler::stORG) {
        // The pointer difference gives a word's column because the word is a view into code. The
        // first empty word ends the loop.
        for (std::string_view word = nextWord(p); !word.empty(); word = nextWord(p))
            add(static_cast<size_t>(word.data() - code.data()), word.size(), OperandKind(word));
    }

    if (semicolon != std::string_view::npos)
        add(semicolon, line.size() - semicolon, TokenKind::Comment);
    return tokens;
}

SyntaxHighlighter::SyntaxHighlighter(QTextDocument* document, const QPalette& palette)
    : QSyntaxHighlighter(document) {
    SetPalette(palette);
}

void SyntaxHighlighter::SetPalette(const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    const auto colour = [&palette](Role role) { return Colour(palette, role); };
    const auto set = [&](TokenKind kind, const QColor& c, bool bold = false, bool italic = false) {
        QTextCharFormat f;
        f.setForeground(c);
        if (bold) f.setFontWeight(QFont::Bold);
        f.setFontItalic(italic);
        formats_[static_cast<size_t>(kind)] = f;
    };
    set(TokenKind::Label, text, true);
    set(TokenKind::Mnemonic, colour(Role::Mnemonic), true);
    set(TokenKind::Directive, colour(Role::Directive), true);
    set(TokenKind::Register, colour(Role::Register));
    set(TokenKind::Number, colour(Role::Number));
    set(TokenKind::String, colour(Role::String));
    set(TokenKind::Name, text);
    set(TokenKind::Comment, colour(Role::Comment), false, true);
    // Blocks already coloured keep their old formats until they are highlighted again, so new
    // colours need the whole document done anew.
    rehighlight();
}

void SyntaxHighlighter::highlightBlock(const QString& text) {
    // The assembler reads bytes; characters beyond one byte are no name characters.
    const QByteArray bytes = text.toLatin1();
    // toLatin1 gives one byte per QChar, so a token's byte offsets serve unchanged as positions in
    // text.
    for (const Token& t :
         ClassifyLine(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
        setFormat(t.start, t.length, Format(t.kind));
}

} // namespace ui
