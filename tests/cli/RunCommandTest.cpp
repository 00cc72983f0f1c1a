// brimsel-cli run, driven as a script would drive it, on the fixture programs.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "RunCli.h"
#include "TempFolder.h"
#include "machine/FileIo.h"

namespace {

namespace fs = std::filesystem;

using simtest::Fixture;
using simtest::Outcome;
using simtest::RunCli;

// The state lines from the registers and ports given (all others 0), then the line
// that tells why the run stopped.
std::string State(std::vector<std::pair<std::string, unsigned>> set, int halt,
                  const std::string& stopped) {
    std::string text;
    // The output has two lines, R0 to RF and then P0 to PF, so this order of kinds is part of the
    // expected text.
    for (char kind : {'R', 'P'}) {
        for (int i = 0; i < 16; ++i) {
            std::string name = {kind, "0123456789ABCDEF"[i]};
            unsigned v = 0;
            // Names are compared exactly, so a pair must use upper case and one hex digit: RA
            // matches, ra or R10 would silently leave 0 in the line. If a name is given twice, the
            // later value counts.
            for (const auto& [n, value] : set)
                if (n == name) v = value;
            text += (i ? " " : "") + name + "=" + std::to_string(v);
        }
        text += "\n";
    }
    return text + "halt=" + std::to_string(halt) + "\nstopped: " + stopped + "\n";
}

TEST(RunCommand, PrintsFinalStateOfFixturePrograms) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string expected;
    };
    // R0 + 1 is the address of the next instruction, and a halt leaves R0 just below itself: 11
    // for the halt at 00C, 1 for the one at 002. R0=65535 therefore starts at address 0. In the
    // endless program, 1000 steps are two LDX, 332 passes of three instructions, then INX and ADX,
    // so R2 is 333 and R1 is 333 * 334 / 2 = 55611.
    const Case cases[] = {
        {"sum ends on the erased byte behind it",
         {Fixture("sum.s")},
         State({{"R0", 11}, {"R1", 55}, {"R7", 65534}, {"P3", 55}}, 1, "halt at 00C DB 0FFH")},
        {"endless loop stopped by the step limit",
         {Fixture("endless.s"), "--steps", "1000"},
         State({{"R0", 8}, {"R1", 55611}, {"R2", 333}, {"R5", 1}, {"R7", 65534}}, 0,
               "step limit after LOOP+1 ADX R2")},
        {"erased byte at R0 + 1 rewinds and executes nothing",
         {Fixture("rewind.s")},
         State({{"R0", 65535}}, 0, "erased byte at 001: R0 set to 65535, nothing executed")},
        {"after the rewind address 0 runs",
         {Fixture("rewind.s"), "--set", "R0=65535"},
         State({{"R0", 0}, {"R2", 1}}, 1, "halt at 001 DB 0FFH")},
        {"a halt byte F0 halts",
         {Fixture("stop.s")},
         State({{"R0", 1}, {"R2", 1}}, 1, "halt at 002 DB 0F0H")},
        {"a halt on the last allowed step is a halt",
         {Fixture("stop.s"), "--steps", "2"},
         State({{"R0", 1}, {"R2", 1}}, 1, "halt at 002 DB 0F0H")},
        {"R0 set moves the start: WRX P3 then halt",
         {Fixture("sum.s"), "--set", "R0=10", "--set", "r1=1234"},
         State({{"R0", 11}, {"R1", 1234}, {"P3", 1234}}, 1, "halt at 00C DB 0FFH")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = RunCli(c.args);
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(o.out, c.expected);
        EXPECT_EQ(o.err, "");
    }
}

