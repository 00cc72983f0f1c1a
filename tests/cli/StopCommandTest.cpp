// brimsel-cli run --break, --watch and --profile: where runs stop, why they say they
// stopped, and how often each instruction ran, against straight execution.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "RunCli.h"
#include "TempFolder.h"
#include "machine/FileIo.h"
#include "machine/HexText.h"
#include "machine/Machine.h"
#include "sim/Conditions.h"

namespace {

using simtest::Fixture;
using simtest::Outcome;
using simtest::RunCli;

// The last line of the output: why the run stopped.
std::string StopLine(const std::string& out) {
    const size_t end = out.size() - 1;
    return out.substr(out.rfind('\n', end - 1) + 1, end - out.rfind('\n', end - 1) - 1);
}

std::string Line(const std::string& out, int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i)
        start = out.find('\n', start) + 1;
    return out.substr(start, out.find('\n', start) - start);
}

TEST(StopCommand, BreakpointsAndWatchesSayWhereTheRunStopped) {
    // sum.s: CLX A (001), LDX I,10 (002), LDX R7 (005), LOOP: ADX I (008), DEX I (009),
    // BACK: BNX R7 (00A), WRX P3 (00B), then the erased byte at 00C.
    const std::string sum = Fixture("sum.s");
    struct Case {
        std::vector<std::string> args;
        const char* registers; // the first state line, from R0 on
        const char* stopped;
    };
    const Case cases[] = {
        {{sum, "--break", "LOOP"},
         "R0=8 R1=10 R2=0 R3=0 R4=0 R5=10",
         "stopped: breakpoint after LOOP ADX R5"},
        {{sum, "--break", "loop:R1 > 30"},
         "R0=8 R1=34 R2=0 R3=0 R4=0 R5=7",
         "stopped: breakpoint if R1 > 30 after LOOP ADX R5"},
        {{sum, "--break", "LOOP:R1 > 30 AND R5 < 5 OR P3 = 1"},
         "R0=8 R1=49 R2=0 R3=0 R4=0 R5=4",
         "stopped: breakpoint if R1 > 30 AND R5 < 5 OR P3 = 1 after LOOP ADX R5"},
        // By address: a number, $hex or the assembler's notation. A taken BNX tests the
        // entry before its target, so a breakpoint on BACK stops only after the last
        // pass; an LDX tests its own entry.
        {{sum, "--break", "$A"},
         "R0=10 R1=55 R2=0 R3=0 R4=0 R5=0",
         "stopped: breakpoint after BACK BNX R7"},
        {{sum, "--break", "2"},
         "R0=4 R1=0 R2=0 R3=0 R4=0 R5=10",
         "stopped: breakpoint after 002 LDX R5,000AH"},
        {{sum, "--break", "0BH"},
         "R0=11 R1=55 R2=0 R3=0 R4=0 R5=0",
         "stopped: breakpoint after BACK+1 WRX P3"},
        // A condition that never holds: the run ends as without it.
        {{sum, "--break", "LOOP:R1 = 1000"},
         "R0=11 R1=55 R2=0 R3=0 R4=0 R5=0",
         "stopped: halt at 00C DB 0FFH"},
        {{sum, "--watch", "P3"},
         "R0=11 R1=55 R2=0 R3=0 R4=0 R5=0",
         "stopped: watch P3=55 after BACK+1 WRX P3"},
        {{sum, "--watch", "R1=19"},
         "R0=8 R1=19 R2=0 R3=0 R4=0 R5=9",
         "stopped: watch R1=19 after LOOP ADX R5"},
        {{sum, "--watch", "r5 = 7"},
         "R0=9 R1=27 R2=0 R3=0 R4=0 R5=7",
         "stopped: watch R5=7 after LOOP+1 DEX R5"},
        {{sum, "--watch", "R1 written"},
         "R0=1 R1=0 R2=0 R3=0 R4=0 R5=0",
         "stopped: watch R1=0 after 001 CLX R1"},
        // The first that fires, whichever comes first in the list.
        {{sum, "--watch", "R5=3", "--break", "LOOP:R5 = 5"},
         "R0=8 R1=45 R2=0 R3=0 R4=0 R5=5",
         "stopped: breakpoint if R5 = 5 after LOOP ADX R5"},
        // NAME=VALUE holds from the start: the first instruction that leaves it so stops.
        {{sum, "--set", "R9=4", "--watch", "R9=4"},
         "R0=1 R1=0 R2=0 R3=0 R4=0 R5=0",
         "stopped: watch R9=4 after 001 CLX R1"},
        // The window's words: "holds" as NAME=VALUE; "becomes" only when the value comes.
        // Before, both were refused.
        {{sum, "--set", "R9=4", "--watch", "R9 holds 4"},
         "R0=1 R1=0 R2=0 R3=0 R4=0 R5=0",
         "stopped: watch R9=4 after 001 CLX R1"},
        {{sum, "--set", "R9=4", "--watch", "R9 becomes 4"},
         "R0=11 R1=55 R2=0 R3=0 R4=0 R5=0",
         "stopped: halt at 00C DB 0FFH"},
        {{sum, "--watch", "R5 becomes 7"},
         "R0=9 R1=27 R2=0 R3=0 R4=0 R5=7",
         "stopped: watch R5=7 after LOOP+1 DEX R5"},
        {{sum, "--watch", "R1 is written"},
         "R0=1 R1=0 R2=0 R3=0 R4=0 R5=0",
         "stopped: watch R1=0 after 001 CLX R1"},
        {{sum, "--steps", "4"},
         "R0=8 R1=10 R2=0 R3=0 R4=0 R5=10",
         "stopped: step limit after LOOP ADX R5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const Outcome o = RunCli(c.args);
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(Line(o.out, 0).substr(0, std::string(c.registers).size()), c.registers);
        EXPECT_EQ(Line(o.out, 3), c.stopped);
        EXPECT_EQ(StopLine(o.out), c.stopped);
    }
}

TEST(StopCommand, BadBreaksAndWatchesAreRefusedBeforeTheRun) {
    const std::string sum = Fixture("sum.s");
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{sum, "--break", "NOWHERE"},
         "brimsel-cli: --break NOWHERE: no such label or address; see brimsel-cli run --help\n"},
        {{sum, "--break", "3"},
         "brimsel-cli: --break 3: no statement of the listing begins at 003; see brimsel-cli run "
         "--help\n"},
        {{sum, "--break", "R3"}, "brimsel-cli: --break R3: no statement of the listing begins at "},
        {{sum, "--break", ":R1=1"},
         "brimsel-cli: --break needs LABEL or ADDRESS, not :R1=1; see brimsel-cli run --help\n"},
        {{sum, "--break", "LOOP:R1=", "--break", "BACK"},
         "brimsel-cli: --break LOOP:R1=: condition at position 4: expected a register R1 to "
         "RF, a port P0 to PF or a number at the end; see brimsel-cli run --help\n"},
        {{sum, "--break", "LOOP", "--break", "8"},
         "brimsel-cli: --break 8: a second breakpoint at 008; see brimsel-cli run --help\n"},
        {{sum, "--watch", "R0"},
         "brimsel-cli: --watch R0: position 1: expected a register R1 to RF or a port P0 "
         "to PF, not R0; see brimsel-cli run --help\n"},
        {{sum, "--watch", "P3=x"}, "brimsel-cli: --watch P3=x: position 4: expected a number"},
        {{sum, "--profile"},
         "brimsel-cli: option --profile needs a value; see brimsel-cli run --help\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2 % c.args.size()]);
        const Outcome o = RunCli(c.args);
        EXPECT_EQ(o.code, 2);
        EXPECT_EQ(o.err.substr(0, std::string(c.err).size()), c.err);
        EXPECT_EQ(o.out, "");
    }
}

