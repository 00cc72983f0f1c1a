/*
 * Turns a listing and its line map into two lookup tables, address to line and line to first
 * address, and keeps the breakpoints in a vector sorted by address. A question about a line goes
 * through FirstAddress and then a binary search of that vector. Load replaces the tables and
 * empties the breakpoints together, so a stored address can index the line map without a check.
 */
#include "workbench/Program.h"

#include <algorithm>
#include <utility>

#include "asm/Assembler.h"

namespace workbench {

bool ListingLineHasCode(const std::string& line) {
    return line.size() > 2 && line[1] != ' ';
}

std::string ListingStatement(const std::string& line) {
    // A line no longer than the prefix has no statement, and the substr below needs a start within
    // the line.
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
    // Built from the member, since the parameter has just been moved from.
    names_ = assembler::AddressNames(symbols_, codeSize);
    points_.breakpoints.clear();
    for (sim::Watch& w : points_.watches)
        w.hits = 0;
    firstAddress_.assign(listing_.size(), -1);
    holder_.assign(lineMap_.size(), -1);
    // Bytes lie one after another from address 0: an address belongs to the statement
    // that began at the last start at or before it. A start is address 0 or any
    // address with an entry; the sentinel's entry counts as a start of its own.
    int32_t current = -1;
    for (size_t a = 0; a < lineMap_.size(); ++a) {
        // A map of 3, 0, 0, 5 gives the holders 3, 3, 3, 5: a zero past address 0 carries the line
        // before it on.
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

namespace {

// The first breakpoint of the set at or after address.
template <class Set> auto AtOrAfter(Set& set, uint32_t address) {
    // Needs the set sorted by address. The result may be a later breakpoint or the end, so callers
    // compare addresses before using it.
    return std::lower_bound(set.begin(), set.end(), address,
                            [](const sim::Breakpoint& b, uint32_t a) { return b.address < a; });
}

} // namespace

const sim::Breakpoint* Program::LineBreakpoint(int line) const {
    const int first = FirstAddress(line);
    if (first < 0) return nullptr;
    const auto at = AtOrAfter(points_.breakpoints, static_cast<uint32_t>(first));
    return at != points_.breakpoints.end() && at->address == static_cast<uint32_t>(first) ? &*at
                                                                                          : nullptr;
}

// Callers may change the settings through the pointer but not the address, which the order of the
// set rests on.
sim::Breakpoint* Program::MutableLineBreakpoint(int line) {
    return const_cast<sim::Breakpoint*>(std::as_const(*this).LineBreakpoint(line));
}

bool Program::Marked(int line) const {
    return LineBreakpoint(line) != nullptr;
}

bool Program::Toggle(int line) {
    const int first = FirstAddress(line);
    if (first < 0) return false;
    std::vector<sim::Breakpoint>& set = points_.breakpoints;
    const auto at = AtOrAfter(set, static_cast<uint32_t>(first));
    if (at != set.end() && at->address == static_cast<uint32_t>(first)) {
        set.erase(at);
    } else {
        sim::Breakpoint b;
        b.address = static_cast<uint32_t>(first);
        // Inserting at the search position keeps the order: with 4 and 9 in the set, 6 goes in
        // before 9.
        set.insert(at, std::move(b));
    }
    return true;
}

void Program::TakeCounts(const sim::StopRules& ran) {
    for (const sim::Breakpoint& b : ran.breakpoints) {
        const auto at = AtOrAfter(points_.breakpoints, b.address);
        if (at != points_.breakpoints.end() && at->address == b.address) at->passes = b.passes;
    }
    // Watchpoints are paired by index, so when their number differs the hits stay as they are; the
    // passes have been taken by then.
    if (ran.watches.size() != points_.watches.size()) return;
    for (size_t i = 0; i < ran.watches.size(); ++i)
        points_.watches[i].hits = ran.watches[i].hits;
}

std::vector<int> Program::MarkedLines() const {
    std::vector<int> lines;
    // Toggle stores only first addresses, so the map entry there is the marked line itself and
    // lies within the listing.
    for (const sim::Breakpoint& b : points_.breakpoints)
        lines.push_back(lineMap_[b.address]);
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<bool> Program::BreakpointAddresses() const {
    std::vector<bool> marked(listing_.size(), false);
    for (const int line : MarkedLines())
        marked[static_cast<size_t>(line)] = true;
    std::vector<bool> bits(lineMap_.size(), false);
    for (size_t a = 0; a < lineMap_.size(); ++a) {
        const int32_t line = lineMap_[a];
        bits[a] = line >= 0 && static_cast<size_t>(line) < marked.size() &&
                  marked[static_cast<size_t>(line)];
    }
    return bits;
}

std::string Program::LineWithMarker(int line) const {
    if (line < 0 || static_cast<size_t>(line) >= listing_.size()) return {};
    std::string text = listing_[static_cast<size_t>(line)];
    // Only the copy is marked; listing_ keeps column 1 as it was loaded.
    if (!text.empty() && Marked(line)) text[0] = '>';
    return text;
}

std::vector<std::string> Program::ListingWithMarkers() const {
    std::vector<std::string> lines = listing_;
    for (const int line : MarkedLines())
        if (!lines[static_cast<size_t>(line)].empty()) lines[static_cast<size_t>(line)][0] = '>';
    return lines;
}

} // namespace workbench
