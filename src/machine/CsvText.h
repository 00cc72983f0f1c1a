#pragma once
// CSV as the reports and the execution profile write it (RFC 4180).

#include <string>
#include <string_view>

namespace machine {

// One CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a
// line end; else as it stands. A field that begins with "=", "+", "-", "@", a tab or a
// carriage return gets a leading "'" first: a spreadsheet would take it for a formula
// (a name like =HYPERLINK(...) becomes a live link), and the quote makes it text.
inline std::string CsvField(std::string_view text) {
    std::string field;
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        field = "'";
    field += text;
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace machine