// Before: a listing address of four digits (from 1000H on, where the bytes follow it
// without a blank) read as six, so a breakpoint there was refused by its label and one
// given by number indexed past the line map and crashed.
TEST(StopCommand, BreakpointsBeyond1000HAreFoundAndHugeAddressesRefused) {
    const testsupport::TempFolder dir;
    std::string source = "        ORG\r\n";
    for (int i = 0; i < 255; ++i)
        source += "        DB 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
    source += "        DB 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\nL:      INX R3\r\n        INX R4\r\n";
    const std::string file = dir.Write("big.s", source);
    // The jump-free run from R0 = 0FFFH fetches L (1000H) first.
    const Outcome byLabel = RunCli({file, "--break", "L", "--set", "R0=4095", "--steps", "5"});
    EXPECT_EQ(byLabel.code, 0) << byLabel.err;
    EXPECT_EQ(StopLine(byLabel.out), "stopped: breakpoint after L INX R3");
    for (const char* where : {"1048707", "$100083", "70000"}) {
        SCOPED_TRACE(where);
        const Outcome o = RunCli({file, "--break", where});
        EXPECT_EQ(o.code, 2);
        EXPECT_NE(o.err.find("no statement of the listing begins at"), std::string::npos) << o.err;
    }
}

// Before: the entries that listing line 0 marks (an LDX's value bytes) stopped as plain
// markers whatever the condition of line 0's breakpoint.
TEST(StopCommand, LineZerosConditionHoldsForEveryEntryItMarks) {
    const testsupport::TempFolder dir;
    const std::string file =
        dir.Write("z.s", "        ORG\r\n        CLX R5\r\n        LDX R7,AGAIN-BK\r\n"
                         "        LDX R1,5\r\nAGAIN:  INX R2\r\nBK:     BPX R7\r\n");
    EXPECT_EQ(StopLine(RunCli({file, "--break", "0:R1=99", "--steps", "50"}).out),
              "stopped: step limit after AGAIN INX R2");
    // The jump back tests the entry before AGAIN, the LDX's last byte (007).
    EXPECT_EQ(StopLine(RunCli({file, "--break", "0:R1=5", "--steps", "50"}).out),
              "stopped: breakpoint at 007 if R1 = 5 after BK BPX R7");
}

