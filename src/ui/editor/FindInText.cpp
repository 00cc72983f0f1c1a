/*
 * Searches bytes for a text, forwards, backwards, line by line or for all hits at once. The other
 * searches all rest on FindInText, whose positions count from 1 so that 0 can mean no hit.
 * SearchBytes first brings what the user typed into the byte form of the text searched.
 */
#include "ui/editor/FindInText.h"

#include "ui/simulator/ListingModel.h"

namespace ui {

int32_t FindInText(std::string_view search, std::string_view text, int32_t start) {
    const int64_t n = static_cast<int64_t>(text.size());
    const int64_t m = static_cast<int64_t>(search.size());
    if (m == 0 || n == 0 || start < 1 || start > n) return 0;
    // Letters only: A-Z and the Latin-1 letters match their other case; every other
    // character (CR and "-", TAB and ")", digits and control codes) only itself.
    const auto fold = [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        // 0xF7 is the division sign; 32 below it stands the multiplication sign, which is not its
        // capital.
        const bool lower = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
        return lower ? static_cast<unsigned char>(c - 32) : c;
    };
    // With 5 bytes of text and 2 to find, the last start tried is 4; a search longer than the text
    // is never tried.
    for (int64_t p = start; p <= n - m + 1; ++p) {
        int64_t k = 0;
        while (k < m &&
               fold(text[static_cast<size_t>(p - 1 + k)]) == fold(search[static_cast<size_t>(k)]))
            ++k;
        if (k == m) return static_cast<int32_t>(p);
    }
    return 0;
}

int32_t FindInTextBackward(std::string_view search, std::string_view text, int32_t start) {
    // The text is cut just behind a hit at p, so each call compares at one position only.
    for (int32_t p = start; p >= 1; --p)
        if (FindInText(search, text.substr(0, static_cast<size_t>(p - 1) + search.size()), p) == p)
            return p;
    return 0;
}

std::optional<std::string> SearchBytes(const QString& find) {
    QString text = find;
    // The pairs go first; otherwise one CR LF would count as two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    text.replace(QChar(0x2028), QLatin1Char('\n'));
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    for (const QChar c : text)
        if (c.unicode() > 0xFF) return {};
    return text.toLatin1().toStdString();
}

int32_t FindInLines(const std::optional<std::string>& search, const std::vector<std::string>& lines,
                    int32_t first, const std::function<bool(size_t)>& marked) {
    if (!search || first < 0) return -1;
    std::string buffer, line;
    for (size_t i = static_cast<size_t>(first); i < lines.size(); ++i) {
        std::string_view text = lines[i];
        // An empty line has no column 1 to overwrite. The others are changed in a copy, as lines
        // is const.
        if (marked && !text.empty() && marked(i)) {
            line = text;
            line[0] = '>';
            text = line;
        }
        if (FindInText(*search, SearchForm(text, buffer), 1) > 0) return static_cast<int32_t>(i);
    }
    return -1;
}

std::vector<std::pair<int32_t, int32_t>> ReplaceAllRanges(const std::optional<std::string>& search,
                                                          std::string_view text, int32_t begin) {
    std::vector<std::pair<int32_t, int32_t>> hits;
    if (!search) return hits;
    const auto length = static_cast<int32_t>(search->size());
    for (int32_t from = begin, hit; (hit = FindInText(*search, text, from)) > 0;) {
        hits.emplace_back(hit - 1, length);
        // Hits never overlap: "aa" in "aaaa" gives (0, 2) and (2, 2).
        from = hit + length;
    }
    return hits;
}

} // namespace ui
