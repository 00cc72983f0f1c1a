#pragma once
// A small XML writer for reports: elements indented by two blanks a level, every text
// and attribute value escaped so that any bytes make a well-formed UTF-8 document.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace classroom {

// text with &, <, > and both quotes as entities; in an attribute value also tab, line
// feed and carriage return, which a parser would otherwise turn into blanks. Bytes
// that XML 1.0 cannot hold (other control characters, bytes that are not UTF-8,
// U+FFFE and U+FFFF) become "?".
std::string XmlEscape(std::string_view text, bool attribute);

class XmlWriter {
  public:
    using Attributes = std::initializer_list<std::pair<std::string_view, std::string_view>>;

    XmlWriter(); // begins with the XML declaration

    // <name a="v"> on a line of its own; Close ends the innermost open element.
    void Open(std::string_view name, Attributes attributes = {});
    void Close();
    // <name a="v"/>, or <name a="v">text</name> when text is not empty, on one line.
    void Element(std::string_view name, Attributes attributes = {}, std::string_view text = {});

    // The document, every open element closed.
    std::string Finish();

  private:
    void Begin(std::string_view name, Attributes attributes);

    std::string out_;
    std::vector<std::string> open_;
};

} // namespace classroom
