/*
 * Assembles source text and fixture files through both passes and checks the bytes, listing, line
 * map and error position that come out. Pass 1 sizes the program and its line map; pass 2 places
 * bytes and adds listing lines until it finishes or fails, so a failed run can leave a partial
 * listing. Line numbers in results count from 0, and an error inside an INCLUDE carries both the
 * top-level line and the place in the included file. The last tests cover the text helpers for
 * overlaying, word scanning and line splitting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AsmHarness.h"
#include "asm/SourceText.h"
#include "machine/FileIo.h"

using namespace assembler;
using asmtest::Assemble;
using Outcome = CompileResult::Outcome;

namespace {

const std::string kFixtures = FIXTURES_DIR;

// The path serves twice: it names the file to read, and it tells the assembler which main file the
// text belongs to, so that INCLUDE names can be resolved.
asmtest::Assembled AssembleFile(const std::string& path) {
    return Assemble(machine::ReadWholeFile(path), path);
}

TEST(Compile, WorkedExampleListingAndLineMap) {
    const auto x = AssembleFile(kFixtures + "/worked/demo.s");
    ASSERT_EQ(x.r.outcome, Outcome::Assembled) << messages::Text(x.r.message);
    const std::vector<std::string> expected = {
        " 000 10          ORG",
        " 001 01 0011    START:  LDX A,H'0F'+2 ; load",
        "                COUNT   EQU 5",
        " 004 45          ADX COUNT",
        " 005 01 02 03..  DB 1,2,3,4",
        " 009 07 08       DB 7,8",
        "                 INCLUDE defs.s",
        " 00B 81        | INX A",
        "               |; just a comment",
        "                ",
        " 00C F3          MLT",
    };
    ASSERT_EQ(x.a.Listing.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(x.a.Listing[i], expected[i]) << i;
    EXPECT_EQ(x.m.CodeSize, 13);
    EXPECT_EQ(x.a.LineMap, (std::vector<int32_t>{0, 1, 0, 0, 3, 4, 0, 0, 0, 5, 0, 7, 10, 11}));
    EXPECT_EQ(x.a.LastCodeLine, 10);
    EXPECT_EQ(x.m.Regs[0], 0);
}

// Two positions are reported: errorLine is the INCLUDE in the main text, and failFile with
// failLine is the spot inside the included file.
TEST(Compile, ErrorInsideAnIncludedFile) {
    const auto x = AssembleFile(kFixtures + "/incerr/main.s");
    EXPECT_EQ(x.r.outcome, Outcome::AsmError);
    EXPECT_EQ(messages::Text(x.r.message), "Unknown Symbol");
    EXPECT_EQ(x.r.errorLine, 2) << "the top-level INCLUDE line is selected";
    EXPECT_EQ(x.r.reportCount, 2) << "one report per level";
    EXPECT_EQ(x.r.failFile, kFixtures + "/incerr/defs.s");
    EXPECT_EQ(x.r.failLine, 3);
    // The lines before the failing one are listed.
    ASSERT_EQ(x.a.Listing.size(), 6u);
    EXPECT_EQ(x.a.Listing[4], " 002 01        | DB 1");
}

TEST(Compile, IncludeLoopIsAnErrorNotAHang) {
    const auto x = AssembleFile(kFixtures + "/loop/a.s");
    EXPECT_EQ(x.r.outcome, Outcome::AsmError);
    EXPECT_EQ(messages::Text(x.r.message), "Include Loop");
    EXPECT_EQ(x.r.errorLine, 1);
    // The error belongs to b.s, whose INCLUDE would reopen a.s, and not to a.s where the chain
    // began. The two reports are one for each of these files.
    EXPECT_EQ(x.r.failFile, kFixtures + "/loop/b.s");
    EXPECT_EQ(x.r.failLine, 1);
    EXPECT_EQ(x.r.reportCount, 2);
}

// The main text is passed as a string but given the path of a.s, so the loop is found only if the
// two spellings are recognised as the same file.
TEST(Compile, SelfIncludeThroughAnotherSpellingIsALoop) {
    const auto x = Assemble(" INCLUDE ./../loop/a.s", kFixtures + "/loop/a.s");
    EXPECT_EQ(messages::Text(x.r.message), "Include Loop");
}

TEST(Compile, DeepIncludeChainIsBounded) {
    const auto x = AssembleFile(kFixtures + "/deep/f0.s");
    EXPECT_EQ(x.r.outcome, Outcome::AsmError);
    EXPECT_EQ(messages::Text(x.r.message), "Include Too Deep");
    // One report for the main file and one for each permitted level of INCLUDE.
    EXPECT_EQ(x.r.reportCount, kMaxIncludeDepth + 1);
}

TEST(Compile, NestedIncludesResolveAgainstTheMainFolder) {
    const auto x = AssembleFile(kFixtures + "/nested/main.s");
    EXPECT_EQ(x.Bytes(), "10 81 91 F3");
}

TEST(Compile, IncludeNamesAndMissingFiles) {
    struct Case {
        const char* source;
        const char* bytes;
    };
    const std::string main = kFixtures + "/worked/x.s";
#ifdef _WIN32
    const char* const otherCase = "81"; // file names ignore letter case
#else
    const char* const otherCase = "";
#endif
    // An empty result means no bytes and no error, so a missing file or a missing name does not
    // stop the assembly. A semicolon does not end the name: `defs.s;note` is looked up whole and
    // not found. Backslashes work as separators on every platform.
    for (const Case c : {Case{" INCLUDE defs.s", "81"}, Case{" include DEFS.S", otherCase},
                         Case{" INCLUDE defs.s;note", ""}, Case{" INCLUDE nothere.s", ""},
                         Case{" INCLUDE", ""}, Case{" INCLUDE ..\\worked\\defs.s", "81"}}) {
        EXPECT_EQ(Assemble(c.source, main).Bytes(), c.bytes) << c.source;
    }
    const std::string absolute = " INCLUDE " + kFixtures + "/worked/defs.s";
    EXPECT_EQ(Assemble(absolute, "/elsewhere/x.s").Bytes(), "81");
}

TEST(Compile, FirstLineUnknownCommand) {
    const auto x = Assemble("FOO: BAR 1\n INX A");
    EXPECT_EQ(messages::Text(x.r.message), "Unknown Command");
    EXPECT_EQ(x.r.errorLine, 0);
    EXPECT_EQ(x.r.reportCount, 1);
    EXPECT_TRUE(x.a.Listing.empty());
}

TEST(Compile, UndefinedNameFailsInPass2AtItsLine) {
    const auto x = Assemble(" ORG\n INX A\n LDX A,NOWHERE\n MLT");
    EXPECT_EQ(messages::Text(x.r.message), "Unknown Symbol");
    EXPECT_EQ(x.r.errorLine, 2);
    EXPECT_EQ(x.a.Listing.size(), 2u);
    // Pass 1 counts 1 byte for ORG, 1 for INX, 3 for LDX and 1 for MLT; with the sentinel that
    // makes 7 entries, although pass 2 stopped at the third line.
    EXPECT_EQ(x.a.LineMap.size(), 7u) << "sized by pass 1";
}

TEST(Compile, NoCodeIsNoError) {
    const auto x = Assemble("; only names\nA1 EQU 1\nB1 EQU 2");
    EXPECT_EQ(x.r.outcome, Outcome::NoCode);
    EXPECT_EQ(x.m.CodeSize, 0);
}

TEST(Compile, SentinelWhenPass2PlacesFewerBytes) {
    // Pass 1 reserved three bytes for the DB; pass 2 places one.
    const auto x = Assemble(" DB 1,X,3\n INX A");
    EXPECT_EQ(x.Bytes(), "01 81");
    // The map keeps the size from pass 1, 3 + 1 + 1 = 5 entries, but the sentinel goes at the real
    // end, address 2, with the value 2. The entries after it stay 0, so the map's size must not be
    // used to find the end of the program.
    EXPECT_EQ(x.a.LineMap, (std::vector<int32_t>{0, 1, 2, 0, 0}));
}

TEST(Compile, ProgramLongerThanMemoryWrapsAndListsFourDigitAddresses) {
    std::string source;
    for (int i = 0; i < 4100; ++i)
        source += " INX A\n";
    source += " MLT";
    const auto x = Assemble(source);
    ASSERT_EQ(x.r.outcome, Outcome::Assembled);
    // CodeSize counts the bytes placed and does not wrap, so it can exceed the size of memory.
    EXPECT_EQ(x.m.CodeSize, 4101);
    EXPECT_EQ(x.m.CodeMemory[4], 0xF3) << "byte 4100 wrapped to address 4";
    // 4100 is 1004H; the fourth digit takes the column that separates a three-digit address from
    // its bytes.
    EXPECT_EQ(x.a.Listing[4100], " 1004F3          MLT");
}

// The machine and assembler are deliberately shared by both compiles: symbols and listing must be
// replaced, while registers other than R0 survive.
TEST(Compile, RecompileStartsFromScratch) {
    machine::Machine m;
    Assembler a;
    m.Regs[0] = 77;
    m.Regs[3] = 5;
    ASSERT_EQ(Compile(m, a, {"L1: INX A"}, "/x/t.s", false).outcome, Outcome::Assembled);
    EXPECT_EQ(m.Regs[0], 0);
    EXPECT_EQ(m.Regs[3], 5) << "only R0 is set";
    const auto r = Compile(m, a, {"L1: DEX A", " LDX A,L1"}, "/x/t.s", false);
    ASSERT_EQ(r.outcome, Outcome::Assembled) << "L1 is no double definition across compiles";
    EXPECT_EQ(a.Listing.size(), 2u);
}

// The listing made as the listing file's text, whole or handed out in pieces, is the
// listing made line by line joined with CR LF, on a source long enough for many pieces
// with every kind of line, lower case, included lines and four-digit addresses.
TEST(Compile, ListingAsTextIsTheJoinedListing) {
    const std::string main = kFixtures + "/worked/demo.s";
    std::string text = machine::ReadWholeFile(main);
    // Each round refers to its `s` name one line before the EQU that defines it, so pass 2 has to
    // fill in the value. A round places 3 + 5 + 1 = 9 bytes, so 6,000 rounds take the addresses
    // well past FFFH.
    for (int i = 0; i < 6000; ++i) {
        const std::string k = std::to_string(i);
        text += "l" + k + ": ldx a,s" + k + "+1-l" + k + " ; x\r\ns" + k + " equ 0" + k +
                "h\r\n db 1,2,3,b'01',-1\r\n\r\n inx p\r\n";
    }
    const std::vector<std::string> lines = SplitSourceLines(text);
    machine::Machine m;
    Assembler byLine;
    ASSERT_EQ(Compile(m, byLine, lines, main, false).outcome, Outcome::Assembled);
    const std::string joined = JoinLinesCrLf(byLine.Listing);
    // Without this length the check for at least three pieces below could fail for lack of text.
    ASSERT_GT(joined.size(), 3 * kListingPiece);

    Assembler whole;
    whole.ListingAsText = true;
    ASSERT_EQ(Compile(m, whole, SourceLines::OfText(text), main, false).outcome,
              Outcome::Assembled);
    EXPECT_TRUE(whole.ListingText == joined);
    EXPECT_EQ(whole.ListedLines(), byLine.Listing.size());
    EXPECT_EQ(whole.LineMap, byLine.LineMap);

    Assembler pieces;
    pieces.ListingAsText = true;
    std::string received;
    int count = 0;
    pieces.ListingOut = [&](std::string_view piece) {
        received += piece;
        ++count;
    };
    ASSERT_EQ(Compile(m, pieces, SourceLines::OfText(text), main, false).outcome,
              Outcome::Assembled);
    EXPECT_GE(count, 3);
    // What has not been handed out when Compile returns stays in ListingText, so a receiver must
    // append it after the last piece or lose the end of the listing.
    EXPECT_TRUE(received + pieces.ListingText == joined);
}

// Columns count from 1: writing at 5 changes the last two characters and drops the Z. Columns 0
// and 7 lie outside the six characters and change nothing.
TEST(OverlayText, NeverGrowsTheLine) {
    std::string line = "abcdef";
    OverlayText("XYZ", line, 5);
    EXPECT_EQ(line, "abcdXY");
    OverlayText("Q", line, 0);
    OverlayText("Q", line, 7);
    EXPECT_EQ(line, "abcdXY");
    OverlayText("12", line, 1);
    EXPECT_EQ(line, "12cdXY");
}

TEST(ScanWord, SkipsControlCharacters) {
    const std::string line = " INCLUDE \t defs.s;x  more";
    // Position 9 is the tab after the command. Each call moves `p` past the word it returns, so
    // repeated calls walk the line, and an empty word signals its end.
    size_t p = 9;
    EXPECT_EQ(ScanWord(line, p), "defs.s;x");
    EXPECT_EQ(ScanWord(line, p), "more");
    EXPECT_EQ(ScanWord(line, p), "");
}

TEST(SplitSourceLines, LineEndsAndNul) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitSourceLines(""), V{});
    EXPECT_EQ(SplitSourceLines("a"), V{"a"});
    EXPECT_EQ(SplitSourceLines("a\r\n"), V{"a"});
    EXPECT_EQ(SplitSourceLines("a\r\n\r\n"), (V{"a", ""}));
    EXPECT_EQ(SplitSourceLines("a\nb\rc\r\nd"), (V{"a", "b", "c", "d"}));
    // Only CR followed by LF is a single line end; LF followed by CR is two, with an empty line
    // between them.
    EXPECT_EQ(SplitSourceLines("a\n\rb"), (V{"a", "", "b"}));
    // CR-ended lines before and after an LF, and a text that starts with its line ends.
    EXPECT_EQ(SplitSourceLines("a\rb\r\rc\nd\re"), (V{"a", "b", "", "c", "d", "e"}));
    EXPECT_EQ(SplitSourceLines("\n\na"), (V{"", "", "a"}));
    // The explicit length of 7 carries the NUL into the string; the text then ends there, so `c`
    // and `d` are dropped.
    EXPECT_EQ(SplitSourceLines(std::string("a\nb\0c\nd", 7)), (V{"a", "b"}));
    EXPECT_EQ(JoinLinesCrLf({"x", ""}), "x\r\n\r\n");
}

} // namespace
