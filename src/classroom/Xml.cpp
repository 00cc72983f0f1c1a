/*
 * Builds an indented XML document in one string and turns arbitrary bytes into text that XML can
 * hold. Opening an element writes its start tag and pushes its name on a stack; closing pops the
 * name and writes the end tag, so the stack's depth also sets the indentation. Attribute values
 * and element text are escaped one UTF-8 sequence at a time.
 */
#include "classroom/Xml.h"

#include <cstdint>

namespace classroom {

namespace {

// The length of the well-formed UTF-8 sequence at the start of text that XML may
// hold, or 0 where there is none.
size_t XmlCharLength(std::string_view text) {
    // The cast keeps bytes from 0x80 up positive where char is signed. The text must not be empty,
    // since b(0) is read at once.
    const auto b = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = b(0);
    if (lead < 0x80) return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
    size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((b(i) & 0xC0u) != 0x80u) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = code << 6 | (b(i) & 0x3Fu);
    }
    // Overlong forms, UTF-16 surrogates, U+FFFE, U+FFFF and beyond U+10FFFF.
    const uint32_t least = length == 3 ? 0x800u : length == 4 ? 0x10000u : 0x80u;
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF ||
        code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

std::string XmlEscape(std::string_view text, bool attribute) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t n = XmlCharLength(text.substr(i));
        if (n == 0) {
            // Only one byte is skipped, so a valid character after a bad byte survives: E2 41
            // gives "?A".
            out += '?';
            ++i;
            continue;
        }
        const char c = text[i];
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        case '\r': out += "&#13;"; break; // a parser turns a bare CR into a line feed
        default: out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

XmlWriter::XmlWriter() : out_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {}

// Leaves the tag unended, for Open to add ">" and Element "/>" or its text. Names and keys are
// written unescaped, so they must already be valid XML.
void XmlWriter::Begin(std::string_view name, Attributes attributes) {
    out_.append(2 * open_.size(), ' ');
    out_ += '<';
    out_ += name;
    for (const auto& [key, value] : attributes) {
        out_ += ' ';
        out_ += key;
        out_ += "=\"";
        out_ += XmlEscape(value, true);
        out_ += '"';
    }
}

void XmlWriter::Open(std::string_view name, Attributes attributes) {
    Begin(name, attributes);
    out_ += ">\n";
    open_.emplace_back(name);
}

void XmlWriter::Close() {
    if (open_.empty()) return;
    const std::string name = std::move(open_.back());
    open_.pop_back();
    // Measured after the pop, so the end tag lines up with its start tag, which was indented
    // before the push.
    out_.append(2 * open_.size(), ' ');
    out_ += "</" + name + ">\n";
}

void XmlWriter::Element(std::string_view name, Attributes attributes, std::string_view text) {
    Begin(name, attributes);
    if (text.empty()) {
        out_ += "/>\n";
        return;
    }
    out_ += '>';
    out_ += XmlEscape(text, false);
    out_ += "</";
    out_ += name;
    out_ += ">\n";
}

std::string XmlWriter::Finish() {
    while (!open_.empty())
        Close();
    // Moves the text out, so the writer is spent after this call.
    return std::move(out_);
}

} // namespace classroom