TEST(StopCommand, ProfileCountsEveryLineAndWhatRanOutsideThem) {
    const testsupport::TempFolder dir;
    // A loop of three passes, then a jump onto the last byte of the jump's own LDX (00E,
    // where no line begins), which is LDX RE over the two DB bytes; then the erased byte
    // behind the program halts.
    const std::string source = dir.Write(
        "p.s", "        ORG\r\n        LDX R3,3\r\n        LDX R7,LOOP-B\r\nLOOP:   DEX R3\r\n"
               "        CLX A\r\n        ADX R3\r\n        STX I\r\nB:      BNX R7\r\n"
               "        LDX P,0DH\r\n        DB 0F0H ; end\r\n        DB 0F1H\r\n");
    const std::string csv = dir / "p.csv";
    const Outcome o = RunCli({source, "--profile", csv});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(StopLine(o.out), "stopped: halt at 011 DB 0FFH");
    EXPECT_EQ(machine::ReadWholeFile(csv), "address,line,count,text\r\n"
                                           "000,1,0,ORG\r\n"
                                           "001,2,1,\"LDX R3,3\"\r\n"
                                           "004,3,1,\"LDX R7,LOOP-B\"\r\n"
                                           "007,4,3,LOOP:   DEX R3\r\n"
                                           "008,5,3,CLX A\r\n"
                                           "009,6,3,ADX R3\r\n"
                                           "00A,7,3,STX I\r\n"
                                           "00B,8,3,B:      BNX R7\r\n"
                                           "00C,9,1,\"LDX P,0DH\"\r\n"
                                           "00E,,1,\r\n"
                                           "00F,10,0,DB 0F0H\r\n"
                                           "010,11,0,DB 0F1H\r\n"
                                           "011,,1,\r\n");
    // With --back the profile is that of the shorter run.
    const Outcome back = RunCli({source, "--profile", csv, "--steps", "14", "--back", "4"});
    EXPECT_EQ(back.code, 0) << back.err;
    const std::string shorter = machine::ReadWholeFile(csv);
    EXPECT_EQ(RunCli({source, "--profile", csv, "--steps", "10"}).code, 0);
    EXPECT_EQ(shorter, machine::ReadWholeFile(csv));
    EXPECT_NE(shorter.find("007,4,2,"), std::string::npos) << shorter;
}

