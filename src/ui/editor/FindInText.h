#pragma once
// The text search under Find, Replace and F3: plain functions over bytes and lines,
// with no window.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

// The first position (from 1) at or after start where search occurs in text, or 0.
// Letters match regardless of case (A-Z and the Latin-1 letters); every other
// character matches only itself.
int32_t FindInText(std::string_view search, std::string_view text, int32_t start);

// The last position (from 1) at or before start where search begins in text, or 0.
int32_t FindInTextBackward(std::string_view search, std::string_view text, int32_t start);

// A search text as the editor's text model holds it: a line break in it, whether typed,
// pasted from the editor (LF) or from elsewhere (CR, CR LF), becomes CR LF. Nothing for
// a text with a character beyond the single-byte range, which no source text holds.
std::optional<std::string> SearchBytes(const QString& find);

// The first of lines, from index first on, that holds search, each line read as shown
// (SearchForm) with ">" in column 1 where marked says it carries a breakpoint; -1 for
// none.
int32_t FindInLines(const std::optional<std::string>& search, const std::vector<std::string>& lines,
                    int32_t first, const std::function<bool(size_t)>& marked = {});

// The hits that Replace All replaces, as (start from 0, length) ranges of text: find and
// replace repeated until a search finds nothing, each search beginning just after the
// text the previous one replaced. A replacement that holds the find text is never
// searched again, so the repetition always ends.
std::vector<std::pair<int32_t, int32_t>> ReplaceAllRanges(const std::optional<std::string>& search,
                                                          std::string_view text, int32_t begin);

} // namespace ui
