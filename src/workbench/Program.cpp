#include "workbench/Program.h"

#include <algorithm>

#include "asm/Assembler.h"

namespace workbench {

bool ListingLineHasCode(const std::string& line) {
    return line.size() > 2 && line[1] != ' ';
}

std::string ListingStatement(const std::string& line) {
    if (line.size() <= assembler::kListingPrefix) return {};
    std::string_view text = std::string_view(line).substr(assembler::kListingPrefix);
    text = text.substr(0, text.find(';'));
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

void Program::Load(std::vector<std::string> listing, std::vector<int32_t> lineMap,
                   std::vector<assembler::SymbolRecord> symbols, int32_t codeSize) {
    listing_ = std::move(listing);
    lineMap_ = std::move(lineMap);
    symbols_ = std::move(symbols);
    names_ = assembler::AddressNames(symbols_, codeSize);
    breakpoints_.assign(lineMap_.size(), false);
    firstAddress_.assign(listing_.size(), -1);
    holder_.assign(lineMap_.size(), -1);
    // Bytes lie one after another from address 0: an address belongs to the statement
    // that began at the last start at or before it. A start is address 0 or any
    // address with an entry; the sentinel's entry counts as a start of its own.
    int32_t current = -1;
    for (size_t a = 0; a < lineMap_.size(); ++a) {
        if (a == 0 || lineMap_[a] != 0) current = lineMap_[a];
        holder_[a] = current;
    }
    for (size_t a = lineMap_.size(); a-- > 0;) {
        const int32_t line = lineMap_[a];
        if (line < 0 || static_cast<size_t>(line) >= listing_.size()) continue;
        if ((a == 0 || line != 0) && ListingLineHasCode(listing_[static_cast<size_t>(line)]))
            firstAddress_[static_cast<size_t>(line)] = static_cast<int32_t>(a);
    }
}

int Program::LineAt(uint32_t address) const {
    return address < lineMap_.size() ? lineMap_[address] : -1;
}

int Program::LineHolding(uint32_t address) const {
    return address < holder_.size() ? holder_[address] : -1;
}

int Program::FirstAddress(int line) const {
    if (line < 0 || static_cast<size_t>(line) >= firstAddress_.size()) return -1;
    return firstAddress_[static_cast<size_t>(line)];
}

bool Program::Marked(int line) const {
    const int first = FirstAddress(line);
    return first >= 0 && breakpoints_[static_cast<size_t>(first)];
}

bool Program::Toggle(int line) {
    if (FirstAddress(line) < 0) return false;
    const bool set = !Marked(line);
    for (size_t a = 0; a < lineMap_.size(); ++a)
        if (lineMap_[a] == line) breakpoints_[a] = set;
    return true;
}

bool Program::HasBreakpoints() const {
    return std::find(breakpoints_.begin(), breakpoints_.end(), true) != breakpoints_.end();
}

std::vector<int> Program::MarkedLines() const {
    std::vector<int> lines;
    for (size_t line = 0; line < firstAddress_.size(); ++line)
        if (Marked(static_cast<int>(line))) lines.push_back(static_cast<int>(line));
    return lines;
}

std::vector<std::string> Program::ListingWithMarkers() const {
    std::vector<std::string> lines = listing_;
    for (size_t i = 0; i < lines.size(); ++i)
        if (Marked(static_cast<int>(i)) && !lines[i].empty()) lines[i][0] = '>';
    return lines;
}

} // namespace workbench
