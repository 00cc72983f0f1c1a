#include "asm/Warnings.h"

#include <algorithm>
#include <charconv>

#include "asm/Assembler.h"
#include "machine/HexText.h"
#include "machine/Machine.h"

namespace assembler {

namespace {

constexpr int32_t kKindBits = 2;

void Append(std::string& out, std::string_view text) {
    out += text;
}
// A word of the source as the messages write it, upper-cased.
struct Upper {
    std::string_view word;
};
void Append(std::string& out, Upper u) {
    for (const char c : u.word)
        out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
void Append(std::string& out, int64_t number) {
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, r.ptr);
}

// A message from pieces of text and decimal numbers, put together in scratch, without
// the partial strings of a concatenation; valid until scratch is used again.
template <class... Pieces> std::string_view Message(std::string& scratch, const Pieces&... pieces) {
    scratch.clear();
    (Append(scratch, pieces), ...);
    return scratch;
}

Definition KindOf(int32_t tag) {
    return static_cast<Definition>(tag & ((1 << kKindBits) - 1));
}
size_t StatementOf(int32_t tag) {
    return static_cast<size_t>(tag) >> kKindBits;
}

} // namespace

void WarningList::Add(std::string_view file, int32_t line, int32_t topLine,
                      std::string_view message) {
    if (files_.empty() || files_.back() != file) files_.emplace_back(file);
    entries_.push_back({static_cast<uint32_t>(files_.size() - 1), line, topLine,
                        static_cast<uint32_t>(message.size()), text_.size()});
    text_ += message;
}

void WarningList::Clear() {
    files_.clear();
    entries_.clear();
    text_.clear();
}

int32_t DefinitionTag(size_t statement, Definition kind) {
    return static_cast<int32_t>(statement << kKindBits) | static_cast<int32_t>(kind);
}

void WarningChecks::Clear() {
    found_.Clear();
    knownUpTo_.clear();
    shortAt_ = SIZE_MAX;
}

WarningChecks::Known WarningChecks::KnownAt(const CheckedWord& w, size_t index) const {
    if (w.tag == kNoTag) return {};
    const size_t at = StatementOf(w.tag);
    if (at < index) return {};
    switch (KindOf(w.tag)) {
    case Definition::DecimalEqu: return {};
    case Definition::OtherEqu: return {true, 0};
    case Definition::Label: break;
    }
    // A label at or below this statement has its pass-1 address, the final one as long
    // as no DB list up to the label came out short.
    return {false, at};
}

void WarningChecks::Add(const PlacedStatement& s, Known known, std::string_view message) {
    if (known.never) return;
    found_.Add(*s.file, s.line, s.topLine, message);
    knownUpTo_.push_back(known.upTo);
}

void WarningChecks::CheckRegister(const PlacedStatement& s, const CheckedWord& w) {
    const Known known = KnownAt(w, s.index);
    if (known.never) return;
    const int32_t v = w.value;
    const char* kind = s.code >= 13 ? "port" : "register";
    if (w.tag != kNoTag && KindOf(w.tag) == Definition::Label) {
        Add(s, known,
            Message(scratch_, kind, " operand ", Upper{w.word}, " is a label (value ", v, ")"));
        return;
    }
    const bool named =
        (v >= kRegisterBase && v < kRegisterBase + 16) || (v >= kPortBase && v < kPortBase + 16);
    if ((v >= 0 && v <= 15) || named) return;
    const uint32_t low = static_cast<uint32_t>(v) & 0xFFu;
    const char reg[] = {s.code >= 13 ? 'P' : 'R', machine::HexDigit(low)};
    Add(s, known,
        s.code == stLDX
            ? Message(scratch_, kind, " operand ", Upper{w.word}, " is outside 0-15 (value ", v,
                      ", its low 8 bits make the first byte ", machine::AsmHex(low, 2), ")")
            : Message(scratch_, kind, " operand ", Upper{w.word}, " is outside 0-15 (value ", v,
                      ", taken as ", std::string_view(reg, 2), ")"));
}

void WarningChecks::CheckValue(const PlacedStatement& s, std::span<const CheckedWord> terms) {
    Known known;
    int64_t sum = 0;
    for (const CheckedWord& w : terms) {
        const Known k = KnownAt(w, s.index);
        known.never = known.never || k.never;
        known.upTo = std::max(known.upTo, k.upTo);
        sum += w.value;
    }
    if (known.never || (sum >= -32768 && sum <= 65535)) return;
    Add(s, known,
        Message(scratch_, "LDX value ", sum, " is cut to 16 bits (stored as ",
                static_cast<int64_t>(static_cast<uint64_t>(sum) & 0xFFFFu), ")"));
}

void WarningChecks::Check(const PlacedStatement& s, std::span<const CheckedWord> words) {
    if (s.code >= stLDX && s.code < stMLT && !words.empty()) {
        CheckRegister(s, words[0]);
        if (s.code == stLDX) CheckValue(s, words.subspan(1));
    } else if (s.code == stDB) {
        for (const CheckedWord& w : words)
            if (w.value < -128 || w.value > 255)
                Add(s, KnownAt(w, s.index),
                    Message(scratch_, "DB value ", w.value, " is cut to 8 bits (stored as ",
                            static_cast<int64_t>(static_cast<uint32_t>(w.value) & 0xFFu), ")"));
        if (s.shortList && shortAt_ == SIZE_MAX) shortAt_ = s.index;
    }
    const int64_t address = s.start;
    const int64_t bytes = static_cast<int64_t>(s.end) - s.start;
    if (bytes == 0) return;
    if (address == 0 && s.code != stORG)
        Add(s, {},
            "the first run starts at address 1 and never executes this statement at "
            "address 0; begin the program with ORG");
    if (address <= machine::kMemorySize && address + bytes > machine::kMemorySize)
        Add(s, {},
            "bytes from address 4096 on lie beyond the 4096-byte memory and overwrite "
            "the start of the program");
}

void WarningChecks::CheckNameField(const PlacedStatement& s, std::string_view name, bool label,
                                   std::string_view ignored) {
    if (!label && StatementCodeOf(name) != stNone)
        Add(s, {},
            Message(scratch_, Upper{name},
                    " is in column 1, where a name goes: the line places no byte (indent the "
                    "statement)"));
    else if (!ignored.empty())
        Add(s, {},
            Message(scratch_, "text ", Upper{ignored}, " after the ", label ? "label " : "name ",
                    Upper{name}, " is ignored"));
}

WarningList WarningChecks::Take() {
    found_.KeepIf([this](size_t i) { return knownUpTo_[i] <= shortAt_; });
    WarningList warnings = std::move(found_);
    Clear();
    return warnings;
}

} // namespace assembler
