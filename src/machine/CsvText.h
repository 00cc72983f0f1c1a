#pragma once
// CSV as the reports and the execution profile write it (RFC 4180).

#include <string>
#include <string_view>

namespace machine {

// One CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a
// line end; else as it stands.
inline std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace machine
