/*
 * Turns operand words into 32-bit numbers and keeps the names they may refer to. The number
 * readers answer NoValue for text they cannot read, and EvalOperand then tries the same text as a
 * name in SymbolTable. InitSymbols has to fill the cleared table before a pass starts, so that
 * register and port names are there ahead of the program's own. In pass 1 DefineEqu enters names
 * while EvalOperand only gives 0; in pass 2 the same table, not cleared in between, supplies the
 * values and DefineEqu overwrites what pass 1 left.
 */
#include "asm/Operands.h"

#include <algorithm>

#include "machine/HexText.h"

namespace assembler {

// clang-format off
using messages::Id;
// Codes without a message of their own (7 and 13 to 15) give UnknownError, so all 16 places that
// the four-bit mask in ErrorId can reach are filled.
const Id ErrorIds[kErrorMessageCount] = {
    Id::None,            Id::DoubleDef,       Id::UnknownSymbol,        Id::UnknownCommand,
    Id::PhaseErr,        Id::IncludeLoop,     Id::IncludeTooDeep,       Id::UnknownError,
    Id::ProgramTooLarge, Id::IncludeTooLarge, Id::IncludeOutsideFolder, Id::IncludeNotAllowed,
    Id::IncludeFile,     Id::UnknownError,    Id::UnknownError,         Id::UnknownError,
};
// clang-format on

namespace {
inline unsigned char FoldCase(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

// FNV-1a over the upper-cased letters, its bits then mixed: the table takes the low
// bits, which FNV-1a alone spreads poorly over names that differ in a digit.
uint32_t FoldedHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (const char c : name)
        h = (h ^ FoldCase(static_cast<unsigned char>(c))) * 16777619u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return h;
}
} // namespace

void Symbols::Clear() {
    slots_.clear();
    entries_.clear();
    names_.clear();
}

// Probes one slot after another from the low bits of the hash, wrapping through the mask. This
// needs a table that is not empty, has a power of two in size and keeps a free slot, since a free
// slot is what ends the search for an absent name. Stored names are folded already, so only the
// sought name is folded here.
size_t Symbols::SlotOf(std::string_view name, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.entry == kFree) return i;
        if (slot.hash != hash) continue;
        const Entry& e = entries_[slot.entry];
        if (e.length != name.size()) continue;
        const char* stored = names_.data() + e.offset;
        size_t k = 0;
        while (k < name.size() && FoldCase(static_cast<unsigned char>(name[k])) ==
                                      static_cast<unsigned char>(stored[k]))
            ++k;
        if (k == name.size()) return i;
    }
}

bool Symbols::Find(std::string_view name, int32_t& value) const {
    int32_t tag = kNoTag;
    return Find(name, value, tag);
}

bool Symbols::Find(std::string_view name, int32_t& value, int32_t& tag) const {
    // Before the first insertion slots_ is empty and SlotOf would have nothing to index.
    if (entries_.empty()) return false;
    const Slot& slot = slots_[SlotOf(name, FoldedHash(name))];
    if (slot.entry == kFree) return false;
    value = entries_[slot.entry].value;
    tag = entries_[slot.entry].tag;
    return true;
}

bool Symbols::Contains(std::string_view name) const {
    int32_t value = 0;
    return Find(name, value);
}

void Symbols::Grow() {
    std::vector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    // The stored hashes place the entries again without reading a name. The names are known to
    // differ, so the first free slot is right without a comparison.
    for (const Slot& slot : old) {
        if (slot.entry == kFree) continue;
        size_t i = slot.hash & mask;
        while (slots_[i].entry != kFree)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

uint32_t Symbols::Insert(std::string_view name, int32_t value, int32_t tag, bool& added) {
    // Growing must come before SlotOf, because it replaces slots_ and would leave the slot
    // reference dangling. With 64 slots the 32nd name still fits (2 * 32 = 64); the 33rd doubles
    // the table to 128.
    if (2 * (entries_.size() + 1) > slots_.size()) Grow();
    const uint32_t hash = FoldedHash(name);
    Slot& slot = slots_[SlotOf(name, hash)];
    added = slot.entry == kFree;
    if (!added) return slot.entry;
    slot = {hash, static_cast<uint32_t>(entries_.size())};
    // The offset is the length of names_ before the letters are appended, so the entry is made
    // first.
    entries_.push_back(
        {static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size()), value, tag});
    for (const char c : name)
        names_ += static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    return slot.entry;
}

bool Symbols::AddNew(std::string_view name, int32_t value, int32_t tag) {
    bool added = false;
    Insert(name, value, tag, added);
    return added;
}

void Symbols::Add(std::string_view name, int32_t value) {
    bool added = false;
    const uint32_t entry = Insert(name, value, kNoTag, added);
    if (!added) entries_[entry].value = value;
}

std::string UpperCase(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    return s;
}

// One or more hex digits whose value fits 32 bits, as that 32-bit pattern.
int32_t HexDigitsOrDefault(std::string_view digits, int32_t dflt) {
    if (digits.empty()) return dflt;
    uint64_t value = 0;
    for (const char c : digits) {
        const int d = machine::HexDigitValue(c);
        if (d < 0) return dflt;
        // value fits 32 bits before each shift, so nothing is lost in 64, and leading zeros do not
        // count against the limit.
        value = value << 4 | static_cast<uint64_t>(d);
        if (value > 0xFFFFFFFFu) return dflt;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

int32_t IntOrDefault(std::string_view text, int32_t dflt) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i == text.size()) return dflt;
    if (text[i] == '$') return HexDigitsOrDefault(text.substr(i + 1), dflt);
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) return dflt;
    // The negative side reaches one further. Testing after each digit also keeps value so small
    // that the next multiplication by 10 cannot overflow 64 bits. "-2147483648" passes the test
    // but equals NoValue, so a caller that gives NoValue as dflt takes it for no number.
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
    // "101B" goes through 1 and 2 to 5.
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
    for (int d = 0; d < 16; ++d) {
        const char name[2] = {'R', machine::HexDigit(static_cast<uint32_t>(d))};
        table.Add(std::string_view(name, 2), kRegisterBase + d);
        const char port[2] = {'P', machine::HexDigit(static_cast<uint32_t>(d))};
        table.Add(std::string_view(port, 2), kPortBase + d);
    }
    // The aliases carry the values of R0, R1, R3, R4 and R5, so the value alone does not tell an
    // alias from its register.
    table.Add("P", kRegisterBase + 0);
    table.Add("A", kRegisterBase + 1);
    table.Add("N", kRegisterBase + 3);
    table.Add("M", kRegisterBase + 4);
    table.Add("I", kRegisterBase + 5);
}

} // namespace assembler

