#pragma once
// The program of the last good Compile as the simulator and the views use it: the
// listing's lines, the listing line of every address and the first address of every
// line, with whole line numbers however long the listing, the names the program
// defines, and the breakpoints as a set of addresses that the listing's lines toggle.
// Standard library only.

#include <cstdint>
#include <string>
#include <vector>

#include "asm/ProgramNames.h"

namespace workbench {

class Program {
  public:
    // A good assembly: its listing (column 1 blank) and its line map (by address, the
    // listing line of the statement that begins there, 0 where none begins; the
    // sentinel one past the last byte), and the labels and EQU names it defined with
    // the image's size, for the names of addresses. The breakpoints are cleared.
    void Load(std::vector<std::string> listing, std::vector<int32_t> lineMap,
              std::vector<assembler::SymbolRecord> symbols = {}, int32_t codeSize = 0);
    void Clear() { Load({}, {}); }

    const std::vector<std::string>& Listing() const { return listing_; }
    const std::vector<int32_t>& LineMap() const { return lineMap_; }
    // The line map's entry at address (the listing line that the run and the selection
    // go by), -1 beyond the map.
    int LineAt(uint32_t address) const;
    // The line whose bytes hold address: the statement that begins at it or the one
    // whose later bytes (an LDX value, a DB row) it is; -1 beyond the map. One past the
    // last byte, the sentinel's line.
    int LineHolding(uint32_t address) const;
    // The first address of a line that placed bytes, -1 for any other line.
    int FirstAddress(int line) const;

    // Every label and EQU name, in the order the assembly met them.
    const std::vector<assembler::SymbolRecord>& Symbols() const { return symbols_; }
    // Addresses as the program's names ("LOOP+2").
    const assembler::AddressNames& Names() const { return names_; }

    // --- Breakpoints -------------------------------------------------------------------
    // A line carries a breakpoint when its first address does. Toggling a line with code
    // sets or clears every address whose map entry is that line (for line 0 also every
    // address whose entry the assembler left 0, which a run takes as line 0); a line
    // without code takes none.
    bool Marked(int line) const;
    // False, and nothing changed, for a line without code.
    bool Toggle(int line);
    // By address, as the run takes them.
    const std::vector<bool>& BreakpointAddresses() const { return breakpoints_; }
    bool HasBreakpoints() const;
    // The lines that carry a breakpoint, in listing order.
    std::vector<int> MarkedLines() const;
    // The listing as the listing file holds it: ">" in column 1 of every marked line.
    std::vector<std::string> ListingWithMarkers() const;

  private:
    std::vector<std::string> listing_;
    std::vector<int32_t> lineMap_;
    std::vector<int32_t> holder_;       // by address: LineHolding
    std::vector<int32_t> firstAddress_; // by line: FirstAddress
    std::vector<bool> breakpoints_;     // by address
    std::vector<assembler::SymbolRecord> symbols_;
    assembler::AddressNames names_;
};

// A listing line placed bytes when its address stands from column 2 on.
bool ListingLineHasCode(const std::string& line);

// The statement of a listing line: its source text after the listing's prefix, without
// its comment, blanks at both ends removed.
std::string ListingStatement(const std::string& line);

} // namespace workbench