// Values are kept modulo 65536: 70000 becomes 4464, -1 becomes 65535 and 65536 becomes 0. Leading
// spaces and a $ for hex are accepted, and register names may be in lower case.
TEST(RunCommand, SetReadsValuesAsGridCells) {
    // rewind.s executes nothing, so the values come back as they were read.
    const Outcome o = RunCli({Fixture("rewind.s"),
                              "--set",
                              "RA=70000",
                              "--set",
                              "rb=-1",
                              "--set",
                              "p0=$ff",
                              "--set",
                              "PF=   7",
                              "--set",
                              "P1=7 ",
                              "--set",
                              "R2=0x10",
                              "--set",
                              "R3=",
                              "--set",
                              "R4=5",
                              "--set",
                              "R4=-",
                              "--set",
                              "R5=65536"});
    EXPECT_EQ(o.code, 0) << o.err;
    // P1, R2, R3, R4 and R5 are not listed because they must end as 0. R4 is first set to 5, so
    // its 0 also shows that a later --set replaces an earlier one. R0 comes from the rewind, not
    // from an option.
    EXPECT_EQ(o.out, State({{"R0", 65535}, {"RA", 4464}, {"RB", 65535}, {"P0", 255}, {"PF", 7}}, 0,
                           "erased byte at 001: R0 set to 65535, nothing executed"));
}

TEST(RunCommand, DefaultLimitIsOneHundredMillionInstructions) {
    // Two LDX, then 33333332 passes of INX, ADX, BNX and one more INX, ADX: R2 counts
    // 33333333 passes (41045 modulo 65536) and A the sum of 1 to 33333333.
    const Outcome o = RunCli({Fixture("endless.s")});
    EXPECT_EQ(o.code, 0) << o.err;
    // The count is 2 + 33333332 * 3 + 2 = 100000000. That ends on the same ADX as the run of 1000
    // steps, so R0 and the stop line are the same there.
    EXPECT_EQ(o.out, State({{"R0", 8}, {"R1", 32327}, {"R2", 41045}, {"R5", 1}, {"R7", 65534}}, 0,
                           "step limit after LOOP+1 ADX R2"));
}

TEST(RunCommand, BackGivesTheStateOfTheShorterRun) {
    // Random programs of every operation, halts rare, run N instructions and stepped
    // back K, against the run of N - K; also where a halt or the erased byte behind the
    // program ends the run before N.
    const testsupport::TempFolder dir;
    // The fixed seed makes each test run use the same programs. Adding, removing or reordering a
    // draw changes every program and step count after it.
    std::mt19937 rng(2024);
    for (int program = 0; program < 24; ++program) {
        std::string text = "        ORG\n        DB ";
        const int length = 8 + static_cast<int>(rng() % 40);
        for (int i = 0; i < length; ++i) {
            // About one byte in 16 gets the high digit F. Half of those are then forced to F3,
            // which is MLT and no halt, so that most programs run on for a while and
            // multiplication still comes up.
            const unsigned op = rng() % 16 == 0 ? 15 : rng() % 15;
            const unsigned byte = op << 4 | (op == 15 && rng() % 2 ? 3 : rng() % 16);
            text += (i ? ",$" : "$") + std::string{"0123456789ABCDEF"[byte >> 4]} +
                    "0123456789ABCDEF"[byte & 15];
        }
        const std::string source = dir.Write("p" + std::to_string(program) + ".s", text + "\n");
        const std::vector<std::string> sets = {"--set", "R5=" + std::to_string(rng() % 65536),
                                               "--set", "R9=" + std::to_string(rng() % 8)};
        // Two short runs of at most 400 steps, then one that may take up to 3000000, so that
        // stepping back is also tried a long way into a run.
        for (int run = 0; run < 3; ++run) {
            const uint64_t n = 1 + rng() % (run == 2 ? 3'000'000 : 400);
            // K stays below N, so the straight run gets at least one step; --steps 0 is refused.
            const uint64_t k = rng() % n;
            // The trace carries the program text, N and K, so a failure can be repeated by hand.
            SCOPED_TRACE(text + "\nN " + std::to_string(n) + " K " + std::to_string(k));
            std::vector<std::string> back = {source, "--steps", std::to_string(n), "--back",
                                             std::to_string(k)};
            std::vector<std::string> straight = {source, "--steps", std::to_string(n - k)};
            // Both runs need the same starting registers, or their final states could differ for
            // reasons that have nothing to do with --back.
            back.insert(back.end(), sets.begin(), sets.end());
            straight.insert(straight.end(), sets.begin(), sets.end());
            const Outcome b = RunCli(back);
            const Outcome s = RunCli(straight);
            EXPECT_EQ(b.code, 0) << b.err;
            // K counts back from N, not from the place where the run ended. With a halt at step
            // 10, N 100 and K 20, the halted state must still be printed, as the run of 80 steps
            // prints it. The stop line is compared along with the registers.
            EXPECT_EQ(b.out, s.out);
        }
    }
    // Back all the way: the state before the first instruction.
    EXPECT_EQ(RunCli({Fixture("sum.s"), "--steps", "20", "--back", "20"}).out,
              State({}, 0, "step limit, nothing executed"));
}

