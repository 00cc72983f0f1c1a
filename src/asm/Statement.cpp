#include <algorithm>
#include <array>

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

// The classes of a character, one bit each, looked up by its code.
enum CharClass : uint8_t { kNameChar = 1, kWordStart = 2, kWordContinuation = 4 };
constexpr std::array<uint8_t, 256> kCharClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool name =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        classes[static_cast<size_t>(c)] =
            static_cast<uint8_t>((name ? kNameChar | kWordStart | kWordContinuation : 0) |
                                 (c == '-' ? kWordStart : 0) | (c == '\'' ? kWordContinuation : 0));
    }
    return classes;
}();
inline bool Is(char c, CharClass k) {
    return (kCharClasses[static_cast<unsigned char>(c)] & k) != 0;
}
inline bool IsNameChar(char c) {
    return Is(c, kNameChar);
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
    const size_t n = line.size();
    if (p > n) return {};
    // i is 0-based: the character at position p.
    size_t i = p - 1;
    while (i < n && !Is(line[i], kWordStart))
        ++i;
    if (i == n) {
        p = n + 1;
        return {};
    }
    const size_t begin = i++;
    while (i < n && Is(line[i], kWordContinuation))
        ++i;
    p = i + 1;
    return line.substr(begin, i - begin);
}

namespace {

// For every two upper-case letters, the first mnemonic that begins with them.
struct MnemonicPrefixes {
    int8_t first[26][26];
};
const MnemonicPrefixes& Prefixes() {
    static const MnemonicPrefixes prefixes = [] {
        MnemonicPrefixes p{};
        for (auto& row : p.first)
            for (int8_t& slot : row)
                slot = stNone;
        for (int slot = kMnemonicCount - 1; slot >= 0; --slot)
            p.first[MnemonicTable[slot][0] - 'A'][MnemonicTable[slot][1] - 'A'] =
                static_cast<int8_t>(slot);
        return p;
    }();
    return prefixes;
}

// The slot of a statement word written in upper case: a word of two or three letters
// matches the first mnemonic that begins with it, a longer one a directive.
int CodeOf(std::string_view word) {
    if (word.size() == 2 || word.size() == 3) {
        const unsigned a = static_cast<unsigned char>(word[0]) - 'A';
        const unsigned b = static_cast<unsigned char>(word[1]) - 'A';
        if (a >= 26 || b >= 26) return stNone;
        int slot = Prefixes().first[a][b];
        if (slot == stNone || word.size() == 2) return slot;
        for (; slot < kMnemonicCount; ++slot) {
            const char* m = MnemonicTable[slot];
            if (m[0] == word[0] && m[1] == word[1] && m[2] == word[2]) return slot;
        }
        return stNone;
    }
    for (int entry = 0; entry < kDirectiveCount; ++entry)
        if (word == DirectiveTable[entry]) return stINCLUDE + entry;
    return stNone;
}

} // namespace

bool Assembler::LookupMnemonic(std::string_view word, int& code) {
    const int found = CodeOf(word);
    if (found == stNone) {
        ErrorCode = errUnknownCommand;
        return false;
    }
    code = found;
    return true;
}

int StatementCodeOf(std::string_view word) {
    // Only a word of at most 7 letters can be a statement word (INCLUDE is the longest);
    // such a word is upper-cased in place, a longer one is looked up as it stands.
    char upper[7];
    if (word.size() <= sizeof upper) {
        for (size_t i = 0; i < word.size(); ++i) {
            const char c = word[i];
            upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        }
        word = std::string_view(upper, word.size());
    }
    return CodeOf(word);
}

StatementHead ReadStatementHead(std::string_view text) {
    StatementHead head;
    if (text.empty()) return head;
    // Name field: a word from column 1; with ":" after it, a label.
    size_t p = 1;
    if (IsNameChar(text[0])) {
        while (p <= text.size() && IsNameChar(text[p - 1]))
            ++p;
        head.name = text.substr(0, p - 1);
        head.label = At(text, p) == ':';
    }
    while (p <= text.size() && !IsNameChar(text[p - 1]))
        ++p;
    // A lone word of one or two letters at the end of a line is ignored.
    if (p + 2 > text.size()) {
        if (p <= text.size()) head.ignored = ScanSymbol(text, p);
        return head;
    }
    head.word = ScanSymbol(text, p);
    head.pos = p;
    return head;
}

bool Assembler::AssembleLine(machine::Machine& m, std::string_view text, int& code) {
    code = stNone;
    // In pass 2 the operand words are kept with their values for the warnings.
    const bool keep = FinalPass && CollectWarnings;
    if (keep) words_.clear();
    // Names are used as written: the name table folds the case itself.
    const StatementHead head = ReadStatementHead(text);
    const std::string_view name = head.name;
    if (keep && lineFile_ != nullptr && !name.empty() && head.word.empty())
        checks_.CheckNameField(
            {lineFile_, lineIndex_, ErrorLine, statement_, stNone, m.CodeSize, m.CodeSize}, name,
            head.label, head.ignored);
    if (head.label) {
        if (FinalPass) {
            SymbolTable.Add(name, m.CodeSize);
            RecordSymbol(name, m.CodeSize, SymbolKind::Label);
        } else if (!SymbolTable.AddNew(name, m.CodeSize,
                                       DefinitionTag(statement_, Definition::Label))) {
            ErrorCode = errDoubleDef;
            return false;
        }
    }
    if (head.word.empty()) return true;
    code = StatementCodeOf(head.word);
    if (code == stNone) {
        ErrorCode = errUnknownCommand;
        return false;
    }
    size_t p = head.pos;

    switch (code) {
    case stINCLUDE: IncludePos = p; return true;
    case stMLT: Place(m, 0xF3); return true;
    case stDB: {
        const std::string_view end = ReadDataList(text, p, [&](std::string_view word, int32_t v) {
            Place(m, static_cast<uint32_t>(v) & 0xFFu);
            if (keep) words_.push_back({word, v, lastTag_});
        });
        // Pass 1 takes every word but "-" as a value.
        shortList_ = !end.empty() && end != "-";
        return true;
    }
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
    if (keep) words_.push_back({first, operand, lastTag_});

    if (code == stEQU && !name.empty()) return DefineEqu(name, first);

    if (code == stLDX) {
        uint32_t sum = 0;
        if (!ReadValueTerms(text, p, [&](std::string_view word, int32_t term) {
                sum += static_cast<uint32_t>(term);
                if (keep) words_.push_back({word, term, lastTag_});
            }))
            return false;
        Place(m, static_cast<uint32_t>(operand) & 0xFFu); // not cut to 4 bits
        Place(m, (sum >> 8) & 0xFFu);
        Place(m, sum & 0xFFu);
        return true;
    }

    Place(m, (static_cast<uint32_t>(code) * 16u + (static_cast<uint32_t>(operand) & 15u)) & 0xFFu);
    return true;
}

void Assembler::RecordSymbol(std::string_view name, int32_t value, SymbolKind kind) {
    if (!CollectSymbols) return;
    // The records of one file share its name, made when its first record is.
    const std::string& file = lineFile_ != nullptr ? *lineFile_ : SourceFileName;
    if (!recordFile_ || *recordFile_ != file)
        recordFile_ = std::make_shared<const std::string>(file);
    SymbolRecords.push_back({std::string(name), value, kind, recordFile_, lineIndex_, ErrorLine,
                             static_cast<int32_t>(listed_)});
}

} // namespace assembler
