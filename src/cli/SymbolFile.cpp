#include "cli/SymbolFile.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "asm/Assembler.h"
#include "asm/Operands.h"
#include "machine/HexText.h"
#include "sim/Conditions.h"

namespace cli {

namespace {

constexpr size_t kNameWidth = 10;

} // namespace

std::string SymbolFileText(const std::vector<assembler::SymbolRecord>& symbols,
                           const std::string& sourceName,
                           const std::function<std::string(const std::string&)>& shownFile) {
    std::string text = "; symbols of " + sourceName + "\r\n";
    // The lines go straight into the text; a file's shown name is made once for each run
    // of records that share it.
    text.reserve(text.size() + symbols.size() * (kNameWidth + 32 + sourceName.size()));
    const std::string* shownFor = nullptr;
    std::string shown;
    for (const assembler::SymbolRecord& s : symbols) {
        const size_t start = text.size();
        text += s.name;
        text.resize(std::max(text.size() + 1, start + kNameWidth), ' ');
        const std::string_view kind = assembler::SymbolKindText(s.kind);
        text.append(kind).append(7 - std::min<size_t>(kind.size(), 6), ' ');
        text += '$';
        machine::AppendHex(text, static_cast<uint32_t>(s.value), 4);
        if (shownFor == nullptr || *shownFor != s.File()) {
            shown = shownFile(s.File());
            shownFor = &s.File();
        }
        char number[16];
        const std::to_chars_result n = std::to_chars(number, number + sizeof number, s.line + 1);
        text.append("  ").append(shown).append(":").append(number, n.ptr).append("\r\n");
    }
    return text;
}

bool ReadSymbolFile(std::string_view text, std::vector<assembler::SymbolRecord>& symbols,
                    int& badLine, std::string& problem) {
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
        if (!text.empty() && text.front() == '\r') text.remove_prefix(1);
        if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
        ++number;
        size_t pos = 1; // the assembler's words, from a 1-based position
        const std::string_view name = assembler::ScanWord(line, pos);
        if (name.empty() || name.front() == ';') continue;
        const std::string_view kind = assembler::ScanWord(line, pos);
        const std::string_view value = assembler::ScanWord(line, pos);
        // A name the disassembly writes must assemble back: a word of the assembler's,
        // and none of its predefined names (R2, A, P1, ...).
        static const assembler::Symbols predefined = [] {
            assembler::Symbols table;
            assembler::InitSymbols(table);
            return table;
        }();
        size_t scanned = 1;
        if (assembler::ScanSymbol(name, scanned) != name || predefined.Contains(name)) {
            badLine = number;
            problem = std::string(name) + " cannot name a place: " +
                      (predefined.Contains(name) ? "it is a predefined name" : "it is no name");
            return false;
        }
        assembler::SymbolRecord s;
        s.name = std::string(name);
        if (kind == assembler::SymbolKindText(assembler::SymbolKind::Label)) {
            s.kind = assembler::SymbolKind::Label;
        } else if (kind == assembler::SymbolKindText(assembler::SymbolKind::Equ)) {
            s.kind = assembler::SymbolKind::Equ;
        } else {
            badLine = number;
            problem = "expected label or EQU after " + s.name;
            return false;
        }
        const std::optional<int32_t> v = sim::NumberOf(value);
        if (!v) {
            badLine = number;
            problem = "expected a value such as $0004 after " + std::string(kind);
            return false;
        }
        s.value = *v;
        // The place is the rest of the line: a file name may hold blanks.
        const std::string_view place = sim::Trimmed(line.substr(std::min(pos - 1, line.size())));
        const size_t colon = place.rfind(':');
        // Records of one file share its name.
        const std::string_view file = place.substr(0, colon);
        if (symbols.empty() || symbols.back().File() != file)
            s.file = std::make_shared<const std::string>(file);
        else
            s.file = symbols.back().file;
        if (colon != std::string_view::npos)
            // Lines count from 1 in the file; one below 1 stands for the first.
            s.line = std::max(assembler::IntOrDefault(place.substr(colon + 1), 1), 1) - 1;
        symbols.push_back(std::move(s));
    }
    return true;
}

} // namespace cli
