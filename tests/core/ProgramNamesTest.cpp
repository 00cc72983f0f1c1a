/*
 * Checks the symbol records an assembly leaves behind and the address names built from them.
 * Assembling fills the records with labels and EQU names, each with its value and source position.
 * AddressNames takes these records with the program's size and turns an address into a label, a
 * label plus offset, or a plain hex number. The last test passes its exact lookup to the
 * disassembler, so that loads of R0 show labels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AsmHarness.h"
#include "TempFolder.h"
#include "asm/ProgramNames.h"
#include "machine/Disassembler.h"

namespace {

using assembler::AddressNames;
using assembler::SymbolKind;
using assembler::SymbolRecord;

// name kind value file-tail line topLine listingLine, one record per line.
std::string Describe(const std::vector<SymbolRecord>& records) {
    std::string out;
    for (const SymbolRecord& s : records) {
        // Only the file's last path component is kept, since the temporary folder differs between
        // runs. With no separator, npos + 1 wraps to 0 and the whole name is used.
        const std::string tail = s.File().substr(s.File().find_last_of("/\\") + 1);
        out += s.name + " " + std::string(assembler::SymbolKindText(s.kind)) + " " +
               std::to_string(s.value) + " " + tail + " " + std::to_string(s.line) + " " +
               std::to_string(s.topLine) + " " + std::to_string(s.listingLine) + "\n";
    }
    return out;
}

TEST(SymbolRecords, EveryLabelAndEquWithWhereItIsWritten) {
    testsupport::TempFolder folder;
    folder.Write("defs.s", "Five EQU 5\nSUB: INX R1\n");
    // The main text comes from the string below; the empty file only provides a path whose folder
    // holds defs.s.
    const std::string main = folder.Write("main.s", "");
    const auto x = asmtest::Assemble("START: LDX R1,Five\n"
                                     " INCLUDE defs.s\n"
                                     "Count EQU SUB\n"
                                     "Loop:\n"
                                     " DEX R1\n"
                                     "END: MLT\n",
                                     main);
    ASSERT_EQ(x.r.outcome, assembler::CompileResult::Outcome::Assembled);
    // The predefined names (R0-RF, P0-PF, A, N, ...) are not the program's.
    EXPECT_EQ(Describe(x.a.SymbolRecords), "START label 0 main.s 0 0 0\n"
                                           "Five EQU 5 defs.s 0 1 2\n"
                                           "SUB label 3 defs.s 1 1 3\n"
                                           "Count EQU 3 main.s 2 2 4\n"
                                           "Loop label 4 main.s 3 3 5\n"
                                           "END label 5 main.s 5 5 7\n");
}

// A1 is defined properly before the unknown command, yet its record is not kept: callers get the
// records of a complete assembly or none.
TEST(SymbolRecords, AFailedAssemblyLeavesNone) {
    const auto x = asmtest::Assemble("A1: INX R1\n JMP A1\n");
    ASSERT_EQ(x.r.outcome, assembler::CompileResult::Outcome::AsmError);
    EXPECT_TRUE(x.a.SymbolRecords.empty());
}

// Fills in just the fields these address tests need; file and line positions keep their defaults.
SymbolRecord Named(const char* name, int32_t value, SymbolKind kind = SymbolKind::Label) {
    SymbolRecord s;
    s.name = name;
    s.value = value;
    s.kind = kind;
    return s;
}

TEST(AddressNames, NearestLabelAtOrBelowWithinTheProgram) {
    // Labels at 2 (twice), 5 and 300; EQU names name no address; the program ends at 302.
    const std::vector<SymbolRecord> symbols = {
        Named("FIRST", 2), Named("SAME", 2), Named("LOOP", 5), Named("TEN", 10, SymbolKind::Equ),
        Named("FAR", 300),
    };
    const AddressNames names(symbols, 302);
    struct Case {
        uint32_t address;
        const char* name;
        const char* text;
    };
    // An offset may be at most 255: 260 - 5 = 255 still counts from LOOP, while 261 gets no name
    // and its text falls back to hex, 105. Address 4101 is first reduced modulo 4096 to 5.
    const Case cases[] = {
        {0, "", "000"},        // below every label
        {2, "FIRST", "FIRST"}, // the first label defined at an address wins
        {4, "FIRST+2", "FIRST+2"},
        {5, "LOOP", "LOOP"},
        {10, "LOOP+5", "LOOP+5"}, // not the EQU name TEN
        {260, "LOOP+255", "LOOP+255"},
        {261, "", "105"}, // too far from its label
        {301, "FAR+1", "FAR+1"},
        {302, "", "12E"},           // beyond the program's bytes
        {4096 + 5, "LOOP", "LOOP"}, // addresses wrap as R0 does
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names.Name(c.address), c.name) << c.address;
        EXPECT_EQ(names.Text(c.address), c.text) << c.address;
    }
    EXPECT_EQ(names.ExactName(5), "LOOP");
    EXPECT_EQ(names.ExactName(6), "");
    EXPECT_EQ(names.ExactName(4096 + 5), "") << "an LDX value is not an address modulo 4096";
}

// The single INX makes the size 1, so END lies just past the last byte. A label exactly there
// still names it, but offsets do not reach that far: address 302 in the test above is not FAR+2.
TEST(AddressNames, ALabelAfterTheLastByteStillNamesItsAddress) {
    const auto x = asmtest::Assemble(" INX R1\nEND:\n");
    const AddressNames names(x.a.SymbolRecords, x.m.CodeSize);
    EXPECT_EQ(names.Name(1), "END");
    EXPECT_EQ(names.Name(2), "");
}

TEST(AddressNames, DisassembledLdxValuesTakeTheirLabels) {
    const auto x = asmtest::Assemble("LOOP: LDX R0,LOOP\n LDX R1,1\n LDX R2,DATA\nDATA: DB 7\n");
    const AddressNames names(x.a.SymbolRecords, x.m.CodeSize);
    // The lambda holds `names` by reference, so the AddressNames object must outlive each use of
    // `nameOf`.
    const machine::ValueName nameOf = [&names](uint32_t v) { return names.ExactName(v); };
    EXPECT_EQ(machine::Disassemble(x.m.CodeMemory, 0, nameOf).text, "LDX R0,LOOP");
    EXPECT_EQ(machine::Disassemble(x.m.CodeMemory, 3, nameOf).text, "LDX R1,0001H")
        << "a constant near a label stays a number";
    // DATA does stand at 9, after three LDX instructions of 3 bytes each, so the lookup would find
    // a name; the register is what decides.
    EXPECT_EQ(machine::Disassemble(x.m.CodeMemory, 6, nameOf).text, "LDX R2,0009H")
        << "only a load of R0 is sure to be an address";
    EXPECT_EQ(machine::Disassemble(x.m.CodeMemory, 0).text, "LDX R0,0000H");
}

} // namespace
