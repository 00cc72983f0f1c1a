#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AsmHarness.h"
#include "TempFolder.h"
#include "machine/FileIo.h"
#include "machine/IntelHex.h"

namespace fs = std::filesystem;

namespace {

struct WarningCase {
    std::string source;   // lines separated by "\n"
    std::string expected; // "LINE: MESSAGE" per warning (1-based), separated by "\n"
};

// Assembles the source and gives its warnings as "LINE: MESSAGE" lines.
std::string WarningsOf(const std::string& source, const std::string& file = "/nonexistent/t.s") {
    asmtest::Assembled x = asmtest::Assemble(source, file);
    EXPECT_NE(x.r.outcome, assembler::CompileResult::Outcome::AsmError)
        << source << ": " << messages::Text(x.r.message);
    std::string out;
    for (const assembler::Warning& w : x.r.warnings) {
        if (!out.empty()) out += '\n';
        out += std::to_string(w.line + 1) + ": " + w.message;
    }
    return out;
}

void RunTable(const std::vector<WarningCase>& cases) {
    for (const WarningCase& c : cases)
        EXPECT_EQ(WarningsOf(c.source), c.expected) << c.source;
}

TEST(Warnings, RegisterAndPortOperands) {
    RunTable({
        {" ORG\nLOOP: DEX R3\n BNX LOOP", "3: register operand LOOP is a label (value 1)"},
        {" ORG\n RDX LOOP\nLOOP: MLT", "2: port operand LOOP is a label (value 2)"},
        {" ORG\n ADX 21", "2: register operand 21 is outside 0-15 (value 21, taken as R5)"},
        {" ORG\n WRX -1", "2: port operand -1 is outside 0-15 (value -1, taken as PF)"},
        {" ORG\n LDX 21,5", "2: register operand 21 is outside 0-15 (value 21, its low 8 bits make "
                            "the first byte 15H)"},
        {" ORG\nBIG EQU 300\n INX big",
         "3: register operand BIG is outside 0-15 (value 300, taken as RC)"},
        // Register and port names, small numbers and small EQU values are what is meant.
        {" ORG\nCOUNT EQU 5\n ADX COUNT\n BNX R7\n RDX P0\n WRX PF\n CLX P\n ADX A\n INX 15\n DEX "
         "0",
         ""},
        {" ORG\nX EQU A\n STX X\n RDX R3", ""},
        // A hex EQU further down still held 0 when the INX was assembled: no guess.
        {" ORG\n INX BIG\nBIG EQU 12CH", ""},
        // A decimal EQU has its value from the first pass on.
        {" ORG\n INX BIG\nBIG EQU 300",
         "2: register operand BIG is outside 0-15 (value 300, taken as RC)"},
        // A hex EQU above the statement has its final value there.
        {" ORG\nBIG EQU 12CH\n INX BIG",
         "3: register operand BIG is outside 0-15 (value 300, taken as RC)"},
        // Statement words and names in any case; the message shows the word upper-cased.
        {" org\nloop: dex r3\n bnx Loop", "3: register operand LOOP is a label (value 1)"},
        {" ORG\nLOOP: INX -LOOP", "2: register operand -LOOP is a label (value -1)"},
        {" ORG\n WRX h'1f'", "2: port operand H'1F' is outside 0-15 (value 31, taken as PF)"},
        {" ORG\n ADX 21;R1", "2: register operand 21 is outside 0-15 (value 21, taken as R5)"},
        {" ORG\n ADX 3 ; ADX 21", ""},
        // A label further down that a shorter DB list moved in the second pass held
        // another address when the operand was read: no guess. One on the DB itself did not move.
        {" ORG\n DB 1,X\n INX L\nL: MLT", ""},
        {" ORG\n INX L\nL: DB 1,X\n MLT", "2: register operand L is a label (value 2)"},
    });
}

TEST(Warnings, ValuesCutToFit) {
    RunTable({
        {" ORG\n LDX A,65536", "2: LDX value 65536 is cut to 16 bits (stored as 0)"},
        {" ORG\n LDX A,-32769", "2: LDX value -32769 is cut to 16 bits (stored as 32767)"},
        {" ORG\n LDX A,65535+1", "2: LDX value 65536 is cut to 16 bits (stored as 0)"},
        {" ORG\n LDX A,P0", "2: LDX value 131072 is cut to 16 bits (stored as 0)"},
        {" ORG\n DB 1,300,-129,2", "2: DB value 300 is cut to 8 bits (stored as 44)\n"
                                   "2: DB value -129 is cut to 8 bits (stored as 127)"},
        {" ORG\n LDX A,65535\n LDX A,-32768\n LDX A,70000-4465\n DB 255,-128,0\n LDX A,1 + 70000",
         ""},
        // The list ends at a value that does not evaluate; what follows is not placed.
        {" ORG\n DB 1,X,300", ""},
        {" ORG\n LDX A,V\nV EQU 10000H", ""},
        {" ORG\n db h'1ff',b'1'", "2: DB value 511 is cut to 8 bits (stored as 255)"},
        {" ORG\n LDX A,65535+L\nL: MLT", "2: LDX value 65539 is cut to 16 bits (stored as 3)"},
        {" ORG\n DB 1,X\n LDX A,65535+L\nL: MLT", ""},
        // Both warnings of one statement, the register first.
        {" ORG\n LDX 16,70000", "2: register operand 16 is outside 0-15 (value 16, its low 8 bits "
                                "make the first byte 10H)\n"
                                "2: LDX value 70000 is cut to 16 bits (stored as 4464)"},
    });
}

TEST(Warnings, StartAndEndOfMemory) {
    RunTable({
        {" LDX A,1\n MLT", "1: the first run starts at address 1 and never executes this statement "
                           "at address 0; begin "
                           "the program with ORG"},
        {"; comment\nX EQU 3\nSTART: DB 7",
         "3: the first run starts at address 1 and never executes "
         "this statement at address 0; begin the program with ORG"},
        {" ORG\n LDX A,1", ""},
        {"X EQU 3\n ORG\n MLT", ""},
        // An EQU without a name places a byte.
        {" EQU 3", "1: the first run starts at address 1 and never executes this statement at "
                   "address 0; begin the program with ORG"},
        // A statement's own warnings come before the one about where it lies.
        {" ADX 21\n MLT", "1: register operand 21 is outside 0-15 (value 21, taken as R5)\n"
                          "1: the first run starts at address 1 and never executes this "
                          "statement at address 0; begin the program with ORG"},
    });
    std::string big = " ORG\n";
    for (int i = 0; i < 1364; ++i)
        big += " LDX A,1\n"; // up to address 4092
    EXPECT_EQ(WarningsOf(big + " DB 1,2,3"), "");
    EXPECT_EQ(
        WarningsOf(big + " DB 1,2,3,4\n MLT"),
        "1366: bytes from address 4096 on lie beyond the 4096-byte memory and overwrite the start "
        "of the program");
}

// A statement typed from column 1 reads as a name and the rest of the line goes unread
// without an error; so does a short word after a label.
TEST(Warnings, LinesThatPlaceNothing) {
    const std::string column1 =
        " is in column 1, where a name goes: the line places no byte (indent the statement)";
    RunTable({
        {" ORG\nINX R1\n MLT", "2: INX" + column1},
        {" ORG\ninx r1\n MLT", "2: INX" + column1},
        {" ORG\nMLT\n INX A", "2: MLT" + column1},
        {" ORG\nDB 5\n MLT", "2: DB" + column1},
        {" ORG\nInclude x\n MLT", "2: INCLUDE" + column1},
        // A statement word by its first two letters, as an indented one would read.
        {" ORG\nIN R1\n MLT", "2: IN" + column1},
        // ORG from column 1 leaves the first statement at address 0.
        {"ORG\n INX A", "1: ORG" + column1 +
                            "\n2: the first run starts at address 1 and never executes this "
                            "statement at address 0; begin the program with ORG"},
        {" ORG\nSTART: R1\n MLT", "2: text R1 after the label START is ignored"},
        {" ORG\nstart x\n MLT", "2: text X after the name START is ignored"},
        {" ORG\nLOOP: b;no blank before the comment\n MLT",
         "2: text B after the label LOOP is ignored"},
        {" ORG\nINX: 5\n MLT", "2: text 5 after the label INX is ignored"},
        // A label alone, a name followed by a statement, and a lone word without a name.
        {" ORG\nMLT:\nEND: ; the end\nX\nINX EQU 3\n ADX INX\n AB", ""},
    });
}

// The lines of included files are counted file by file: after a nested INCLUDE, an
// empty file and one that is not there, each warning still names its own file and line.
TEST(Warnings, LinesThatPlaceNothingInIncludedFiles) {
    const testsupport::TempFolder dir;
    fs::create_directories(dir.Path() / "lib");
    dir.Write("outer.s", "INX R1\r\n INCLUDE lib/inner.s\r\n INCLUDE empty.s\r\nDEX R2\r\n");
    dir.Write("lib/inner.s", "\r\nSTART X\r\n");
    dir.Write("empty.s", "");
    const std::string source = " ORG\n INCLUDE nothere.s\nORG\n include outer.s\nNEXT: R3\n"
                               " INCLUDE lib/inner.s\nMLT";
    asmtest::Assembled x = asmtest::Assemble(source, dir / "main.s");
    ASSERT_EQ(x.r.outcome, assembler::CompileResult::Outcome::Assembled)
        << messages::Text(x.r.message);
    std::string out;
    for (const assembler::Warning& w : x.r.warnings)
        out += fs::path(w.file).filename().string() + ":" + std::to_string(w.line + 1) + " (" +
               std::to_string(w.topLine + 1) + "): " + w.message.substr(0, 20) + "\n";
    EXPECT_EQ(out, "main.s:2 (2): INCLUDE file nothere\n"
                   "main.s:3 (3): ORG is in column 1, \n"
                   "outer.s:1 (4): INX is in column 1, \n"
                   "inner.s:2 (4): text X after the nam\n"
                   "outer.s:4 (4): DEX is in column 1, \n"
                   "main.s:5 (5): text R3 after the la\n"
                   "inner.s:2 (6): text X after the nam\n"
                   "main.s:7 (7): MLT is in column 1, \n");
    EXPECT_EQ(x.r.warnings[3].file, dir / "lib/inner.s");
}

TEST(Warnings, IncludedFileNamesItsLine) {
    const testsupport::TempFolder dir;
    dir.Write("defs.s", "; table\r\nLOOP: INX A\r\n BNX LOOP\r\n");
    const std::string main = dir / "main.s";
    const std::string source = " ORG\n ADX 1\n INCLUDE defs.s\n DB 256";
    asmtest::Assembled x = asmtest::Assemble(source, main);
    const assembler::WarningList& w = x.r.warnings;
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].file, dir / "defs.s");
    EXPECT_EQ(w[0].line, 2);
    EXPECT_EQ(w[0].topLine, 2);
    EXPECT_EQ(w[0].message, "register operand LOOP is a label (value 2)");
    EXPECT_EQ(w[1].file, main);
    EXPECT_EQ(w[1].line, 3);
    EXPECT_EQ(w[1].topLine, 3);
}

