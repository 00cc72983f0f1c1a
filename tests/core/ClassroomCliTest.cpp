// brimsel-cli test and grade as scripts and graders call them: the lines they print,
// the report files and the exit codes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TempFolder.h"
#include "machine/FileIo.h"

using testsupport::ProgramRun;
using testsupport::TempFolder;

namespace {

// The program runs with the test's folder as its working directory, so files are given by bare
// names and the messages repeat those names.
ProgramRun Cli(const TempFolder& dir, const std::vector<std::string>& args) {
    return testsupport::RunProgram(BRIMSEL_CLI, args, dir.Path());
}

// P1 := P0 + 1, then a halt.
const char kIncrement[] = " ORG\n RDX P0\n INX A\n WRX P1\n";
// In big, 0xFFFF plus 1 wraps to 0 in 16 bits. It has no halt key, so unlike one it can pass on a
// run that does not halt, as carol.s does below.
const char kTests[] = "[[test]]\nname = \"one\"\nset = { P0 = 1 }\nexpect = { P1 = 2 }\n"
                      "halt = true\n\n"
                      "[[test]]\nname = \"big\"\nset = { P0 = 0xFFFF }\nexpect = { P1 = 0 }\n";

TEST(CliTestCommand, PassAndFailLinesReportsAndExitCodes) {
    TempFolder dir;
    dir.Write("inc.s", kIncrement);
    dir.Write("t.toml", kTests);
    const ProgramRun pass =
        Cli(dir, {"test", "inc.s", "t.toml", "--json", "r.json", "--junit", "r.xml"});
    EXPECT_EQ(pass.exitCode, 0) << pass.err;
    EXPECT_EQ(pass.out, "PASS one\nPASS big\n2 of 2 passed\n");
    EXPECT_NE(machine::ReadWholeFile(dir / "r.json").find("\"passed\""), std::string::npos);
    EXPECT_NE(machine::ReadWholeFile(dir / "r.xml").find("<testcase name=\"big\""),
              std::string::npos);

    // Subtracting 1 turns the inputs 1 and $FFFF into 0 and $FFFE, so both tests fail. The 4
    // instructions are RDX, DEX, WRX and the one that halts; the ORG byte is not run.
    dir.Write("dec.s", " ORG\n RDX P0\n DEX A\n WRX P1\n");
    const ProgramRun fail = Cli(dir, {"test", "dec.s", "t.toml"});
    EXPECT_EQ(fail.exitCode, 1);
    EXPECT_EQ(fail.out,
              "FAIL one: P1 is $0000, expected $0002 (ended at a halt after 4 instructions)\n"
              "FAIL big: P1 is $FFFE, expected $0000 (ended at a halt after 4 instructions)\n"
              "0 of 2 passed\n");
}

TEST(CliTestCommand, WhatEndsWithoutRunning) {
    TempFolder dir;
    dir.Write("inc.s", kIncrement);
    dir.Write("t.toml", kTests);
    dir.Write("bad.toml", "[[test]]\nname = \"x\"\nexpect = { P1 = 70000, P2 = 1 }\n");
    dir.Write("err.s", " ORG\n FOO\n");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* err; // the start of standard error
    };
    const Case cases[] = {
        {{"test", "inc.s", "bad.toml"}, 2, "bad.toml:3: Error: "},
        {{"test", "missing.s", "t.toml"}, 2, "brimsel-cli: cannot read source file missing.s"},
        {{"test", "inc.s"}, 2, "brimsel-cli test: no TESTFILE given"},
        {{"test", "inc.s", "t.toml", "--xml", "x"}, 2, "brimsel-cli test: unknown option --xml"},
        {{"test", "err.s", "t.toml"}, 1, "err.s:2: Error: Unknown Command"},
    };
    for (const Case& c : cases) {
        // The case without a TESTFILE has only two arguments, so args[2] must not be read there.
        SCOPED_TRACE(c.args[1] + " " + (c.args.size() > 2 ? c.args[2] : ""));
        const ProgramRun r = Cli(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err) << r.err;
    }
}

TEST(CliGradeCommand, TableCsvAndHostileSubmissions) {
    TempFolder dir;
    dir.Write("t.toml", kTests);
    std::filesystem::create_directories(dir.Path() / "class" / "bob");
    dir.Write("class/alice.s", kIncrement);
    dir.Write("class/bob/main.s", " ORG\n INCLUDE lib.s\n WRX P1\n");
    dir.Write("class/bob/lib.s", " RDX P0\n INX A\n");
    // P1 is not written and stays 0: that fails one, which expects 2, but passes big, hence 1 of
    // 2.
    dir.Write("class/carol.s", " ORG\n CLX A\n STX P\n"); // endless: ends at the step limit
    dir.Write("class/dave.s", " ORG\n INCLUDE ../t.toml\n");
    // The explicit length carries the NUL byte into the file; built from the literal alone, the
    // string would end after ORG.
    dir.Write("class/eve.s", std::string(" ORG\n\0 INX A\n", 14));
    // The whole CSV is compared, so the rows must come in name order however the two jobs finish.
    // Failing submissions still leave the exit code at 0.
    const ProgramRun r = Cli(dir, {"grade", "class", "t.toml", "--jobs", "2", "--csv", "c.csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(machine::ReadWholeFile(dir / "c.csv"),
              "submission,passed,total,points,max_points,same_as,one,big\n"
              "alice.s,2,2,2,2,,pass,pass\n"
              "bob,2,2,2,2,,pass,pass\n"
              "carol.s,1,2,1,2,,fail,pass\n"
              "dave.s,0,2,0,2,,error,error\n"
              "eve.s,0,2,0,2,,error,error\n");
    EXPECT_NE(r.out.find("alice.s"), std::string::npos);

    EXPECT_EQ(Cli(dir, {"grade", "nowhere", "t.toml"}).exitCode, 2);
    EXPECT_EQ(Cli(dir, {"grade", "class", "t.toml", "--jobs", "0"}).exitCode, 2);
}

} // namespace
