/*
 * Feeds the assembler very large, random or steeply multiplying input and checks that it ends with
 * a defined result. The first tests use megabyte lines and words, a million lines, junk bytes and
 * NULs. The later ones write INCLUDE files into a temporary folder and test the limits on placed
 * bytes, line map size and included lines and bytes, from both sides where a case just within the
 * limit is given.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "AsmHarness.h"
#include "TempFolder.h"

using asmtest::Assemble;
using Outcome = assembler::CompileResult::Outcome;

namespace {

TEST(Robustness, MegabyteLineOfDataBytes) {
    std::string line = " DB 1";
    while (line.size() < (1u << 20))
        line += ",2";
    const auto x = Assemble(line);
    ASSERT_EQ(x.r.outcome, Outcome::Assembled);
    // The first five characters give one byte and each further `,2` gives one more for two
    // characters: the line ends at 1,048,577 characters, so 1 + 1,048,572 / 2 = 524,287 bytes.
    EXPECT_EQ(x.m.CodeSize, 1 + static_cast<int32_t>((line.size() - 5) / 2));
    EXPECT_EQ(x.a.Listing.size(), 1u);
}

TEST(Robustness, MegabyteWords) {
    const std::string digits(1u << 20, '7');
    // A decimal or hex number that is too long is refused as an unknown symbol, but a binary one
    // keeps its low 16 bits: the leading 1 is shifted out and the final 1 remains, giving 0001H.
    EXPECT_EQ(Assemble(" LDX A," + digits).Bytes(), "Error: Unknown Symbol");
    EXPECT_EQ(Assemble(" LDX A,0" + std::string(1u << 20, 'F') + "H").Bytes(),
              "Error: Unknown Symbol");
    EXPECT_EQ(Assemble(" LDX A,1" + std::string(1u << 20, '0') + "1B").Bytes(), "01 00 01");
    EXPECT_EQ(Assemble(std::string(1u << 20, 'Q') + ": INX A").Bytes(), "81");
}

TEST(Robustness, MillionLines) {
    std::string source;
    source.reserve(8u << 20);
    for (int i = 0; i < 1'000'000; ++i)
        source += (i % 3 == 0) ? " INX A\n" : "; c\n";
    const auto x = Assemble(source);
    ASSERT_EQ(x.r.outcome, Outcome::Assembled);
    EXPECT_EQ(x.a.Listing.size(), 1'000'000u);
    // Multiples of 3 from 0 to 999,999 inclusive number 333,334, one more than a third rounded
    // down.
    EXPECT_EQ(x.m.CodeSize, 333'334);
}

TEST(Robustness, BinaryJunkGivesAResult) {
    // The fixed seed gives the same 200 inputs on each run, so a failure can be repeated. No
    // outcome is prescribed; only an error must come with a message and at least one report.
    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        std::string junk(static_cast<size_t>(random() % 4000), '\0');
        for (char& c : junk)
            c = static_cast<char>(random());
        const auto x = Assemble(junk);
        if (x.r.outcome == Outcome::AsmError) {
            EXPECT_FALSE(messages::Text(x.r.message).empty());
            EXPECT_GE(x.r.reportCount, 1);
        }
    }
}

TEST(Robustness, NulEndsTheTextButNotAWord) {
    // The editor's text ends at a NUL; a line handed over with a NUL inside treats it
    // as a separator.
    machine::Machine m;
    assembler::Assembler a;
    // The length 13 keeps the NUL and the text after it in the first line. The size of 2 is one
    // INX and one MLT, so the DEX after the NUL places nothing.
    const auto r =
        assembler::Compile(m, a, {std::string(" INX A\0 DEX A", 13), " MLT"}, "/x/t.s", false);
    EXPECT_EQ(r.outcome, Outcome::Assembled);
    EXPECT_EQ(m.CodeSize, 2);
    EXPECT_EQ(asmtest::Assemble(std::string(" INX A\n\0 DEX A\n", 15)).Bytes(), "81");
}

} // namespace

namespace {

using testsupport::TempFolder;

// The DB line of count zero values.
std::string ZeroBytes(size_t count) {
    std::string line = " DB 0";
    line.reserve(4 + 2 * count);
    for (size_t i = 1; i < count; ++i)
        line += ",0";
    return line + "\n";
}

// Before: an assembly that placed 2^31 bytes aborted, and every byte placed took an
// entry of the line map (2 GB for 1,000 INCLUDEs of a megabyte of DB lines).
TEST(Robustness, PlacedBytesAreBounded) {
    TempFolder dir;
    dir.Write("data.s", ZeroBytes(65536));
    std::string main = " ORG\n";
    for (int i = 0; i < 70; ++i)
        main += " INCLUDE data.s\n";
    const auto x = Assemble(main, dir / "main.s");
    ASSERT_EQ(x.r.outcome, Outcome::AsmError);
    EXPECT_EQ(messages::Text(x.r.message), "Program Too Large");
    // 1 + 64 x 65,536 bytes is the first count past 4 MiB.
    EXPECT_EQ(x.r.errorLine, 64);
    EXPECT_EQ(x.r.failFile, dir / "data.s");
    // Exactly the bound still assembles.
    EXPECT_EQ(Assemble(ZeroBytes(static_cast<size_t>(assembler::kMaxCodeSize))).r.outcome,
              Outcome::Assembled);
}

TEST(Robustness, LineMapStopsAtTheAddressesR0CanHold) {
    const auto big = Assemble(ZeroBytes(100'000));
    ASSERT_EQ(big.r.outcome, Outcome::Assembled);
    // The program itself may be larger than the map: 100,000 bytes assemble, but the map is cut at
    // its limit.
    EXPECT_EQ(big.a.LineMap.size(), assembler::kMaxLineMapSize);
    const auto small = Assemble(ZeroBytes(5000));
    ASSERT_EQ(small.a.LineMap.size(), 5001u);
    EXPECT_EQ(small.a.LineMap[5000], 1) << "the sentinel";
}

// Before: INCLUDE work had no bound, so files that include the next one twice took
// time doubling with every level (18 levels: 20 s; 31: days).
TEST(Robustness, IncludeWorkIsBounded) {
    // Each case writes its own files and returns the main text, so `make` must run before the
    // assembly, as it does when called in the argument list.
    struct Case {
        const char* what;
        std::function<std::string(const TempFolder&)> make; // writes the files, gives main
    };
    const Case cases[] = {
        {"two INCLUDEs of the next file, 30 levels deep",
         [](const TempFolder& dir) {
             // Each file includes the next twice, so b30.s would be read 2^30 times from only 31
             // small files. Limiting the depth or the size of a single file would not stop this.
             for (int k = 0; k < 30; ++k) {
                 const std::string next = " INCLUDE b" + std::to_string(k + 1) + ".s\n";
                 dir.Write("b" + std::to_string(k) + ".s", next + next);
             }
             dir.Write("b30.s", " INX A\n");
             return std::string(" INCLUDE b0.s\n");
         }},
        {"more included lines than a pass reads",
         [](const TempFolder& dir) {
             std::string lines;
             // Seven times 300,000 is 2.1 million lines. They are bare comments and place no
             // bytes, so the limit on program size cannot be what stops them.
             for (int i = 0; i < 300'000; ++i)
                 lines += ";\n";
             dir.Write("lines.s", lines);
             std::string main;
             for (int i = 0; i < 7; ++i)
                 main += " INCLUDE lines.s\n";
             return main;
         }},
        {"more included bytes than a pass reads",
         [](const TempFolder& dir) {
             // Here the lines are few and the bytes many: seven comment lines of 10 MiB each,
             // about 70 MiB, which a limit on lines alone would let through.
             dir.Write("big.s", ";" + std::string(10u << 20, 'x') + "\n");
             std::string main;
             for (int i = 0; i < 7; ++i)
                 main += " INCLUDE big.s\n";
             return main;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps files of one case from being found by the next.
        TempFolder dir;
        const auto x = Assemble(c.make(dir), dir / "main.s");
        EXPECT_EQ(x.r.outcome, Outcome::AsmError);
        EXPECT_EQ(messages::Text(x.r.message), "Include Too Large");
    }
}

TEST(Robustness, IncludeWorkWithinTheBoundsAssembles) {
    TempFolder dir;
    std::string lines;
    for (int i = 0; i < 100'000; ++i)
        lines += " INX A\n";
    dir.Write("lines.s", lines);
    std::string main;
    // 19 x 100,000 gives 1.9 million included lines, a little below the 2.1 million refused above.
    // At one byte a line the program also stays under 4 MiB, so neither limit may trigger here.
    for (int i = 0; i < 19; ++i)
        main += " INCLUDE lines.s\n";
    const auto x = Assemble(main, dir / "main.s");
    ASSERT_EQ(x.r.outcome, Outcome::Assembled) << messages::Text(x.r.message);
    EXPECT_EQ(x.m.CodeSize, 1'900'000);
}

} // namespace
