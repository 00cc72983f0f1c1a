#include "asm/Operands.h"

#include <algorithm>

namespace assembler {

const char* const ErrorMessages[8] = {
    "", "Double Def", "Unknown Symbol", "Unknown Command", "Phase Err",
    "Include Loop", "Include Too Deep", "?",
};

namespace {
inline unsigned char FoldCase(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}
} // namespace


namespace {
bool HasLowerCase(std::string_view s) {
    for (const char c : s)
        if (c >= 'a' && c <= 'z') return true;
    return false;
}
} // namespace

Symbols::Map::const_iterator Symbols::Lookup(std::string_view name) const {
    return HasLowerCase(name) ? entries_.find(UpperCase(name)) : entries_.find(name);
}

bool Symbols::Find(std::string_view name, int32_t& value) const {
    const auto it = Lookup(name);
    if (it == entries_.end()) return false;
    value = it->second;
    return true;
}

bool Symbols::Contains(std::string_view name) const { return Lookup(name) != entries_.end(); }

void Symbols::Add(std::string_view name, int32_t value) {
    std::string key = UpperCase(name);
    const auto [it, inserted] = entries_.try_emplace(std::move(key), value);
    if (!inserted) it->second = value;
}

std::string UpperCase(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    return s;
}

// One or more hex digits whose value fits 32 bits, as that 32-bit pattern.
int32_t HexDigitsOrDefault(std::string_view digits, int32_t dflt) {
    if (digits.empty()) return dflt;
    uint64_t value = 0;
    for (const char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return dflt;
        value = value << 4 | static_cast<uint64_t>(d);
        if (value > 0xFFFFFFFFu) return dflt;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

int32_t IntOrDefault(std::string_view text, int32_t dflt) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) return dflt;
    if (text[i] == '$') return HexDigitsOrDefault(text.substr(i + 1), dflt);
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) return dflt;
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return dflt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > limit) return dflt;
    }
    return static_cast<int32_t>(negative ? 0u - static_cast<uint32_t>(value)
                                         : static_cast<uint32_t>(value));
}

int32_t ParseBinary(std::string_view text) {
    // The first digit shifts the NoValue bit out, so "B" alone stays NoValue.
    uint32_t result = static_cast<uint32_t>(NoValue);
    for (const char c : text) {
        if (c == '0' || c == '1')
            result = result << 1 | static_cast<uint32_t>(c - '0');
        else if (c == 'B' || c == 'b')
            break;
        else
            return NoValue;
    }
    return static_cast<int32_t>(result);
}

void InitSymbols(Symbols& table) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int d = 0; d < 16; ++d) {
        const char name[2] = {'R', kDigits[d]};
        table.Add(std::string_view(name, 2), 0x10000 + d);
        const char port[2] = {'P', kDigits[d]};
        table.Add(std::string_view(port, 2), 0x20000 + d);
    }
    table.Add("P", 0x10000);
    table.Add("A", 0x10001);
    table.Add("N", 0x10003);
    table.Add("M", 0x10004);
    table.Add("I", 0x10005);
}

} // namespace assembler

// ---------------------------------------------------------------------------
// Operand words against the table. Pass 1 values every operand 0, so it only measures
// statements and collects names; pass 2 evaluates against what pass 1 entered.

#include "asm/Assembler.h"

namespace assembler {

namespace {
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

bool Assembler::EvalOperand(std::string_view word, int32_t& value) {
    value = 0;
    if (word.empty() || word == "-") {
        ErrorCode = errUnknownSymbol;
        return false;
    }
    if (!FinalPass) return true;

    std::string s = UpperCase(word);
    const bool negate = s[0] == '-';
    if (negate) s.erase(0, 1);

    // Quoted forms: B'0101' -> 0101B, D'99' -> 99, H'FF' -> 0FFH.
    if (s.size() >= 4 && s[1] == '\'' && s.back() == '\'') {
        const char form = s[0];
        if (form == 'B' || form == 'D' || form == 'H') {
            s.pop_back();
            s.erase(0, 2);
            if (form == 'B') s.push_back('B');
            if (form == 'H') {
                s.insert(s.begin(), '0');
                s.push_back('H');
            }
        }
    }

    int32_t v = NoValue;
    if (!s.empty() && IsDigit(s[0])) {
        const std::string_view digits(s);
        if (s.back() == 'B')
            v = ParseBinary(digits);
        else if (s.back() == 'H')
            v = HexDigitsOrDefault(digits.substr(0, digits.size() - 1), NoValue);
        else
            v = IntOrDefault(digits, NoValue);
    }
    if (v == NoValue && !SymbolTable.Find(s, v)) {
        ErrorCode = errUnknownSymbol;
        return false;
    }
    value = negate ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
    return true;
}

bool Assembler::DefineEqu(std::string_view name, std::string_view word) {
    int32_t v = IntOrDefault(word, NoValue);
    if (v == NoValue) {
        int32_t evaluated = 0;
        if (EvalOperand(word, evaluated)) v = evaluated;
    }
    if (FinalPass && v == NoValue) {
        ErrorCode = errUnknownSymbol;
        return false;
    }
    if (!FinalPass && SymbolTable.Contains(name)) {
        ErrorCode = errDoubleDef;
        return false;
    }
    SymbolTable.Add(name, v);
    return true;
}

} // namespace assembler
