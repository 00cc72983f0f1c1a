#pragma once
// The execution profile: how many times the instruction at each memory address was
// executed. Standard library only.
//
// Every instruction cycle counts once at the address its opcode was fetched from: a halt
// too, each time it is executed again, and an instruction fetched while R0 is past 4095
// at that address modulo 4096 (R0 = 0x1005 counts at 006). The counts are 64-bit, so a
// profile is exact over any run the machine can make.
//
// A run counts only when its RunSetup hands it counts: the plain loop counts the
// stretches of straight-line code it runs and spreads them to the addresses at the end
// of the run (about 2 % of the run's time), the checked loop adds one per instruction;
// without counts the run loop costs nothing more. The history
// can count any stretch of itself afterwards by replay (History::CountExecutions), and
// the session uses both (sim/Session: SetProfiling, Profile).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/Machine.h"

namespace sim {

struct ExecutionCounts {
    std::array<uint64_t, machine::kMemorySize> at{};

    uint64_t Total() const;
    void Clear() { at.fill(0); }
    ExecutionCounts& operator+=(const ExecutionCounts& other);
    friend bool operator==(const ExecutionCounts&, const ExecutionCounts&) = default;
};

// One row of a profile as the command-line tool writes it.
struct ProfileRow {
    uint32_t address = 0; // the memory address, 0 to 4095
    int line = -1;        // the listing line (0-based) whose statement begins there, or -1
    uint64_t count = 0;
    std::string text; // the statement: the source text of that line without its comment
};

// The rows of a profile against a listing: one for each listing line that places bytes
// at an address below 4096 (its statement is taken from the listing text after the
// prefix, cut at the first ";", blanks at both ends removed), and one for each address
// that was executed where no such line begins (line -1, no text); in the order of the
// addresses.
std::vector<ProfileRow> ProfileRows(const ExecutionCounts& counts,
                                    const std::vector<std::string>& listing);

// The profile as CSV (RFC 4180): the header address,line,count,text, then a row each:
// the address in three hex digits, the line counted from 1 (empty where none begins),
// the count in decimal, the text. A text with a comma, a double quote or a line end is
// written between double quotes, each of its quotes doubled. Lines end with CR LF.
std::string ProfileCsv(const std::vector<ProfileRow>& rows);

} // namespace sim
