// Test files: the cases of a good file, and every fault of a bad one with its line.

#include <gtest/gtest.h>

#include <string>

#include "SystemReason.h"
#include "TempFolder.h"
#include "classroom/TestFile.h"

namespace {

using namespace classroom;

// Builds the cell of port Pn, as R below does for register Rn. The flag is the only thing that
// keeps the two apart: P(5) and R(5) share the number 5 but are different cells.
Cell P(uint8_t n) {
    return {true, n};
}
Cell R(uint8_t n) {
    return {false, n};
}

TEST(TestFile, ReadsTheCasesOfAGoodFile) {
    const TestFile file = ParseTestFile(R"([[test]]
name = "digit 5"
set = { P0 = 5, r5 = 0xFFFF }   # either case
steps = 1000
expect = { P1 = 0x6D, R1 = 7 }
halt = false

[[test]]
name = "three keys"
steps = 20000
inputs = [ { at = 100, P0 = 3, p2 = 1 },
           { at = 5000, P0 = 7 } ]
writes = { P1 = [0x3F, 0x4F, 0x07], P0 = [] }
[test.expect]
RF = 65535
)",
                                        "t.toml");
    ASSERT_TRUE(file.ok()) << file.ErrorText();
    ASSERT_EQ(file.cases.size(), 2u);
    TestCase first;
    first.name = "digit 5";
    first.line = 1;
    first.steps = 1000;
    first.set = {{R(5), 0xFFFF}, {P(0), 5}}; // registers before ports
    first.expect = {{R(1), 7}, {P(1), 0x6D}};
    first.halt = false;
    // Compares whole cases, so the fields not set on first, such as points and inputs, are
    // expected to hold the defaults of TestCase.
    EXPECT_EQ(file.cases[0], first);
    TestCase second;
    second.name = "three keys";
    second.line = 8;
    second.steps = 20000;
    // In TOML a [test.expect] header belongs to the last [[test]] before it, so RF = 65535 lands
    // in this case as R(15) with 0xFFFF.
    second.expect = {{R(15), 0xFFFF}};
    // Each input is its instruction count with the ports that change there. The key at is taken
    // out of the table, and p2 in lower case gives the same cell as P2.
    second.inputs = {{100, {{P(0), 3}, {P(2), 1}}}, {5000, {{P(0), 7}}}};
    // Keyed by the bare port number, since only ports can be written. The file gives P1 before P0,
    // but they are expected in the order of their numbers, and the empty list of P0 is kept as an
    // entry.
    second.writes = {{0, {}}, {1, {0x3F, 0x4F, 0x07}}};
    EXPECT_EQ(file.cases[1], second);
    // The mask has bit n for port Pn. P1 has three writes and gives 1 << 1 = 0x0002; without
    // writes_exact the empty list of P0 adds no bit.
    EXPECT_EQ(file.cases[1].WatchedPorts(), 0x0002) << "no writes expected on P0";
    EXPECT_EQ(file.CaseNames(), (std::vector<std::string>{"digit 5", "three keys"}));
}

TEST(TestFile, ExactWritesAndPoints) {
    const TestFile file = ParseTestFile(R"([[test]]
name = "count down"
writes = { P1 = [3, 2, 1, 0], P2 = [] }
writes_exact = true
points = 5
)",
                                        "t.toml");
    ASSERT_TRUE(file.ok()) << file.ErrorText();
    ASSERT_EQ(file.cases.size(), 1u);
    EXPECT_TRUE(file.cases[0].writesExact);
    EXPECT_EQ(file.cases[0].points, 5u);
    // With exact writes, P2 = [] is to be written not at all: it is watched, and the
    // case expects something.
    EXPECT_EQ(file.cases[0].WatchedPorts(), 0x0006);
    // The case has neither expect nor halt, and its one list is empty. It is accepted only because
    // writes_exact turns the empty list into a demand; without it the same kind of case is refused
    // as expecting nothing, as a row of the fault table shows.
    const TestFile none = ParseTestFile(
        "[[test]]\nname = \"quiet\"\nwrites = { P1 = [] }\nwrites_exact = true\n", "t.toml");
    ASSERT_TRUE(none.ok()) << none.ErrorText();
    EXPECT_EQ(none.cases[0].points, 1u) << "a case is worth 1 point unless it says";
}

