#include <algorithm>
#include <cstring>

#include "asm/Assembler.h"

namespace assembler {

const char MnemonicTable[kMnemonicCount][3] = {
    {'L', 'D', 'X'}, {'C', 'L', 'X'}, {'A', 'N', 'X'},  {'O', 'R', 'X'}, {'A', 'D', 'X'},
    {'S', 'T', 'X'}, {'S', 'L', 'X'}, {'S', 'R', 'X'},  {'I', 'N', 'X'}, {'D', 'E', 'X'},
    {'N', 'G', 'X'}, {'B', 'P', 'X'}, {'B', 'N', 'X'},  {'R', 'D', 'X'}, {'W', 'R', 'X'},
    {'M', 'L', 'T'}, {'E', 'Q', 'U'}, {'D', 'B', '\0'}, {'O', 'R', 'G'},
};

const std::string_view DirectiveTable[kDirectiveCount] = {"INCLUDE"};

namespace {

inline bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
inline bool IsWordStart(char c) {
    return IsNameChar(c) || c == '-';
}
inline bool IsWordContinuation(char c) {
    return IsNameChar(c) || c == '\'';
}

// The character at 1-based position p, or 0 beyond the end.
inline char At(std::string_view s, size_t p) {
    return p >= 1 && p <= s.size() ? s[p - 1] : '\0';
}

void Place(machine::Machine& m, uint32_t byte) {
    m.CodeMemory[static_cast<uint32_t>(m.CodeSize) % machine::kMemorySize] =
        static_cast<uint8_t>(byte);
    m.CodeSize = static_cast<int32_t>(static_cast<uint32_t>(m.CodeSize) + 1u);
}

} // namespace

std::string_view ScanSymbol(std::string_view line, size_t& p) {
    if (p < 1) p = 1;
    if (p > line.size()) return {};
    while (p <= line.size() && !IsWordStart(line[p - 1]))
        ++p;
    if (p > line.size()) return {};
    const size_t begin = p;
    ++p;
    while (p <= line.size() && IsWordContinuation(line[p - 1]))
        ++p;
    return line.substr(begin - 1, p - begin);
}

bool Assembler::LookupMnemonic(std::string_view word, int& code) {
    if (word.size() == 2 || word.size() == 3) {
        for (int slot = 0; slot < kMnemonicCount; ++slot) {
            if (std::memcmp(MnemonicTable[slot], word.data(), word.size()) == 0) {
                code = slot;
                return true;
            }
        }
    } else {
        for (int entry = 0; entry < kDirectiveCount; ++entry) {
            if (word == DirectiveTable[entry]) {
                code = stINCLUDE + entry;
                return true;
            }
        }
    }
    ErrorCode = errUnknownCommand;
    return false;
}

bool Assembler::AssembleLine(machine::Machine& m, std::string_view text, int& code) {
    code = stNone;
    if (text.empty()) return true;

    // Name field: a word from column 1; with ":" after it, a label.
    // Names are used as written: the name table folds the case itself.
    size_t p = 1;
    std::string_view name;
    if (IsNameChar(text[0])) {
        while (p <= text.size() && IsNameChar(text[p - 1]))
            ++p;
        name = text.substr(0, p - 1);
        if (At(text, p) == ':') {
            if (FinalPass) {
                SymbolTable.Add(name, m.CodeSize);
            } else if (!SymbolTable.AddNew(name, m.CodeSize)) {
                ErrorCode = errDoubleDef;
                return false;
            }
        }
    }
    while (p <= text.size() && !IsNameChar(text[p - 1]))
        ++p;
    // A lone word of one or two letters at the end of a line is ignored.
    if (p + 2 > text.size()) return true;

    // Only a word of at most 7 letters can be a statement word (INCLUDE is the longest);
    // such a word is upper-cased in place, a longer one is looked up as it stands.
    const std::string_view scanned = ScanSymbol(text, p);
    char upper[7];
    std::string_view word = scanned;
    if (scanned.size() <= sizeof upper) {
        for (size_t i = 0; i < scanned.size(); ++i) {
            const char c = scanned[i];
            upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        }
        word = std::string_view(upper, scanned.size());
    }
    if (!LookupMnemonic(word, code)) return false;

    switch (code) {
    case stINCLUDE: IncludePos = p; return true;
    case stMLT: Place(m, 0xF3); return true;
    case stDB:
        // Values as long as a character follows the one just after the previous word;
        // the list ends at the first value that does not evaluate.
        while (p < text.size()) {
            int32_t v = 0;
            if (!EvalOperand(ScanSymbol(text, p), v)) break;
            Place(m, static_cast<uint32_t>(v) & 0xFFu);
        }
        return true;
    case stORG:
        if (m.CodeSize != 0) {
            ErrorCode = errPhase;
            return false;
        }
        Place(m, 0x10); // the restart instruction CLX P at address 0
        return true;
    default: break;
    }

    const std::string_view first = ScanSymbol(text, p);
    int32_t operand = 0;
    if (!EvalOperand(first, operand)) return false;

    if (code == stEQU && !name.empty()) return DefineEqu(name, first);

    if (code == stLDX) {
        int32_t value = 0;
        if (!EvalOperand(ScanSymbol(text, p), value)) return false;
        uint32_t sum = static_cast<uint32_t>(value);
        // Further terms must follow with no blank: "+" separates, "-" signs the term.
        while ((At(text, p) == '+' || At(text, p) == '-') && p < text.size()) {
            int32_t term = 0;
            if (!EvalOperand(ScanSymbol(text, p), term)) return false;
            sum += static_cast<uint32_t>(term);
        }
        Place(m, static_cast<uint32_t>(operand) & 0xFFu); // not cut to 4 bits
        Place(m, (sum >> 8) & 0xFFu);
        Place(m, sum & 0xFFu);
        return true;
    }

    Place(m, (static_cast<uint32_t>(code) * 16u + (static_cast<uint32_t>(operand) & 15u)) & 0xFFu);
    return true;
}

} // namespace assembler
