#pragma once
// Source text as the workbench reads and writes it: single bytes, lines ended by
// CR LF, CR or LF when read, CR LF when written.

#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace assembler {

// The lines of a source for the assembler: a list of lines, or one text that is cut
// into lines as they are read, as SplitSourceLines cuts it, so that a large file needs
// no list of its lines. Either must outlive this object.
class SourceLines {
  public:
    SourceLines(std::span<const std::string_view> list) : list_(list) {}
    static SourceLines OfText(std::string_view text);

    // Calls f(index, line) for the lines in order while it returns true; returns false
    // when f did.
    template <class F> bool ForEach(F&& f) const {
        if (!fromText_) {
            for (size_t i = 0; i < list_.size(); ++i)
                if (!f(i, list_[i])) return false;
            return true;
        }
        // A line ends at its first CR or LF. Both are found with memchr: the next LF
        // once for the lines up to it, a CR within the line only, so that a text with
        // one kind of line end is never searched again for the other.
        const char* p = text_.data();
        const char* const end = p + text_.size();
        const char* lf = p;
        for (size_t i = 0; p < end; ++i) {
            if (lf != end && (lf < p || *lf != '\n')) {
                lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
                if (!lf) lf = end;
            }
            const char* cr =
                static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(lf - p)));
            const char* const q = cr ? cr : lf;
            if (!f(i, std::string_view(p, static_cast<size_t>(q - p)))) return false;
            if (q == end) break;
            p = q + 1;
            if (*q == '\r' && p < end && *p == '\n') ++p;
        }
        return true;
    }

    // About how many bytes and lines there are, for sizing a listing.
    size_t ByteCount() const;
    size_t LineCountHint() const;

  private:
    SourceLines() = default;
    std::span<const std::string_view> list_;
    std::string_view text_;
    bool fromText_ = false;
};

// The lines of a source text. A NUL ends the text; an empty last line (after a final
// line break) is not a line, so an empty text has none.
std::vector<std::string> SplitSourceLines(std::string_view text);
// Views of whole strings, for the routines that take views.
std::vector<std::string_view> LineViews(const std::vector<std::string>& lines);

// Every line followed by CR LF (the listing file).
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

} // namespace assembler