TEST(TestFile, StepsHaveADefault) {
    // The halt line is needed: a case that expects nothing is a fault, and the file would then
    // have no cases to look at.
    const TestFile file = ParseTestFile("[[test]]\nname = \"a\"\nhalt = true\n", "t.toml");
    ASSERT_TRUE(file.ok()) << file.ErrorText();
    EXPECT_EQ(file.cases[0].steps, kDefaultSteps);
}

// Every fault is reported as FILE:LINE: Error: MESSAGE, in the order of the lines, and
// a file with any runs nothing.
TEST(TestFile, FaultsWithTheirLines) {
    struct Case {
        const char* text;
        const char* errors; // every line, each ended by a line feed
    };
    // On one line, faults in a table follow the byte order of the keys as typed, not their order
    // in the text: P2, R3, then p3, as capitals sort before small letters. A fault of a whole test
    // is told at its [[test]] line, so it comes before faults of its keys. A value refused for
    // type or range counts as not given: halt = 1 brings both its own error and "expects nothing".
    // Of inputs at 5000, 100 and 100, both later ones are measured against 5000, as a refused
    // input does not become the new mark.
    const Case cases[] = {
        {"", "t.toml:1: Error: no [[test]] in the file\n"},
        {"[[test]]\nname = \"a\"\nname = \"b\"\n",
         "t.toml:3: Error: parsing key-value pair: cannot redefine existing string 'name'\n"},
        {"[[test]]\nname = \"a\nhalt = true\n",
         "t.toml:2: Error: parsing string: unescaped control characters other than TAB (U+0009) "
         "are explicitly prohibited\n"},
        {"title = \"x\"\n[[test]]\nname = \"a\"\nhalt = true\n",
         "t.toml:1: Error: unknown key \"title\": a test file holds [[test]] tables only\n"},
        {"test = 5\n", "t.toml:1: Error: \"test\" must be [[test]] tables, not a whole number\n"},
        {"test = [1]\n", "t.toml:1: Error: \"test\" must be [[test]] tables, not a whole number\n"},
        {"[[test]]\nname = \"a\"\nhalt = true\nsteep = 5\n",
         "t.toml:4: Error: unknown key \"steep\" in a test (name, set, steps, expect, halt, "
         "inputs, writes, writes_exact, points)\n"},
        {"[[test]]\nhalt = true\n", "t.toml:1: Error: a test has no name\n"},
        {"[[test]]\nname = 5\nhalt = true\n",
         "t.toml:2: Error: \"name\" must be a string, not a whole number\n"},
        {"[[test]]\nname = \"\"\nhalt = true\n", "t.toml:2: Error: \"name\" must not be empty\n"},
        {"[[test]]\nname = \"a\\tb\"\nhalt = true\n",
         "t.toml:2: Error: \"name\" must not hold control characters\n"},
        {"[[test]]\nname = \"a\"\nhalt = true\n\n[[test]]\nname = \"a\"\nhalt = false\n",
         "t.toml:5: Error: a second test named \"a\" (the first is at line 1)\n"},
        {"[[test]]\nname = \"a\"\nhalt = true\nsteps = 0\n",
         "t.toml:4: Error: \"steps\" must be 1 to 1000000000, not 0\n"},
        {"[[test]]\nname = \"a\"\nhalt = true\nsteps = 1.5\n",
         "t.toml:4: Error: \"steps\" must be a whole number, not a decimal number\n"},
        {"[[test]]\nname = \"a\"\nhalt = true\nset = 5\n",
         "t.toml:4: Error: \"set\" must be a table like { R1 = 5, P0 = 3 }, not a whole number\n"},
        {"[[test]]\nname = \"a\"\nexpect = { P1 = 1, X1 = 2, R10 = 3 }\n",
         "t.toml:3: Error: \"R10\" is not a register or port (R0 to RF, P0 to PF)\n"
         "t.toml:3: Error: \"X1\" is not a register or port (R0 to RF, P0 to PF)\n"},
        {"[[test]]\nname = \"a\"\nexpect = { P1 = 70000 }\n",
         "t.toml:1: Error: test \"a\" expects nothing: give expect, writes or halt\n"
         "t.toml:3: Error: 70000 for P1 is out of range (0 to 65535)\n"},
        {"[[test]]\nname = \"a\"\nhalt = true\nset = { R3 = -1, P2 = \"5\", p3 = true }\n",
         "t.toml:4: Error: P2 must be a whole number, not a string\n"
         "t.toml:4: Error: -1 for R3 is out of range (0 to 65535)\n"
         "t.toml:4: Error: P3 must be a whole number, not true or false\n"},
        {"[[test]]\nname = \"a\"\n[test.expect]\nP1 = 1\np1 = 2\n",
         "t.toml:5: Error: P1 is given twice in \"expect\"\n"},
        {"[[test]]\nname = \"a\"\nhalt = 1\n",
         "t.toml:1: Error: test \"a\" expects nothing: give expect, writes or halt\n"
         "t.toml:3: Error: \"halt\" must be true or false, not a whole number\n"},
        {"[[test]]\nname = \"a\"\nsteps = 20000\nhalt = true\n"
         "inputs = [ { at = 5000, P0 = 7 },\n { at = 100, P0 = 3 }, { at = 100, P0 = 4 } ]\n",
         "t.toml:6: Error: input at 100 does not come after the input at 5000 before it\n"
         "t.toml:6: Error: input at 100 does not come after the input at 5000 before it\n"},
        {"[[test]]\nname = \"a\"\nsteps = 1000\nhalt = true\ninputs = [ { at = 1001, P0 = 7 } ]\n",
         "t.toml:5: Error: input at 1001 is beyond steps (1000)\n"},
        {"[[test]]\nname = \"a\"\nhalt = true\ninputs = [ { at = 0, P0 = 7 }, { P0 = 1 } ]\n",
         "t.toml:4: Error: \"at\" counts instructions from 1, not 0\n"
         "t.toml:4: Error: an input has no \"at\"\n"},
        {"[[test]]\nname = \"a\"\nhalt = true\ninputs = [ { at = 5, R1 = 7 }, { at = 6 } ]\n",
         "t.toml:4: Error: an input sets ports only, not R1\n"
         "t.toml:4: Error: an input sets no port\n"},
        {"[[test]]\nname = \"a\"\nhalt = true\ninputs = 5\n",
         "t.toml:4: Error: \"inputs\" must be an array of tables like { at = 100, P0 = 3 }, not a "
         "whole number\n"},
        {"[[test]]\nname = \"a\"\nhalt = true\ninputs = [ [1] ]\n",
         "t.toml:4: Error: an input must be a table like { at = 100, P0 = 3 }, not an array\n"},
        {"[[test]]\nname = \"a\"\nhalt = true\nwrites = [1]\n",
         "t.toml:4: Error: \"writes\" must be a table like { P1 = [0x3F, 0x4F] }, not an array\n"},
        {"[[test]]\nname = \"a\"\nhalt = true\nwrites = { R1 = [1], P1 = 5, P2 = [1, \"x\"] }\n",
         "t.toml:4: Error: the writes to P1 must be an array like [0x3F, 0x4F], not a whole "
         "number\n"
         "t.toml:4: Error: a write to P2 must be a whole number, not a string\n"
         "t.toml:4: Error: \"writes\" takes ports only, not R1\n"},
        {"[[test]]\nname = \"a\"\nset = { P0 = 1 }\nwrites = { P1 = [] }\n",
         "t.toml:1: Error: test \"a\" expects nothing: give expect, writes or halt\n"},
        {"[[test]]\nname = \"a\"\nhalt = true\nwrites_exact = 1\npoints = -1\n",
         "t.toml:4: Error: \"writes_exact\" must be true or false, not a whole number\n"
         "t.toml:5: Error: \"points\" must be 0 to 1000000, not -1\n"},
        {"[[test]]\nname = \"a\"\nhalt = true\nwrites_exact = true\npoints = \"2\"\n",
         "t.toml:4: Error: \"writes_exact\" needs \"writes\" in the same test\n"
         "t.toml:5: Error: \"points\" must be a whole number, not a string\n"},
        // Faults of several tests, told in the order of their lines.
        {"[[test]]\nname = \"b\"\nsteps = -4\nhalt = true\n[[test]]\nhalt = true\n"
         "[[test]]\nname = \"c\"\nhalt = true\nwhat = 1\n",
         "t.toml:3: Error: \"steps\" must be 1 to 1000000000, not -4\n"
         "t.toml:5: Error: a test has no name\n"
         "t.toml:10: Error: unknown key \"what\" in a test (name, set, steps, expect, halt, "
         "inputs, writes, writes_exact, points)\n"},
    };
    for (const Case& c : cases) {
        const TestFile file = ParseTestFile(c.text, "t.toml");
        // Compares the full text, so an extra, missing or reordered error fails the row just as a
        // wrong message does.
        EXPECT_EQ(file.ErrorText(), c.errors) << c.text;
        // One fault empties the whole file, sound tests included: in the row with two tests named
        // "a", the first has no fault of its own and is dropped too.
        EXPECT_TRUE(file.cases.empty()) << c.text;
    }
}

