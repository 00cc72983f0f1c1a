// The example programs a student opens first: each assembles, and each does what its
// comments say when run on the machine model.

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "asm/Assembler.h"
#include "asm/SourceText.h"
#include "machine/FileIo.h"
#include "machine/Machine.h"

namespace {

// One row is one run of an example program. A file can take several rows with other inputs, as
// table.s does with 3, 8 and 0xC in port 0.
struct Example {
    const char* file;
    int includedLines;                             // lines listed from INCLUDE files
    std::vector<std::pair<int, uint16_t>> portsIn; // set before the run
    // A program that does not halt runs for exactly this many, so the number is part of the
    // expectation: counter.s must still show 1 after 1000 instructions.
    long steps;                                    // at most this many instructions
    bool halts;
    std::vector<std::pair<int, uint16_t>> portsOut; // expected afterwards
    std::vector<std::pair<int, uint16_t>> regsOut;
};

// An empty list means nothing is checked there. The ports.s row proves just that the program
// assembles and is still running after 1000 instructions; its port values are followed in
// ExamplesRunningLight below.
const Example Examples[] = {
    {"countdown.s", 0, {}, 1000, true, {{0, 0}}, {{5, 0}}},
    {"multiply.s", 0, {}, 1000, true, {{0, 44318}, {1, 10}}, {{3, 1234}, {4, 44318}}},
    {"table.s", 0, {{0, 3}}, 200, false, {{1, 0x4F}}, {}},
    {"table.s", 0, {{0, 8}}, 200, false, {{1, 0x7F}}, {}},
    {"table.s", 0, {{0, 0xC}}, 200, false, {{1, 0x39}}, {}},
    {"counter.s", 0, {}, 1000, false, {{2, 1}, {5, 1}}, {{2, 1}}},
    {"inputs.s", 0, {{0, 7}, {3, 0x0105}, {4, 0x0002}}, 200, false, {{2, 0x0107}, {5, 0x010E}}, {}},
    {"ports.s", 0, {}, 1000, false, {}, {}},
    {"include_main.s", 4, {}, 1000, true, {{0, 55}}, {{5, 0}}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Example. Without it a failure would print the raw bytes of the row.
void PrintTo(const Example& ex, std::ostream* os) {
    *os << ex.file;
}

class ExamplesTest : public ::testing::TestWithParam<Example> {};

TEST_P(ExamplesTest, AssemblesAndRuns) {
    const Example& ex = GetParam();
    const std::string path = std::string(EXAMPLES_DIR) + "/" + ex.file;
    const auto lines = assembler::SplitSourceLines(machine::ReadWholeFile(path));
    machine::Machine m;
    assembler::Assembler a;
    const auto result = assembler::Compile(m, a, lines, path, false);
    ASSERT_EQ(result.outcome, assembler::CompileResult::Outcome::Assembled)
        << messages::Text(result.message);
    // An included file adds its lines to the listing: include_main.s has to list 4 more than its
    // own source holds.
    EXPECT_EQ(a.Listing.size(), lines.size() + static_cast<size_t>(ex.includedLines));

    for (const auto& [port, value] : ex.portsIn)
        m.Ports[static_cast<size_t>(port)] = value;
    // The loop ends at the halt or when the steps are used up, so an endless program cannot hang
    // the test.
    bool halted = false;
    for (long i = 0; i < ex.steps && !halted; ++i)
        halted = machine::ExecuteInstruction(m);
    EXPECT_EQ(halted, ex.halts);
    for (const auto& [port, value] : ex.portsOut)
        EXPECT_EQ(m.Ports[static_cast<size_t>(port)], value) << "P" << port;
    for (const auto& [reg, value] : ex.regsOut)
        EXPECT_EQ(m.Regs[static_cast<size_t>(reg)], value) << "R" << reg;
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplesTest, ::testing::ValuesIn(Examples),
                         [](const ::testing::TestParamInfo<Example>& param) {
                             // Test names must be unique and free of dots. The part before the dot
                             // plus the row index gives table_2, table_3 and table_4.
                             std::string name = param.param.file;
                             name =
                                 name.substr(0, name.find('.')) + "_" + std::to_string(param.index);
                             return name;
                         });

// The machine after a good Compile of the example, ready to run.
void CompileExample(const char* file, machine::Machine& m) {
    const std::string path = std::string(EXAMPLES_DIR) + "/" + file;
    assembler::Assembler a;
    const auto lines = assembler::SplitSourceLines(machine::ReadWholeFile(path));
    // ASSERT leaves just this helper, which must return void for it. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(assembler::Compile(m, a, lines, path, false).outcome,
              assembler::CompileResult::Outcome::Assembled);
}

// The running light: one bit walks up port 1, and port 2 counts the rounds.
TEST(ExamplesRunningLight, OneBitWalksAndRoundsAreCounted) {
    machine::Machine m;
    ASSERT_NO_FATAL_FAILURE(CompileExample("ports.s", m));
    std::vector<uint16_t> shown;
    for (int i = 0; i < 20000 && m.Ports[2] < 2; ++i) {
        const uint16_t before = m.Ports[1];
        machine::ExecuteInstruction(m);
        // Records changes, not writes: storing the same value again adds nothing.
        if (m.Ports[1] != before) shown.push_back(m.Ports[1]);
    }
    ASSERT_EQ(m.Ports[2], 2);
    // Fatal, because the loop below reads shown[0] to shown[15].
    ASSERT_GE(shown.size(), 16u);
    for (int bit = 0; bit < 16; ++bit)
        EXPECT_EQ(shown[static_cast<size_t>(bit)], 1u << bit);
}

// The counter: port 2 and port 5 show 1, 2, 3, ... one after the other.
TEST(ExamplesCounter, CountsUpOnBothPorts) {
    machine::Machine m;
    ASSERT_NO_FATAL_FAILURE(CompileExample("counter.s", m));
    std::vector<uint16_t> shown;
    for (long i = 0; i < 50'000'000 && shown.size() < 3; ++i) {
        const uint16_t before = m.Ports[2];
        machine::ExecuteInstruction(m);
        if (m.Ports[2] != before) shown.push_back(m.Ports[2]);
        // Port 2 is written first, so port 5 may lag by one, as with 2 and 1. The opposite order
        // would fail here.
        if (m.Ports[5] != m.Ports[2]) { // between the two writes of one count
            ASSERT_EQ(m.Ports[5], m.Ports[2] - 1);
        }
    }
    // Also fails when the instruction limit ends the loop early, as shown is then too short.
    EXPECT_EQ(shown, (std::vector<uint16_t>{1, 2, 3}));
}

} // namespace