// An INCLUDE within an included file, one that names no file and a lower-case one: each
// warning names its own file and line, and the main source's line that leads to it. The
// INCLUDE of a file that is not there was skipped without a word.
TEST(Warnings, NestedAndMissingIncludes) {
    const testsupport::TempFolder dir;
    fs::create_directories(dir.Path() / "lib");
    dir.Write("outer.s", " ADX 16\r\n INCLUDE lib/inner.s\r\n");
    dir.Write("lib/inner.s", "\r\n WRX 17\r\n");
    const std::string main = dir / "main.s";
    const std::string source = " ORG\n INCLUDE nothere.s\n include outer.s\n DB -200";
    asmtest::Assembled x = asmtest::Assemble(source, main);
    ASSERT_EQ(x.r.outcome, assembler::CompileResult::Outcome::Assembled)
        << messages::Text(x.r.message);
    std::string out;
    for (const assembler::Warning& w : x.r.warnings)
        out += fs::path(w.file).filename().string() + ":" + std::to_string(w.line + 1) + " (" +
               std::to_string(w.topLine + 1) + "): " + w.message + "\n";
    EXPECT_EQ(out, "main.s:2 (2): INCLUDE file nothere.s not found: nothing included\n"
                   "outer.s:1 (3): register operand 16 is outside 0-15 (value 16, taken as R0)\n"
                   "inner.s:2 (3): port operand 17 is outside 0-15 (value 17, taken as P1)\n"
                   "main.s:4 (4): DB value -200 is cut to 8 bits (stored as 56)\n");
}