// Faults met before any text is parsed have no line, so these messages go from the file name
// straight to "Error:".
TEST(TestFile, FilesThatCannotBeRead) {
    testsupport::TempFolder dir;
    const std::string missing = dir / "missing.toml";
    // The reason comes from SystemReason because its wording depends on the platform.
    EXPECT_EQ(ReadTestFile(missing).ErrorText(),
              missing + ": Error: cannot open the file: " +
                  testsupport::SystemReason(testsupport::Failure::NoSuchFile) + "\n");
    // A folder exists, so it must be told apart from a missing file and gets a message of its own.
    EXPECT_EQ(ReadTestFile(dir.Path().string()).ErrorText(),
              dir.Path().string() + ": Error: it is not a file\n");
    // One byte over the limit. The content is a single long TOML comment, so a parser would find
    // no syntax error in it and the message can come only from the size check.
    const std::string big = dir.Write("big.toml", std::string(kMaxTestFileSize + 1, '#'));
    EXPECT_EQ(ReadTestFile(big).ErrorText(), big + ": Error: larger than 16 MB, not a test file\n");
    const std::string good = dir.Write("good.toml", "[[test]]\nname = \"a\"\nhalt = true\n");
    const TestFile file = ReadTestFile(good);
    EXPECT_TRUE(file.ok());
    // The name is kept as the path was given, since it begins each error line.
    EXPECT_EQ(file.name, good);
}

// A cell name is one letter, R or P in either case, and exactly one hex digit: "pf" is port 15 and
// "Ra" is register 10. CellName goes the other way and gives capitals.
TEST(TestFile, CellNamesAndValues) {
    EXPECT_EQ(CellNamed("pf"), P(15));
    EXPECT_EQ(CellNamed("Ra"), R(10));
    // Each entry breaks the form in its own way: too short, a second digit, no leading letter, a
    // digit past F, a wrong letter, and a trailing space, which is not trimmed.
    for (const char* bad : {"", "P", "R10", "A", "PG", "X1", "P1 "})
        EXPECT_FALSE(CellNamed(bad)) << bad;
    EXPECT_EQ(CellName(R(10)), "RA");
    // Values are padded to four hex digits, the full width of 16 bits, so 0x6D shows as $006D.
    EXPECT_EQ(HexValue(0x6D), "$006D");
    EXPECT_EQ(HexValue(0xFFFF), "$FFFF");
}

} // namespace
