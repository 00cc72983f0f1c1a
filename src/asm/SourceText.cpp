/*
 * Makes line sources from texts and converts between one text and a list of lines.
 * SplitSourceLines cuts through SourceLines::ForEach, so its list holds the same lines the
 * assembler would read from the text directly.
 */
#include "asm/SourceText.h"

#include <algorithm>

namespace assembler {

SourceLines SourceLines::OfText(std::string_view text) {
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    SourceLines lines;
    lines.text_ = text;
    lines.fromText_ = true;
    return lines;
}

size_t SourceLines::ByteCount() const {
    if (fromText_) return text_.size();
    size_t bytes = 0;
    for (const std::string_view line : list_)
        bytes += line.size();
    return bytes;
}

size_t SourceLines::LineCountHint() const {
    if (!fromText_) return list_.size();
    // Counts LF only, plus one for a last line without a break: "a\r\nb" gives 2, but a text with
    // CR alone gives 1, so use it for reserving only.
    return static_cast<size_t>(std::count(text_.begin(), text_.end(), '\n')) + 1;
}

std::vector<std::string> SplitSourceLines(std::string_view text) {
    std::vector<std::string> lines;
    SourceLines::OfText(text).ForEach([&lines](size_t, std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

std::vector<std::string_view> LineViews(const std::vector<std::string>& lines) {
    return std::vector<std::string_view>(lines.begin(), lines.end());
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
    size_t total = 0;
    for (const auto& l : lines)
        total += l.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

} // namespace assembler
