#include <gtest/gtest.h>

#include <random>
#include <string>

#include "AsmHarness.h"

using asmtest::Assemble;
using Outcome = assembler::CompileResult::Outcome;

namespace {

TEST(Robustness, MegabyteLineOfDataBytes) {
    std::string line = " DB 1";
    while (line.size() < (1u << 20)) line += ",2";
    const auto x = Assemble(line);
    ASSERT_EQ(x.r.outcome, Outcome::Assembled);
    EXPECT_EQ(x.m.CodeSize, 1 + static_cast<int32_t>((line.size() - 5) / 2));
    EXPECT_EQ(x.a.Listing.size(), 1u);
}

TEST(Robustness, MegabyteWords) {
    const std::string digits(1u << 20, '7');
    EXPECT_EQ(Assemble(" LDX A," + digits).Bytes(), "Error: Unknown Symbol");
    EXPECT_EQ(Assemble(" LDX A,0" + std::string(1u << 20, 'F') + "H").Bytes(), "Error: Unknown Symbol");
    EXPECT_EQ(Assemble(" LDX A,1" + std::string(1u << 20, '0') + "1B").Bytes(), "01 00 01");
    EXPECT_EQ(Assemble(std::string(1u << 20, 'Q') + ": INX A").Bytes(), "81");
}

TEST(Robustness, MillionLines) {
    std::string source;
    source.reserve(8u << 20);
    for (int i = 0; i < 1'000'000; ++i) source += (i % 3 == 0) ? " INX A\n" : "; c\n";
    const auto x = Assemble(source);
    ASSERT_EQ(x.r.outcome, Outcome::Assembled);
    EXPECT_EQ(x.a.Listing.size(), 1'000'000u);
    EXPECT_EQ(x.m.CodeSize, 333'334);
}

TEST(Robustness, BinaryJunkGivesAResult) {
    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        std::string junk(static_cast<size_t>(random() % 4000), '\0');
        for (char& c : junk) c = static_cast<char>(random());
        const auto x = Assemble(junk);
        if (x.r.outcome == Outcome::AsmError) {
            EXPECT_FALSE(x.r.message.empty());
            EXPECT_GE(x.r.reportCount, 1);
        }
    }
}

TEST(Robustness, NulEndsTheTextButNotAWord) {
    // The editor's text ends at a NUL; a line handed over with a NUL inside treats it
    // as a separator.
    machine::Machine m;
    assembler::Assembler a;
    const auto r = assembler::Compile(m, a, {std::string(" INX A\0 DEX A", 13), " MLT"}, "/x/t.s", false);
    EXPECT_EQ(r.outcome, Outcome::Assembled);
    EXPECT_EQ(m.CodeSize, 2);
    EXPECT_EQ(asmtest::Assemble(std::string(" INX A\n\0 DEX A\n", 15)).Bytes(), "81");
}

} // namespace