TEST(RunCommand, WritesNoFiles) {
    const testsupport::TempFolder dir;
    // The program runs on a copy in a folder of its own, so that any file written beside the
    // source shows up in the listing below.
    fs::copy_file(Fixture("sum.s"), dir / "sum.s");
    const Outcome o = RunCli({dir / "sum.s"});
    EXPECT_EQ(o.code, 0) << o.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"sum.s"});
}

TEST(RunCommand, TraceShowsEachInstructionAndWhatItChanged) {
    const Outcome o = RunCli({Fixture("trace.s"), "--trace"});
    EXPECT_EQ(o.code, 0) << o.err;
    // MLT leaves the high half of the product in R1 and the low half in R4: 300 * 1000 = 300000 =
    // 4 * 65536 + 37856, which is $0004 and $93E0. The ordinary advance of R0 is not listed, only
    // its change by LDX or by a halt. RDX P3 shows no change, since R1 already holds the 4 it
    // reads.
    EXPECT_EQ(
        o.out,
        "001  03 01 2C  LDX R3,012CH   R3=$012C\n"
        "004  04 03 E8  LDX R4,03E8H   R4=$03E8\n"
        "007  F3        MLT            R1=$0004 R4=$93E0\n"
        "008  E3        WRX P3         P3=$0004\n"
        "009  00 00 0C  LDX R0,000CH   R0=$000C\n"
        "00D  D3        SKIP: RDX P3\n"
        "00E  A2        NGX R2         R2=$FFFF\n"
        "00F  F2        DB 0F2H        R0=$000E halt\n" +
            State({{"R0", 14}, {"R1", 4}, {"R2", 65535}, {"R3", 300}, {"R4", 37856}, {"P3", 4}}, 1,
                  "halt at SKIP+2 DB 0F2H"));
    // R0 past the memory: the address is R0 + 1 in four digits, the bytes those it wraps to.
    const Outcome high =
        RunCli({Fixture("trace.s"), "--trace", "--set", "R0=4096", "--steps", "1"});
    // Only the first line is compared. R0 + 1 is 4097, or 1001 in hex, and 4097 modulo 4096 is 1,
    // so the bytes are those of address 001.
    EXPECT_EQ(high.out.substr(0, high.out.find('\n') + 1),
              "1001 03 01 2C  LDX R3,012CH   R3=$012C\n");
}

