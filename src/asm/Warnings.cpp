#include "asm/Warnings.h"

#include <algorithm>
#include <cstdio>

#include "asm/Assembler.h"
#include "machine/Machine.h"

namespace assembler {

namespace {

constexpr int32_t kKindBits = 2;

// A message made in one piece, without the partial strings of a concatenation.
template <class... Args> std::string Format(const char* format, Args... args) {
    char buf[160];
    const int n = std::snprintf(buf, sizeof buf, format, args...);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    std::string s(static_cast<size_t>(n), '\0');
    std::snprintf(s.data(), s.size() + 1, format, args...);
    return s;
}

Definition KindOf(int32_t tag) {
    return static_cast<Definition>(tag & ((1 << kKindBits) - 1));
}
size_t StatementOf(int32_t tag) {
    return static_cast<size_t>(tag) >> kKindBits;
}

} // namespace

int32_t DefinitionTag(size_t statement, Definition kind) {
    return static_cast<int32_t>(statement << kKindBits) | static_cast<int32_t>(kind);
}

void WarningChecks::Clear() {
    found_.clear();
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

void WarningChecks::Add(const PlacedStatement& s, Known known, std::string message) {
    if (known.never) return;
    found_.push_back(Warning{*s.file, s.line, s.topLine, std::move(message)});
    knownUpTo_.push_back(known.upTo);
}

void WarningChecks::CheckRegister(const PlacedStatement& s, const CheckedWord& w) {
    const Known known = KnownAt(w, s.index);
    if (known.never) return;
    const int32_t v = w.value;
    const char* kind = s.code >= 13 ? "port" : "register";
    if (w.tag != kNoTag && KindOf(w.tag) == Definition::Label) {
        Add(s, known,
            Format("%s operand %s is a label (value %d)", kind, UpperCase(w.word).c_str(), v));
        return;
    }
    const bool named = (v >= 0x10000 && v <= 0x1000F) || (v >= 0x20000 && v <= 0x2000F);
    if ((v >= 0 && v <= 15) || named) return;
    const unsigned low = static_cast<unsigned>(v);
    // A hex byte that begins with a letter gets a leading 0, as the source writes it.
    const std::string taken = s.code == stLDX
                                  ? Format("its low 8 bits make the first byte %s%02XH",
                                           (low & 0xFFu) >= 0xA0u ? "0" : "", low & 0xFFu)
                                  : Format("taken as %c%X", s.code >= 13 ? 'P' : 'R', low & 15u);
    Add(s, known,
        Format("%s operand %s is outside 0-15 (value %d, %s)", kind, UpperCase(w.word).c_str(), v,
               taken.c_str()));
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
        Format("LDX value %lld is cut to 16 bits (stored as %llu)", static_cast<long long>(sum),
               static_cast<unsigned long long>(static_cast<uint64_t>(sum) & 0xFFFFu)));
}

void WarningChecks::Check(const PlacedStatement& s, std::span<const CheckedWord> words) {
    if (s.code >= stLDX && s.code < stMLT && !words.empty()) {
        CheckRegister(s, words[0]);
        if (s.code == stLDX) CheckValue(s, words.subspan(1));
    } else if (s.code == stDB) {
        for (const CheckedWord& w : words)
            if (w.value < -128 || w.value > 255)
                Add(s, KnownAt(w, s.index),
                    Format("DB value %d is cut to 8 bits (stored as %u)", w.value,
                           static_cast<unsigned>(w.value) & 0xFFu));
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

std::vector<Warning> WarningChecks::Take() {
    size_t kept = 0;
    for (size_t i = 0; i < found_.size(); ++i) {
        if (knownUpTo_[i] > shortAt_) continue;
        if (kept != i) found_[kept] = std::move(found_[i]);
        ++kept;
    }
    found_.resize(kept);
    std::vector<Warning> warnings = std::move(found_);
    Clear();
    return warnings;
}

} // namespace assembler