// Random programs, one byte a line, with a random watch and a random conditional
// breakpoint, run by the tool and instruction by instruction here: the same state, the
// same kind of stop, the same counts.
TEST(StopCommand, AgreesWithStraightExecutionOnRandomPrograms) {
    const testsupport::TempFolder dir;
    std::mt19937 rng(20270102);
    const auto below = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    const char* relations[] = {"=", "<>", "<", "<=", ">", ">="};
    std::map<std::string, int> stops;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        machine::Machine m;
        m.CodeMemory[0] = 0x10;
        std::string text = "        ORG\n";
        const uint32_t length = 20 + below(40);
        for (uint32_t a = 1; a <= length; ++a) {
            const uint32_t op = below(32) == 0 ? 15 : below(15);
            m.CodeMemory[a] = static_cast<uint8_t>(op << 4 | (op == 15 && below(2) ? 3 : below(8)));
            text += "        DB " + machine::AsmHex(m.CodeMemory[a], 2) + "\n";
        }
        const std::string source = dir.Write("r" + std::to_string(round) + ".s", text);
        m.Regs[5] = static_cast<uint16_t>(below(3));
        m.Regs[7] = static_cast<uint16_t>(1 + below(4));
        const bool port = below(3) == 0;
        const sim::Place watched{port, static_cast<uint8_t>(port ? below(8) : 1 + below(7))};
        const bool byValue = below(2) == 0;
        const uint16_t value = static_cast<uint16_t>(below(6));
        const uint32_t breakAt = 1 + below(8); // early, so that a run reaches it
        const std::string condition = std::string("R") + "1234567"[below(7)] + " " +
                                      relations[below(6)] + " " + std::to_string(below(6));
        const uint64_t steps = 1 + below(3000);
        const std::string watch = watched.Text() + (byValue ? "=" + std::to_string(value) : "");
        const std::string csv = dir / ("r" + std::to_string(round) + ".csv");
        const Outcome o = RunCli({source, "--steps", std::to_string(steps), "--set",
                                  "R5=" + std::to_string(m.Regs[5]), "--set",
                                  "R7=" + std::to_string(m.Regs[7]), "--watch", watch, "--break",
                                  std::to_string(breakAt) + ":" + condition, "--profile", csv});
        ASSERT_EQ(o.code, 0) << o.err;

        const sim::Condition cond = *sim::Condition::Parse(condition);
        std::vector<uint64_t> counts(4096, 0);
        std::string stop = "step limit";
        bool halt = false;
        if (m.CodeMemory[1] == machine::kErased) stop = "erased";
        for (uint64_t executed = 1; stop != "erased" && executed <= steps; ++executed) {
            const uint16_t at = static_cast<uint16_t>(m.Regs[0] + 1u);
            const bool ldx = (machine::MemoryAt(m, at) >> 4) == machine::opLDX;
            const uint16_t before = watched.Of(m.Regs, m.Ports);
            ++counts[at % 4096];
            if (machine::ExecuteInstruction(m)) {
                stop = "halt";
                halt = true;
                break;
            }
            const uint16_t now = watched.Of(m.Regs, m.Ports);
            if (byValue ? now == value : now != before) {
                stop = "watch";
                break;
            }
            const uint32_t tested = m.Regs[0] == at || ldx ? at : m.Regs[0];
            if (tested == breakAt && cond.Holds(m.Regs, m.Ports)) {
                stop = "breakpoint";
                break;
            }
        }
        if (stop == "erased") {
            m.Regs[0] = 0xFFFF;
            stop = "erased byte";
        }
        std::string state;
        for (char kind : {'R', 'P'}) {
            for (int i = 0; i < 16; ++i)
                state += std::string(i ? " " : "") + kind + machine::HexDigit(i) + "=" +
                         std::to_string((kind == 'R' ? m.Regs : m.Ports)[i]);
            state += "\n";
        }
        state += "halt=" + std::to_string(halt ? 1 : 0) + "\nstopped: " + stop;
        EXPECT_EQ(o.out.substr(0, state.size()), state) << text << watch << " " << condition;
        ++stops[stop];
        // The counts column against the straight run: every address with a line, and
        // every other that ran.
        std::string expected = "address,line,count,text\r\n";
        for (uint32_t a = 0; a < 4096; ++a) {
            if (a > length && counts[a] == 0) continue;
            expected += machine::Hex(a, 3) + "," + (a <= length ? std::to_string(a + 1) : "") +
                        "," + std::to_string(counts[a]) + "," +
                        (a == 0        ? "ORG"
                         : a <= length ? "DB " + machine::AsmHex(m.CodeMemory[a], 2)
                                       : "") +
                        "\r\n";
        }
        EXPECT_EQ(machine::ReadWholeFile(csv), expected);
    }
    // The rounds come to every kind of end.
    for (const char* kind : {"halt", "watch", "breakpoint", "step limit"})
        EXPECT_GE(stops[kind], 2) << kind;
}

} // namespace
