#pragma once
// Test cases for a program, as a teacher writes them in a TOML file:
//
//   [[test]]
//   name = "digit 5"
//   set = { P0 = 5 }          # registers and ports before the run
//   steps = 1000              # most instructions (default 100000)
//   expect = { P1 = 0x6D }    # registers and ports after the run
//   halt = false              # the run must (true) or must not (false) end at a halt
//   inputs = [ { at = 100, P0 = 3 } ]   # ports set after instruction 100
//   writes = { P1 = [0x3F, 0x4F] }      # the first values the program writes to P1
//   writes_exact = true       # the writes are exactly these: no more to those ports
//   points = 2                # what a pass is worth (default 1)
//
// Instructions are counted from 1 as they execute: "instruction N" is the Nth
// instruction the run carries out, and "after instruction N" is the point between the
// Nth and the (N+1)th, where N instructions have been executed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/FileIo.h"

namespace classroom {

inline constexpr uint64_t kDefaultSteps = 100'000;
inline constexpr uint64_t kMaxSteps = 1'000'000'000;
inline constexpr unsigned kMaxPoints = 1'000'000;
// A test file is written by hand; anything larger is refused unread.
inline constexpr size_t kMaxTestFileSize = 16u << 20;

// A register R0 to RF or a port P0 to PF.
struct Cell {
    bool port = false;
    uint8_t index = 0;
    bool operator==(const Cell&) const = default;
};

// "R5", "PF": the names the register and port grids show.
std::string CellName(Cell cell);
// A value as the messages show it: "$" and four hex digits ("$006D").
std::string HexValue(uint16_t value);
// Why a file could not be read, as the messages say it, with the system's reason:
// "cannot open the file: No such file or directory".
std::string FileProblem(const machine::FileError& e);
// A size limit as the messages say it: "4 MB", "1000 bytes".
std::string SizeText(size_t bytes);
// The cell a name stands for, in either case; none for anything else.
std::optional<Cell> CellNamed(std::string_view name);

struct CellValue {
    Cell cell;
    uint16_t value = 0;
    bool operator==(const CellValue&) const = default;
};

// Ports set by the test after instruction `at` (at least 1) has been executed.
struct PortInput {
    uint64_t at = 0;
    std::vector<CellValue> ports;
    bool operator==(const PortInput&) const = default;
};

// The first values the program is to write to a port (WRX), in order; later writes
// do not matter unless the case's writes are exact.
struct ExpectedWrites {
    uint8_t port = 0;
    std::vector<uint16_t> values;
    bool operator==(const ExpectedWrites&) const = default;
};

struct TestCase {
    std::string name;
    int line = 0; // of its [[test]] header, 1-based
    uint64_t steps = kDefaultSteps;
    std::vector<CellValue> set;    // in the order R0..RF, P0..PF
    std::vector<CellValue> expect; // in the order R0..RF, P0..PF
    std::optional<bool> halt;
    std::vector<PortInput> inputs;      // at strictly ascending, none beyond steps
    std::vector<ExpectedWrites> writes; // by port number
    // The ports in writes take exactly their values: a write beyond them fails.
    bool writesExact = false;
    unsigned points = 1; // what a pass is worth
    bool operator==(const TestCase&) const = default;

    // Bit n set for each port n whose writes are expected (with exact writes, also
    // a port that is to be written not at all).
    uint16_t WatchedPorts() const;
};

struct TestFile {
    std::string name; // as the messages show it
    std::vector<TestCase> cases;
    // "FILE:LINE: Error: MESSAGE" for every fault found, in the order of the lines
    // ("FILE: Error: MESSAGE" where the file cannot be read). A file with any is not
    // to be run.
    std::vector<std::string> errors;

    bool ok() const { return errors.empty(); }
    std::vector<std::string> CaseNames() const;
    // The errors, one a line.
    std::string ErrorText() const;
};

// Reads the cases of a test file's text; shownName is the file's name in the messages.
TestFile ParseTestFile(std::string_view text, const std::string& shownName);
// Reads and parses the file at path, named as given in the messages.
TestFile ReadTestFile(const std::string& path);

} // namespace classroom
