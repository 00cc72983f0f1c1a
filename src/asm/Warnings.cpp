#include "asm/Warnings.h"

#include <algorithm>
#include <cstdio>

#include "asm/Assembler.h"
#include "machine/Machine.h"

namespace assembler {

namespace {

constexpr int32_t kKindBits = 2;

std::string HexByte(uint32_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02XH", v & 0xFFu);
    return (buf[0] >= 'A' ? "0" : "") + std::string(buf);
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
            std::string(kind) + " operand " + UpperCase(w.word) + " is a label (value " +
                std::to_string(v) + ")");
        return;
    }
    const bool named = (v >= 0x10000 && v <= 0x1000F) || (v >= 0x20000 && v <= 0x2000F);
    if ((v >= 0 && v <= 15) || named) return;
    std::string taken;
    if (s.code == stLDX) {
        taken = "its low 8 bits make the first byte " + HexByte(static_cast<uint32_t>(v));
    } else {
        char reg[8];
        std::snprintf(reg, sizeof reg, "%c%X", s.code >= 13 ? 'P' : 'R',
                      static_cast<unsigned>(v) & 15u);
        taken = std::string("taken as ") + reg;
    }
    Add(s, known,
        std::string(kind) + " operand " + UpperCase(w.word) + " is outside 0-15 (value " +
            std::to_string(v) + ", " + taken + ")");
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
        "LDX value " + std::to_string(sum) + " is cut to 16 bits (stored as " +
            std::to_string(static_cast<uint64_t>(sum) & 0xFFFFu) + ")");
}

void WarningChecks::Check(const PlacedStatement& s, std::span<const CheckedWord> words) {
    if (s.code >= stLDX && s.code < stMLT && !words.empty()) {
        CheckRegister(s, words[0]);
        if (s.code == stLDX) CheckValue(s, words.subspan(1));
    } else if (s.code == stDB) {
        for (const CheckedWord& w : words)
            if (w.value < -128 || w.value > 255)
                Add(s, KnownAt(w, s.index),
                    "DB value " + std::to_string(w.value) + " is cut to 8 bits (stored as " +
                        std::to_string(static_cast<uint32_t>(w.value) & 0xFFu) + ")");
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
    std::vector<Warning> kept;
    kept.reserve(found_.size());
    for (size_t i = 0; i < found_.size(); ++i)
        if (knownUpTo_[i] <= shortAt_) kept.push_back(std::move(found_[i]));
    Clear();
    return kept;
}

} // namespace assembler
