/*
 * Sums and merges per-address execution counts, joins them to an assembler listing and writes the
 * result as CSV. ProfileRows first maps addresses to listing lines, then walks memory upwards to
 * build the rows; ProfileCsv needs only those rows, not the listing. Nothing is kept between
 * calls.
 */
#include "sim/Profile.h"

#include <numeric>
#include <string_view>

#include "asm/Assembler.h"
#include "machine/CsvText.h"
#include "machine/HexText.h"
#include "sim/Breakpoints.h"

namespace sim {

namespace {

std::string Statement(std::string_view line) {
    // The length test keeps substr from throwing on a line shorter than the prefix.
    std::string_view text =
        line.size() > assembler::kListingPrefix ? line.substr(assembler::kListingPrefix) : "";
    text = text.substr(0, text.find(';'));
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

uint64_t ExecutionCounts::Total() const {
    // The 64-bit start value sets the type of the sum; a plain 0 would add in int.
    return std::accumulate(at.begin(), at.end(), uint64_t{0});
}

ExecutionCounts& ExecutionCounts::operator+=(const ExecutionCounts& other) {
    for (size_t i = 0; i < at.size(); ++i)
        at[i] += other.at[i];
    return *this;
}

std::vector<ProfileRow> ProfileRows(const ExecutionCounts& counts,
                                    const std::vector<std::string>& listing) {
    std::vector<int> lineAt(machine::kMemorySize, -1);
    for (size_t i = 0; i < listing.size(); ++i) {
        const int64_t address = ListedAddress(listing[i]);
        // The range test must precede the index. The first line at an address keeps it; later ones
        // are ignored.
        if (address >= 0 && address < machine::kMemorySize && lineAt[address] < 0)
            lineAt[static_cast<size_t>(address)] = static_cast<int>(i);
    }
    std::vector<ProfileRow> rows;
    for (uint32_t a = 0; a < machine::kMemorySize; ++a) {
        const int line = lineAt[a];
        // A listed statement that never ran still gets its row, with count 0.
        if (line < 0 && counts.at[a] == 0) continue;
        rows.push_back({a, line, counts.at[a],
                        line < 0 ? std::string() : Statement(listing[static_cast<size_t>(line)])});
    }
    return rows;
}

std::string ProfileCsv(const std::vector<ProfileRow>& rows) {
    std::string text = "address,line,count,text\r\n";
    for (const ProfileRow& r : rows) {
        // Address 6, line index 11, count 3 and text HLT give 006,12,3,HLT.
        machine::AppendHex(text, r.address, 3);
        text += ',';
        if (r.line >= 0) text += std::to_string(r.line + 1);
        text.append(",")
            .append(std::to_string(r.count))
            .append(",")
            .append(machine::CsvField(r.text));
        text += "\r\n";
    }
    return text;
}

} // namespace sim
