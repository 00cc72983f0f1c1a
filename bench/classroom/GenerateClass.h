#pragma once
// A generated class: 500 submissions of one exercise and its test file of 10 cases of
// up to 100,000 instructions each. The exercise sums N (from P0) down to 1, writes
// every partial sum to P1 and the sum to P2, then halts. Most submissions are right;
// one in ten adds one too many, one in ten never ends (the limit ends it), and one in
// fifty does not assemble.

#include <cstdint>
#include <filesystem>
#include <string>

#include "machine/FileIo.h"

namespace bench {

inline constexpr int kSubmissions = 500;
// N of the cases: the loop takes 7 instructions a pass, so N = 14,000 runs 98,008.
inline constexpr int kCaseN[] = {14000, 13000, 12000, 11000, 10000, 9000, 8000, 6000, 3000, 100};
inline constexpr uint64_t kCaseSteps = 100'000;

inline std::string SubmissionSource(int i) {
    // Each submission keeps its sum in a register of its own, so that no two are alike.
    const std::string sum = {'R', "2389ABCDEF"[i % 10]};
    const bool tooMany = i % 10 == 7, endless = i % 10 == 8, broken = i % 50 == 9;
    std::string s = "; submission " + std::to_string(i) + "\n";
    s += "        ORG\n";
    s += "        RDX P0          ; N\n";
    s += std::string("        STX I           ; the counter\n");
    if (tooMany) s += "        INX I\n";
    s += "        CLX " + sum + "\n";
    s += "        LDX R7,LOOP-BACK\n";
    s += "LOOP:   CLX A\n";
    s += "        ADX " + sum + "\n";
    s += "        ADX I\n";
    s += "        STX " + sum + "\n";
    s += broken ? "        WRT P1\n" : "        WRX P1          ; the partial sum\n";
    s += endless ? "        INX R4\n" : "        DEX I\n";
    s += "BACK:   BNX R7\n";
    s += "        CLX A\n";
    s += "        ADX " + sum + "\n";
    s += "        WRX P2          ; the sum\n";
    s += "        DB 0F0H\n";
    return s;
}

inline std::string TestFileText() {
    std::string t;
    for (const int n : kCaseN) {
        const auto partial = [n](int terms) {
            uint32_t s = 0;
            for (int k = 0; k < terms; ++k)
                s += static_cast<uint32_t>(n - k);
            return s & 0xFFFFu;
        };
        t += "[[test]]\nname = \"sum " + std::to_string(n) + "\"\n";
        t += "steps = " + std::to_string(kCaseSteps) + "\n";
        t += "set = { P0 = " + std::to_string(n) + " }\n";
        t += "expect = { P2 = " + std::to_string(partial(n)) + " }\n";
        t += "writes = { P1 = [" + std::to_string(partial(1)) + ", " + std::to_string(partial(2)) +
             ", " + std::to_string(partial(3)) + "] }\n";
        t += "halt = true\n\n";
    }
    return t;
}

// Writes sNNN.s for each submission, tests.toml, and cases.txt with the N of each case
// (one a line, for scripts that run the command-line tool on each).
inline void WriteClass(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    char name[16];
    for (int i = 0; i < kSubmissions; ++i) {
        std::snprintf(name, sizeof name, "s%03d.s", i);
        machine::WriteWholeFile((folder / name).string(), SubmissionSource(i), false);
    }
    machine::WriteWholeFile((folder / "tests.toml").string(), TestFileText(), false);
    std::string cases;
    for (const int n : kCaseN)
        cases += std::to_string(n) + "\n";
    machine::WriteWholeFile((folder / "cases.txt").string(), cases, false);
}

} // namespace bench
