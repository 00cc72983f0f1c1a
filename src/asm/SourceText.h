#pragma once
// Source text as the workbench reads and writes it: single bytes, lines ended by
// CR LF, CR or LF when read, CR LF when written.

#include <string>
#include <string_view>
#include <vector>

namespace assembler {

// The lines of a source text. A NUL ends the text; an empty last line (after a final
// line break) is not a line, so an empty text has none.
std::vector<std::string> SplitSourceLines(std::string_view text);

// Every line followed by CR LF (the listing file).
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

} // namespace assembler
