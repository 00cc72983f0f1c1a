#pragma once
// The program of the last good Compile as the simulator and the views use it: the
// listing's lines, the listing line of every address and the first address of every
// line, with whole line numbers however long the listing, the names the program
// defines, and its stop points: the breakpoints as one set keyed by address, each with
// its condition, hit count, enabled flag and passes, and the watchpoints beside them.
// Everything else that shows a breakpoint derives it from that set: the listing's ">"
// markers, the listing file's text, the memory view's marks and the run's line map.
// Standard library only.

#include <cstdint>
#include <string>
#include <vector>

#include "asm/ProgramNames.h"
#include "sim/StopRules.h"

namespace workbench {

class Program {
  public:
    // A good assembly: its listing (column 1 blank) and its line map (by address, the
    // listing line of the statement that begins there, 0 where none begins; the
    // sentinel one past the last byte), and the labels and EQU names it defined with
    // the image's size, for the names of addresses. The breakpoints are cleared; the
    // watchpoints, which name registers and ports, stay with their hits back to 0.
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

    // --- Breakpoints and watchpoints -------------------------------------------------
    // The one set: a breakpoint per marked line, at the line's first address, in the
    // order of the addresses, and the watchpoints. A run takes a copy of it at its start
    // and hands its counts back at its end (TakeCounts).
    const sim::StopRules& StopPoints() const { return points_; }
    // A line carries a breakpoint when the set holds its first address. Toggling a line
    // with code adds a plain breakpoint or takes the line's away; a line without code
    // takes none.
    bool Marked(int line) const;
    // False, and nothing changed, for a line without code.
    bool Toggle(int line);
    // The breakpoint of a marked line; null for any other.
    const sim::Breakpoint* LineBreakpoint(int line) const;
    sim::Breakpoint* MutableLineBreakpoint(int line);
    std::vector<sim::Watch>& MutableWatches() { return points_.watches; }
    // Passes and hits back to 0 (a Reset).
    void ResetCounts() { points_.ResetCounts(); }
    // The counts a run reached with its copy of the set: the passes of the breakpoints
    // still in the set, the hits of the watchpoints when they are still the run's.
    void TakeCounts(const sim::StopRules& ran);
    // The lines that carry a breakpoint, in listing order.
    std::vector<int> MarkedLines() const;
    // By address, as the run tests them: every address whose map entry is a marked line
    // (line 0's marker takes the entries the assembler left 0 with it).
    std::vector<bool> BreakpointAddresses() const;
    // The listing as the listing file holds it: ">" in column 1 of every marked line.
    std::vector<std::string> ListingWithMarkers() const;
    // One line of it.
    std::string LineWithMarker(int line) const;

  private:
    std::vector<std::string> listing_;
    std::vector<int32_t> lineMap_;
    std::vector<int32_t> holder_;       // by address: LineHolding
    std::vector<int32_t> firstAddress_; // by line: FirstAddress
    sim::StopRules points_;             // the breakpoints by address, the watchpoints
    std::vector<assembler::SymbolRecord> symbols_;
    assembler::AddressNames names_;
};

// A listing line placed bytes when its address stands from column 2 on.
bool ListingLineHasCode(const std::string& line);

// The statement of a listing line: its source text after the listing's prefix, without
// its comment, blanks at both ends removed.
std::string ListingStatement(const std::string& line);

} // namespace workbench
