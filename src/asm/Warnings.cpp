/*
 * Checks placed statements for doubtful operands, values and addresses, and stores what it finds
 * in a compact list. WarningChecks pairs each warning with the last statement up to which
 * addresses must hold for it to be true; Take drops those that a short DB list has made unreliable
 * and hands over the rest. WarningList packs all arguments into one string and makes text in a
 * language only on request. Arguments go to the warning added last, so Add must come first.
 */
#include "asm/Warnings.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "asm/Assembler.h"
#include "machine/HexText.h"
#include "machine/Machine.h"

namespace assembler {

namespace {

constexpr int32_t kKindBits = 2;

Definition KindOf(int32_t tag) {
    return static_cast<Definition>(tag & ((1 << kKindBits) - 1));
}
// Callers compare the tag with kNoTag first, since that one carries no statement index.
size_t StatementOf(int32_t tag) {
    return static_cast<size_t>(tag) >> kKindBits;
}

} // namespace

void WarningList::Add(std::string_view file, int32_t line, int32_t topLine, messages::Id id) {
    // Only the last file is compared, so a run of warnings from one file shares an entry, while a
    // return to an earlier file makes a new one.
    if (files_.empty() || files_.back() != file) files_.emplace_back(file);
    // The entry starts with no arguments, at the present end of args_; each argument added then
    // extends its length.
    entries_.push_back(
        {static_cast<uint32_t>(files_.size() - 1), line, topLine, id, 0, args_.size()});
}

namespace {

// The head of an argument in args_: its kind and its length in 4 bytes.
constexpr size_t kHead = 5;
// The length is stored low byte first: 300 becomes 44, 1, 0, 0.
void PutHead(char* at, char kind, size_t length) {
    const auto n = static_cast<uint32_t>(length);
    at[0] = kind;
    for (int k = 0; k < 4; ++k)
        at[1 + k] = static_cast<char>(n >> (8 * k));
}

} // namespace

void WarningList::Argument(char kind, std::string_view bytes) {
    char head[kHead];
    PutHead(head, kind, bytes.size());
    args_.append(head, kHead).append(bytes);
    entries_.back().length = static_cast<uint32_t>(args_.size() - entries_.back().offset);
}

void WarningList::AddText(std::string_view text) {
    Argument('T', text);
}

void WarningList::AddUpper(std::string_view word) {
    Argument('T', word);
    // The word is changed in its copy at the end of args_, so the caller's text stays as written.
    char* at = args_.data() + args_.size() - word.size();
    for (size_t i = 0; i < word.size(); ++i)
        if (at[i] >= 'a' && at[i] <= 'z') at[i] = static_cast<char>(at[i] - 32);
}

void WarningList::AddNumber(int64_t number) {
    // The head and the digits in one piece: a large program warns of many values.
    char piece[kHead + 24];
    // An int64_t takes at most 20 characters with its sign, so 24 are always enough.
    const std::to_chars_result r = std::to_chars(piece + kHead, piece + sizeof piece, number);
    PutHead(piece, 'T', static_cast<size_t>(r.ptr - piece) - kHead);
    args_.append(piece, static_cast<size_t>(r.ptr - piece));
    entries_.back().length = static_cast<uint32_t>(args_.size() - entries_.back().offset);
}

// The id is stored instead of its text, so that the word can follow the language chosen at output.
void WarningList::AddWord(messages::Id word) {
    const auto n = static_cast<uint16_t>(word);
    const char bytes[2] = {static_cast<char>(n), static_cast<char>(n >> 8)};
    Argument('W', std::string_view(bytes, 2));
}

namespace {

// The arguments of a warning as args_ holds them.
struct PackedArg {
    char kind;
    std::string_view bytes;
};
// The length of the argument whose head is at at.
size_t PackedLength(std::string_view packed, size_t at) {
    // Going through unsigned char keeps bytes of 128 and more from being sign-extended into the
    // higher bits of the length.
    const auto byte = [&](size_t k) {
        return static_cast<uint32_t>(static_cast<unsigned char>(packed[at + k]));
    };
    return byte(1) | byte(2) << 8 | byte(3) << 16 | byte(4) << 24;
}
template <class F> void ForEachArg(std::string_view packed, F&& f) {
    for (size_t at = 0; at + kHead <= packed.size();) {
        const size_t n = PackedLength(packed, at);
        f(PackedArg{packed[at], packed.substr(at + kHead, n)});
        at += kHead + n;
    }
}
messages::Id WordOf(std::string_view bytes) {
    return static_cast<messages::Id>(static_cast<unsigned char>(bytes[0]) |
                                     static_cast<unsigned char>(bytes[1]) << 8);
}

} // namespace

void WarningList::AppendMessage(size_t i, std::string& out, messages::Language language) const {
    const Entry& e = entries_[i];
    const std::string_view packed = std::string_view(args_).substr(e.offset, e.length);
    // The pieces go into out through a buffer of a few lines: a large program's
    // warnings are made one after another, each of a few short pieces.
    char buffer[256];
    size_t used = 0;
    const auto put = [&](std::string_view piece) {
        // A piece that does not fit flushes the buffer first, which keeps the order; one larger
        // than the whole buffer goes straight to out.
        if (used + piece.size() > sizeof buffer) {
            out.append(buffer, used);
            used = 0;
            if (piece.size() > sizeof buffer) {
                out += piece;
                return;
            }
        }
        std::memcpy(buffer + used, piece.data(), piece.size());
        used += piece.size();
    };
    // The texts place their arguments mostly in order: each is read on from the last.
    size_t next = 0, at = 0;
    messages::PlaceArguments(e.id, language, put, [&](size_t n) {
        // Arguments count from 1, and next is the 0-based index of the one at offset at. After
        // argument 2, next is 1, so a request for argument 1 restarts from the front. A number
        // beyond the last argument puts nothing.
        if (n - 1 < next) next = at = 0;
        for (; next < n - 1 && at + kHead <= packed.size(); ++next)
            at += kHead + PackedLength(packed, at);
        if (at + kHead > packed.size()) return;
        const std::string_view bytes = packed.substr(at + kHead, PackedLength(packed, at));
        put(packed[at] == 'W' ? messages::FormatText(WordOf(bytes), language) : bytes);
    });
    out.append(buffer, used);
}

messages::Message WarningList::MessageOf(size_t i) const {
    const Entry& e = entries_[i];
    messages::Message m;
    m.id = e.id;
    m.file = File(i);
    m.line = e.line;
    ForEachArg(std::string_view(args_).substr(e.offset, e.length), [&m](PackedArg a) {
        m.args.push_back(a.kind == 'W'
                             ? messages::ArgOf(messages::Message{WordOf(a.bytes), {}, {}, -1})
                             : messages::ArgOf(a.bytes));
    });
    return m;
}

void WarningList::Clear() {
    files_.clear();
    entries_.clear();
    args_.clear();
}

// Packs the statement index above the two kind bits: statement 5 with a kind of value 1 gives 21,
// from which StatementOf gets 5 and KindOf 1.
int32_t DefinitionTag(size_t statement, Definition kind) {
    return static_cast<int32_t>(statement << kKindBits) | static_cast<int32_t>(kind);
}

void WarningChecks::Clear() {
    found_.Clear();
    knownUpTo_.clear();
    // SIZE_MAX stands for no short DB list, a limit that no condition exceeds.
    shortAt_ = SIZE_MAX;
}

WarningChecks::Known WarningChecks::KnownAt(const CheckedWord& w, size_t index) const {
    if (w.tag == kNoTag) return {};
    const size_t at = StatementOf(w.tag);
    // A definition in an earlier statement puts no condition on the warning; only one at this
    // statement or later can.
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

// A false result means that no entry was made, so the caller must add no arguments: they would
// join the previous warning. knownUpTo_ grows together with found_, because Take uses one index
// for both.
bool WarningChecks::Add(const PlacedStatement& s, Known known, messages::Id id) {
    if (known.never) return false;
    found_.Add(*s.file, s.line, s.topLine, id);
    knownUpTo_.push_back(known.upTo);
    return true;
}

void WarningChecks::Note(const PlacedStatement& s, messages::Id id, std::string_view argument) {
    if (Add(s, {}, id)) found_.AddText(argument);
}

void WarningChecks::CheckRegister(const PlacedStatement& s, const CheckedWord& w) {
    using messages::Id;
    const Known known = KnownAt(w, s.index);
    // This must come before begin, which adds its arguments without looking at the result of Add.
    if (known.never) return;
    const int32_t v = w.value;
    // Codes 13 and 14, RDX and WRX in MnemonicTable, take a port; the lower ones take a register.
    const Id kind = s.code >= 13 ? Id::WordPort : Id::WordRegister;
    // Every message here begins "<kind> operand <word> ... (value <v>".
    const auto begin = [&](Id id) {
        Add(s, known, id);
        found_.AddWord(kind);
        found_.AddUpper(w.word);
        found_.AddNumber(v);
    };
    // A label as operand is reported whatever its value, even one from 0 to 15.
    if (w.tag != kNoTag && KindOf(w.tag) == Definition::Label) {
        begin(Id::OperandIsLabel);
        return;
    }
    const bool named =
        (v >= kRegisterBase && v < kRegisterBase + 16) || (v >= kPortBase && v < kPortBase + 16);
    if ((v >= 0 && v <= 15) || named) return;
    const uint32_t low = static_cast<uint32_t>(v) & 0xFFu;
    if (s.code == stLDX) {
        begin(Id::OperandOutsideFirstByte);
        // LDX places the low eight bits whole as its first byte, so 300 is reported as hex 2C.
        found_.AddText(machine::AsmHex(low, 2));
    } else {
        // The other instructions keep only the low four bits of the operand: 18 acts as 2.
        const char reg[] = {s.code >= 13 ? 'P' : 'R', machine::HexDigit(low)};
        begin(Id::OperandOutsideTakenAs);
        found_.AddText(std::string_view(reg, 2));
    }
}

// The sum depends on all its terms: one term that can never be relied on silences the warning, and
// otherwise the latest condition counts. Adding in 64 bits shows the true sum, where AssembleLine
// wraps at 32.
void WarningChecks::CheckValue(const PlacedStatement& s, std::span<const CheckedWord> terms) {
    Known known;
    int64_t sum = 0;
    for (const CheckedWord& w : terms) {
        const Known k = KnownAt(w, s.index);
        known.never = known.never || k.never;
        known.upTo = std::max(known.upTo, k.upTo);
        sum += w.value;
    }
    // Signed and unsigned 16-bit values both pass; 70000 does not, and is reported with the 4464
    // that remains of it.
    if (known.never || (sum >= -32768 && sum <= 65535)) return;
    Add(s, known, messages::Id::LdxValueCut);
    found_.AddNumber(sum);
    found_.AddNumber(static_cast<int64_t>(static_cast<uint64_t>(sum) & 0xFFFFu));
}

void WarningChecks::Check(const PlacedStatement& s, std::span<const CheckedWord> words) {
    if (s.code >= stLDX && s.code < stMLT && !words.empty()) {
        CheckRegister(s, words[0]);
        if (s.code == stLDX) CheckValue(s, words.subspan(1));
    } else if (s.code == stDB) {
        for (const CheckedWord& w : words)
            if ((w.value < -128 || w.value > 255) &&
                Add(s, KnownAt(w, s.index), messages::Id::DbValueCut)) {
                found_.AddNumber(w.value);
                // The byte that is really placed: 300 leaves 44, and -129 leaves 127.
                found_.AddNumber(static_cast<int64_t>(static_cast<uint32_t>(w.value) & 0xFFu));
            }
        // Only the first short list is kept, as addresses after it are already in doubt.
        if (s.shortList && shortAt_ == SIZE_MAX) shortAt_ = s.index;
    }
    const int64_t address = s.start;
    const int64_t bytes = static_cast<int64_t>(s.end) - s.start;
    if (bytes == 0) return;
    if (address == 0 && s.code != stORG) Add(s, {}, messages::Id::NoOrgAtAddress0);
    // A statement that crosses the end of memory is reported, and so is one that starts exactly
    // there; later ones start above it, so the warning does not repeat.
    if (address <= machine::kMemorySize && address + bytes > machine::kMemorySize)
        Add(s, {}, messages::Id::BeyondMemory);
}

void WarningChecks::CheckNameField(const PlacedStatement& s, std::string_view name, bool label,
                                   std::string_view ignored) {
    // A statement word in column 1 without a colon was read as a name. This case goes first: "CLX
    // R1" also has an ignored word, R1, but the misplaced CLX is what gets reported.
    if (!label && StatementCodeOf(name) != stNone) {
        Add(s, {}, messages::Id::StatementInColumn1);
        found_.AddUpper(name);
    } else if (!ignored.empty()) {
        Add(s, {}, label ? messages::Id::TextAfterLabel : messages::Id::TextAfterName);
        found_.AddUpper(ignored);
        found_.AddUpper(name);
    }
}

WarningList WarningChecks::Take() {
    // With a short list at statement 4, a warning that relies on a label at 6 is dropped and one
    // that relies on 4 stays, since a label comes before the bytes of its own line. This must run
    // before found_ is moved away and Clear resets the limit.
    found_.KeepIf([this](size_t i) { return knownUpTo_[i] <= shortAt_; });
    WarningList warnings = std::move(found_);
    Clear();
    return warnings;
}

} // namespace assembler