// Looking for warnings leaves the image, the listing, the HEX text and the tables as a
// Compile without them makes them.
TEST(Warnings, ChangeNothing) {
    const std::string source = "LOOP: LDX A,70000\n DB 300\n BNX LOOP\n ADX 99\nINX R1\nEND: X";
    asmtest::Assembled x = asmtest::Assemble(source);
    asmtest::Assembled y;
    y.a.CollectWarnings = false;
    y.r = assembler::Compile(y.m, y.a, assembler::SplitSourceLines(source), "/nonexistent/t.s",
                             false);
    EXPECT_EQ(x.r.warnings.size(), 7u);
    EXPECT_TRUE(y.r.warnings.empty());
    EXPECT_EQ(x.r.outcome, y.r.outcome);
    EXPECT_EQ(x.m.CodeMemory, y.m.CodeMemory);
    EXPECT_EQ(x.m.CodeSize, y.m.CodeSize);
    EXPECT_EQ(x.a.Listing, y.a.Listing);
    EXPECT_EQ(x.a.LineMap, y.a.LineMap);
    EXPECT_EQ(machine::HexImageText(x.m), machine::HexImageText(y.m));
    EXPECT_EQ(x.a.SymbolTable.Count(), y.a.SymbolTable.Count());
}

// The compact list hands out each warning as a message of its id and arguments, which
// reads as the list's own text in every language and keeps its place; a word longer
// than 255 bytes survives the packing whole.
TEST(Warnings, AsMessagesWithTheirPlaces) {
    const std::string longName = std::string(300, 'l');
    const std::string source = " LDX A,70000\n" + longName + ": DB 300\n LDX " + longName +
                               ",1\n INX 20\n WRX 21\nINX A\nNN X\nL2: X";
    asmtest::Assembled x = asmtest::Assemble(source);
    const assembler::WarningList& w = x.r.warnings;
    ASSERT_EQ(w.size(), 9u) << WarningsOf(source);
    for (size_t i = 0; i < w.size(); ++i) {
        const messages::Message m = w.MessageOf(i);
        EXPECT_EQ(messages::Text(m), w.Message(i));
        std::string german;
        w.AppendMessage(i, german, messages::Language::German);
        EXPECT_EQ(german, messages::Text(m, messages::Language::German));
        EXPECT_NE(german, w.Message(i));
        EXPECT_EQ(m.file, "/nonexistent/t.s");
        EXPECT_EQ(m.line, w.Line(i));
        EXPECT_EQ(m.id, w.Id(i));
    }
    const std::string upper = std::string(300, 'L');
    EXPECT_EQ(w.Message(3), "register operand " + upper + " is a label (value 3)");
}

} // namespace