// The trace changes nothing of the run: the same end for the rewind, a halt on the
// last allowed step, the step limit and a start moved by --set; one line per
// instruction, none for a rewind.
TEST(RunCommand, TraceEndsInTheSameStateAsTheRun) {
    struct Case {
        std::vector<std::string> args;
        size_t lines;
    };
    // A halt has a trace line of its own and counts as a step: stop.s gives one for the
    // instruction at 001 and one for the halt at 002.
    const Case cases[] = {
        {{Fixture("sum.s")}, 35},
        {{Fixture("endless.s"), "--steps", "1000"}, 1000},
        {{Fixture("rewind.s")}, 0},
        {{Fixture("rewind.s"), "--set", "R0=65535"}, 2},
        {{Fixture("stop.s"), "--steps", "2"}, 2},
        {{Fixture("sum.s"), "--set", "R0=10", "--set", "R1=1234"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const Outcome plain = RunCli(c.args);
        std::vector<std::string> traced = c.args;
        traced.push_back("--trace");
        const Outcome o = RunCli(traced);
        EXPECT_EQ(o.code, 0) << o.err;
        size_t cut = 0;
        // Moves cut to just behind the last trace line. With no lines expected it stays 0, and the
        // whole output must equal the plain run.
        for (size_t i = 0; i < c.lines; ++i)
            cut = o.out.find('\n', cut) + 1;
        EXPECT_EQ(o.out.substr(cut), plain.out);
        // Makes sure that the state begins exactly here; the comparison above would also pass if
        // both sides were empty.
        EXPECT_EQ(o.out.substr(cut, 3), "R0=");
    }
}

TEST(RunCommand, FailuresPrintNothingOnStandardOutput) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int code;
        std::string errStart;
    };
    // This source does not assemble, which alone would give exit code 1. The option cases that use
    // it expect 2, so they also show that the arguments are judged before the source is assembled.
    const std::string err = Fixture("error.s");
    // Exit code 1 stands for a source that was read but cannot be run, 2 for bad arguments or a
    // source that cannot be read. The limits are tried one past the edge: 6 back from 5 steps, and
    // 100000001 back from the default 100000000.
    const Case cases[] = {
        {"assembly error as in asm",
         {err},
         1,
         "brimsel-cli: " + err + ":3: Error: Unknown Command\n"},
        {"no bytes to run", {Fixture("nocode.s")}, 1, "brimsel-cli: "},
        {"unreadable source", {Fixture("missing.s")}, 2, "brimsel-cli: cannot read source"},
        {"no source", {}, 2, "brimsel-cli: no SOURCE"},
        {"two sources", {err, err}, 2, "brimsel-cli: more than one SOURCE"},
        {"unknown option", {err, "--fast"}, 2, "brimsel-cli: unknown option --fast"},
        {"--steps without a value",
         {err, "--steps"},
         2,
         "brimsel-cli: option --steps needs a value"},
        {"--steps 0", {err, "--steps", "0"}, 2, "brimsel-cli: --steps"},
        {"--steps not a number", {err, "--steps", "1e6"}, 2, "brimsel-cli: --steps"},
        {"--steps negative", {err, "--steps", "-5"}, 2, "brimsel-cli: --steps"},
        {"--set without =", {err, "--set", "R1"}, 2, "brimsel-cli: --set"},
        {"--set of R10", {err, "--set", "R10=1"}, 2, "brimsel-cli: --set"},
        {"--set of an alias", {err, "--set", "A=1"}, 2, "brimsel-cli: --set"},
        {"--set of X1", {err, "--set", "X1=1"}, 2, "brimsel-cli: --set"},
        {"--set of RG", {err, "--set", "RG=1"}, 2, "brimsel-cli: --set"},
        {"--back without a value", {err, "--back"}, 2, "brimsel-cli: option --back needs a value"},
        {"--back negative", {err, "--back", "-1"}, 2, "brimsel-cli: --back"},
        {"--back not a number", {err, "--back", "x"}, 2, "brimsel-cli: --back"},
        {"--back beyond --steps", {err, "--steps", "5", "--back", "6"}, 2, "brimsel-cli: --back"},
        {"--back beyond the default steps", {err, "--back", "100000001"}, 2, "brimsel-cli: --back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = RunCli(c.args);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.out, "");
        // Only the beginning is compared, so the rest of a message may change freely. An output
        // shorter than errStart is compared whole and fails.
        EXPECT_EQ(o.err.substr(0, c.errStart.size()), c.errStart) << o.err;
    }
}

} // namespace