// ---------------------------------------------------------------------------
// Operand words against the table. Pass 1 values every operand 0, so it only measures
// statements and collects names; pass 2 evaluates against what pass 1 entered.

#include "asm/Assembler.h"

namespace assembler {

namespace {
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

// An empty word or a lone "-" fails in both passes; any other word succeeds in pass 1, which lets
// a statement use a name defined further down. After a success in pass 2, lastTag_ holds the tag
// of the name found, or kNoTag when the word was a number.
bool Assembler::EvalOperand(std::string_view word, int32_t& value) {
    value = 0;
    lastTag_ = kNoTag;
    if (word.empty() || word == "-") {
        ErrorCode = errUnknownSymbol;
        return false;
    }
    if (!FinalPass) return true;

    // The word is read as it stands: the number forms and the name table take either
    // case, so upper-casing it first would change nothing.
    std::string_view s = word;
    const bool negate = s[0] == '-';
    if (negate) s.remove_prefix(1);

    // Quoted forms: B'0101' -> 0101B, D'99' -> 99, H'FF' -> 0FFH.
    std::string quoted;
    if (s.size() >= 4 && s[1] == '\'' && s.back() == '\'') {
        const unsigned char form = FoldCase(static_cast<unsigned char>(s[0]));
        if (form == 'B' || form == 'D' || form == 'H') {
            const std::string_view inner = s.substr(2, s.size() - 3);
            // Without the leading 0, H'FF' would become FFH, which starts with a letter and would
            // be looked up as a name.
            if (form == 'H') quoted += '0';
            quoted += inner;
            if (form != 'D') quoted += static_cast<char>(form);
            // s now views quoted, which is declared outside this block so that it lives as long as
            // s is read.
            s = quoted;
        }
    }

    int32_t v = NoValue;
    // Only a word that starts with a digit is tried as a number, and its last character picks the
    // base: "10B" is 2, "10H" is 16, "10" is 10 and "1BH" is 27.
    if (!s.empty() && IsDigit(s[0])) {
        const unsigned char last = FoldCase(static_cast<unsigned char>(s.back()));
        if (last == 'B')
            v = ParseBinary(s);
        else if (last == 'H')
            v = HexDigitsOrDefault(s.substr(0, s.size() - 1), NoValue);
        else
            v = IntOrDefault(s, NoValue);
    }
    // A word that starts with a digit but does not parse still gets its chance as a name.
    if (v == NoValue && !SymbolTable.Find(s, v, lastTag_)) {
        ErrorCode = errUnknownSymbol;
        return false;
    }
    value = negate ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
    return true;
}

// IntOrDefault goes first, so a signed decimal or a "$" value such as "$10" (16) is the same in
// both passes; EvalOperand is asked only for the rest. A duplicate is caught in pass 1 alone,
// where AddNew refuses a name already in the table, predefined ones included. Pass 2 finds each
// name there and must overwrite it.
bool Assembler::DefineEqu(std::string_view name, std::string_view word) {
    int32_t v = IntOrDefault(word, NoValue);
    // A plain decimal value is final from pass 1 on; any other one only from this
    // line in pass 2.
    const int32_t tag =
        DefinitionTag(statement_, v != NoValue ? Definition::DecimalEqu : Definition::OtherEqu);
    if (v == NoValue) {
        int32_t evaluated = 0;
        if (EvalOperand(word, evaluated)) v = evaluated;
    }
    // Pass 1 lets a missing value through and enters the name with NoValue; the failure comes out
    // here in pass 2.
    if (FinalPass && v == NoValue) {
        ErrorCode = errUnknownSymbol;
        return false;
    }
    if (FinalPass) {
        SymbolTable.Add(name, v);
        RecordSymbol(name, v, SymbolKind::Equ);
    } else if (!SymbolTable.AddNew(name, v, tag)) {
        ErrorCode = errDoubleDef;
        return false;
    }
    return true;
}

} // namespace assembler
