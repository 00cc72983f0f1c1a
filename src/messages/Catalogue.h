#pragma once
// The catalogues' tables: one per language, each entry an id and its format text, indexed
// by id when the program is compiled (an id a language lacks has no text there).

#include <array>
#include <span>
#include <string_view>

#include "messages/Messages.h"

namespace messages {

struct Entry {
    Id id;
    std::string_view text;
};

using Table = std::array<std::string_view, kIdCount>;

constexpr Table Indexed(std::span<const Entry> entries) {
    Table table{};
    for (const Entry& e : entries)
        table[static_cast<size_t>(e.id)] = e.text;
    return table;
}

// A format text's pieces; a "%" before anything but 1 to 9 is the text's own. A text
// of more pieces than Pieces holds, or a piece longer than 255 bytes, does not compile.
constexpr Pieces Split(std::string_view format) {
    Pieces p;
    p.format = format;
    const auto add = [&p](uint8_t arg, size_t from, size_t length) {
        if (p.count == kMaxPieces || length > 255) throw "a format text of too many pieces";
        p.piece[p.count++] = {arg, static_cast<uint8_t>(length), static_cast<uint16_t>(from)};
    };
    size_t from = 0;
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%' || format[i + 1] < '1' || format[i + 1] > '9') continue;
        if (i > from) add(0, from, i - from);
        add(static_cast<uint8_t>(format[i + 1] - '0'), 0, 0);
        from = i + 2;
        ++i;
    }
    if (from < format.size()) add(0, from, format.size() - from);
    return p;
}

using PieceTable = std::array<Pieces, kIdCount>;
constexpr PieceTable SplitAll(const Table& table) {
    PieceTable pieces{};
    for (size_t i = 0; i < kIdCount; ++i)
        if (table[i].data()) pieces[i] = Split(table[i]);
    return pieces;
}

const Table& EnglishTable();
const Table& GermanTable();
const PieceTable& EnglishPieces();
const PieceTable& GermanPieces();

} // namespace messages
