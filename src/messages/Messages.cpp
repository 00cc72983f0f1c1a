/*
 * Turns messages, kept as ids and arguments, into English or German text. AppendText is the core:
 * it walks the pieces of the id's text, copies the text pieces and fills in the arguments, calling
 * itself for a message inside a message. Text and the stream operator are built on it. The lookups
 * settle ids out of range and texts missing in German, so the placing code does not check for
 * them.
 */
#include "messages/Messages.h"

#include <array>
#include <charconv>
#include <ostream>

#include "messages/Catalogue.h"

namespace messages {

namespace {

const Table& TableOf(Language language) {
    return language == Language::German ? GermanTable() : EnglishTable();
}

} // namespace

std::optional<Language> LanguageOfCode(std::string_view code) {
    if (code == "en") return Language::English;
    if (code == "de") return Language::German;
    return std::nullopt;
}

bool HasText(Id id, Language language) {
    return static_cast<size_t>(id) < kIdCount && TableOf(language)[static_cast<size_t>(id)].data();
}

std::string_view FormatText(Id id, Language language) {
    const size_t i = static_cast<size_t>(id);
    if (i >= kIdCount) return {};
    const std::string_view text = TableOf(language)[i];
    return text.data() ? text : EnglishTable()[i];
}

const Pieces& PiecesOf(Id id, Language language) {
    // Static, because the function returns a reference; with a count of 0 it places nothing.
    static constexpr Pieces kNone{};
    const size_t i = static_cast<size_t>(id);
    if (i >= kIdCount) return kNone;
    const PieceTable& own = language == Language::German ? GermanPieces() : EnglishPieces();
    return own[i].format.data() ? own[i] : EnglishPieces()[i];
}

bool operator==(const Arg& a, const Arg& b) {
    return a.kind == b.kind && a.text == b.text && a.inner == b.inner;
}

bool operator==(const Message& a, const Message& b) {
    return a.id == b.id && a.args == b.args && a.file == b.file && a.line == b.line;
}

Arg ArgOf(std::string_view text) {
    return {Arg::Kind::Text, std::string(text), {}};
}

Arg ArgOf(Ordinal o) {
    return {Arg::Kind::Ordinal, std::to_string(o.n), {}};
}

Arg ArgOf(Message m) {
    Arg a{Arg::Kind::Inner, {}, {}};
    a.inner.push_back(std::move(m));
    return a;
}

void AppendOrdinal(std::string& out, uint64_t n, Language language) {
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, r.ptr);
    if (language == Language::German) {
        out += '.';
        return;
    }
    static const char* const kWords[] = {"first", "second",  "third",  "fourth", "fifth",
                                         "sixth", "seventh", "eighth", "ninth",  "tenth"};
    if (n >= 1 && n <= 10) {
        // The digits are already in out, so exactly as many are taken off again before the word: 3
        // leaves "third", not "3third".
        out.resize(out.size() - static_cast<size_t>(r.ptr - digits));
        out += kWords[n - 1];
        return;
    }
    const uint64_t tens = n / 10 % 10, ones = n % 10;
    // The tens digit is tested first because 11 to 13 take "th" like the other teens: 112 gives
    // "112th", while 122 gives "122nd".
    out += tens == 1 || ones == 0 || ones > 3 ? "th" : ones == 1 ? "st" : ones == 2 ? "nd" : "rd";
}

void AppendText(std::string& out, const Message& m, Language language) {
    PlaceArguments(
        m.id, language, [&out](std::string_view piece) { out += piece; },
        [&](size_t n) {
            // A text may name an argument the message does not have; that place stays empty and
            // the rest is still shown.
            if (n > m.args.size()) return;
            const Arg& a = m.args[n - 1];
            switch (a.kind) {
            case Arg::Kind::Text: out += a.text; break;
            case Arg::Kind::Ordinal: AppendOrdinal(out, OrdinalValue(a), language); break;
            case Arg::Kind::Inner:
                if (!a.inner.empty()) AppendText(out, a.inner.front(), language);
                break;
            }
        });
}

uint64_t OrdinalValue(const Arg& a) {
    // Stays 0 when the argument's text does not start with a number or the number does not fit 64
    // bits.
    uint64_t value = 0;
    std::from_chars(a.text.data(), a.text.data() + a.text.size(), value);
    return value;
}

std::string Text(const Message& m, Language language) {
    std::string out;
    AppendText(out, m, language);
    return out;
}

std::ostream& operator<<(std::ostream& out, const Message& m) {
    return out << Text(m);
}

} // namespace messages
