// brimsel-cli test and grade as scripts and graders call them: the lines they print,
// the report files and the exit codes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "Cli.h"
#include "ProgramRun.h"
#include "SystemReason.h"
#include "TempFolder.h"
#include "machine/FileIo.h"

using testsupport::ProgramRun;
using testsupport::TempFolder;

namespace {

using testsupport::Cli;

// A path that brimsel-cli joins from a folder and a name found there, as the platform
// writes it: class/carol.s, on Windows class\carol.s.
std::string Joined(std::string path) {
#ifdef _WIN32
    // Expected texts in these tests are written with forward slashes; only Windows needs them
    // turned around.
    std::replace(path.begin(), path.end(), '/', '\\');
#endif
    // On other platforms the path comes back unchanged.
    return path;
}

#ifdef _WIN32
// Takes any output and keeps nothing, which lets a test name it for two reports at once.
const char kNullDevice[] = "NUL";
#else
const char kNullDevice[] = "/dev/null";
#endif

// P1 := P0 + 1, then a halt.
const char kIncrement[] = " ORG\n RDX P0\n INX A\n WRX P1\n";
// With kIncrement both cases pass: 1 + 1 gives 2, and 0xFFFF + 1 wraps to 0 in 16 bits. Only the
// first demands a halt. The second therefore also passes for a program that never writes P1 and
// never halts, which the grade table below relies on.
const char kTests[] = "[[test]]\nname = \"one\"\nset = { P0 = 1 }\nexpect = { P1 = 2 }\n"
                      "halt = true\n\n"
                      "[[test]]\nname = \"big\"\nset = { P0 = 0xFFFF }\nexpect = { P1 = 0 }\n";

// The same two cases are run against a program that meets them and one that does not. Exit code 0
// means all passed and 1 means that some case failed.
TEST(CliTestCommand, PassAndFailLinesReportsAndExitCodes) {
    TempFolder dir;
    dir.Write("inc.s", kIncrement);
    dir.Write("t.toml", kTests);
    // File names are relative because Cli is given the temporary folder; the reports land there
    // and are read back from it below.
    const ProgramRun pass =
        Cli(dir, {"test", "inc.s", "t.toml", "--json", "r.json", "--junit", "r.xml"});
    EXPECT_EQ(pass.exitCode, 0) << pass.err;
    EXPECT_EQ(pass.out, "PASS one\nPASS big\n2 of 2 passed\n");
    EXPECT_NE(machine::ReadWholeFile(dir / "r.json").find("\"passed\""), std::string::npos);
    EXPECT_NE(machine::ReadWholeFile(dir / "r.xml").find("<testcase name=\"big\""),
              std::string::npos);

    dir.Write("dec.s", " ORG\n RDX P0\n DEX A\n WRX P1\n");
    // DEX counts down where the cases expect counting up: 1 - 1 gives $0000 instead of $0002, and
    // $FFFF - 1 gives $FFFE instead of $0000.
    const ProgramRun fail = Cli(dir, {"test", "dec.s", "t.toml"});
    EXPECT_EQ(fail.exitCode, 1);
    EXPECT_EQ(fail.out,
              "FAIL one: P1 is $0000, expected $0002 (ended at a halt after 4 instructions)\n"
              "FAIL big: P1 is $FFFE, expected $0000 (ended at a halt after 4 instructions)\n"
              "0 of 2 passed\n");
}

// Exit code 2 stands for a command that cannot be carried out as given: a bad option, a missing
// file, a faulty test file or an unknown case. A source that does not assemble gives 1, the same
// as failed cases, since that is a result of the program under test.
TEST(CliTestCommand, WhatEndsWithoutRunning) {
    TempFolder dir;
    dir.Write("inc.s", kIncrement);
    dir.Write("t.toml", kTests);
    dir.Write("bad.toml", "[[test]]\nname = \"x\"\nexpect = { P1 = 70000, P2 = 1 }\n");
    dir.Write("err.s", " ORG\n FOO\n");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err; // the start of standard error
    };
    const Case cases[] = {
        {{"test", "inc.s", "bad.toml"}, 2, "brimsel-cli: bad.toml:3: Error: "},
        {{"test", "missing.s", "t.toml"},
         2,
         "brimsel-cli: cannot read source file missing.s: " +
             testsupport::SystemReason(testsupport::Failure::NoSuchFile) + "\n"},
        {{"test", "inc.s"}, 2, "brimsel-cli: no TESTFILE given; see brimsel-cli test --help\n"},
        {{"test", "inc.s", "t.toml", "--xml", "x"},
         2,
         "brimsel-cli: unknown option --xml; see brimsel-cli test --help\n"},
        {{"test", "err.s", "t.toml"}, 1, "brimsel-cli: err.s:2: Error: Unknown Command\n"},
        {{"test", "inc.s", "t.toml", "--case", "nine"},
         2,
         "brimsel-cli: no case named nine in t.toml\n"},
        {{"test", "inc.s", "t.toml", "--budget", "0"},
         2,
         "brimsel-cli: --budget needs a number of seconds from 0.001 to 86400, not 0; see "
         "brimsel-cli test --help\n"},
    };
    for (const Case& c : cases) {
        // The row with no test file has only two arguments, so the third is read only where there
        // is one.
        SCOPED_TRACE(c.args[1] + " " + (c.args.size() > 2 ? c.args[2] : ""));
        const ProgramRun r = Cli(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // Only the start is compared, which lets the bad.toml row leave out the wording of the
        // fault; the whole text is shown when the comparison fails.
        EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err) << r.err;
    }
    // The assembly error was printed twice, on standard output as well.
    const ProgramRun err = Cli(dir, {"test", "err.s", "t.toml"});
    // When the source does not assemble, the cases still count in the total, so a script reading
    // the last line sees 0 of 2 and not 0 of 0.
    EXPECT_EQ(err.out, "0 of 2 passed\n");
    // Compared in full, not by its start, so that a repeated line would fail here.
    EXPECT_EQ(err.err, "brimsel-cli: err.s:2: Error: Unknown Command\n");
}

// One case alone (for graders that give points a case), and grade's limits on a
// source nobody vouches for.
TEST(CliTestCommand, OneCaseAndTheLimitsOfGrade) {
    TempFolder dir;
    // The sources go one folder down so that lib.s, written beside hw, lies outside the folder of
    // the source that includes it.
    std::filesystem::create_directories(dir.Path() / "hw");
    dir.Write("hw/inc.s", kIncrement);
    dir.Write("t.toml", kTests);
    // The total counts the chosen case only: 1 of 1, though the file holds two.
    const ProgramRun one = Cli(dir, {"test", "hw/inc.s", "t.toml", "--case", "big"});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.out, "PASS big\n1 of 1 passed\n");
    dir.Write("hw/dec.s", " ORG\n RDX P0\n DEX A\n WRX P1\n");
    // DEX turns 1 into 0 where the case wants 2, so the chosen case decides the exit code.
    EXPECT_EQ(Cli(dir, {"test", "hw/dec.s", "t.toml", "--case", "one"}).exitCode, 1);

    // INCLUDE outside the source's folder: read when trusted, refused under --untrusted.
    dir.Write("lib.s", " RDX P0\n INX A\n");
    // The path starts from the folder of the source, hw, not from the folder the command runs in.
    // With lib.s included the program does the same as kIncrement and passes both cases.
    dir.Write("hw/out.s", " ORG\n INCLUDE ../lib.s\n WRX P1\n");
    EXPECT_EQ(Cli(dir, {"test", "hw/out.s", "t.toml"}).exitCode, 0);
    // The refusal is an assembly error at the INCLUDE line, so it gives exit code 1 like any other
    // source that does not assemble.
    const ProgramRun refused = Cli(dir, {"test", "hw/out.s", "t.toml", "--untrusted"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "brimsel-cli: hw/out.s:2: Error: Include Outside Folder\n");
    // The budget ends a program that would run its billion instructions.
    dir.Write("hw/loop.s", " ORG\n CLX A\n STX P\n");
    // One billion is the largest steps value a test file may hold, so the step limit is far away
    // and the time budget has to end the run.
    dir.Write("long.toml", "[[test]]\nname = \"long\"\nsteps = 1000000000\nhalt = true\n");
    // The budget is given in seconds: 0.05 is the 50 ms named in the message.
    const ProgramRun timed = Cli(dir, {"test", "hw/loop.s", "long.toml", "--budget", "0.05"});
    EXPECT_EQ(timed.exitCode, 1);
    // rfind with position 0 matches only at the start of the text. What follows "after" depends on
    // the speed of the machine and is left out.
    EXPECT_EQ(timed.out.rfind("ERROR long: out of time: the submission's 50 ms ran out after ", 0),
              0u)
        << timed.out;
}

// An INCLUDE of a file that is not there (wrong case) was skipped without a word. On
// Windows, whose file names are the same in either case, Show.s is show.s and is
// included as Windows programs would; the grade's JSON had no warning to index there.
TEST(CliIncludes, AMissingFileIsWarnedAboutAndAnUnreadableOneIsAnError) {
    TempFolder dir;
    std::filesystem::create_directories(dir.Path() / "class" / "ann");
    const char* const main = " ORG\n INCLUDE Show.s\n RDX P0\n INX A\n WRX P1\n";
    dir.Write("class/ann/main.s", main);
    dir.Write("class/ann/show.s", " INX A\n");
    dir.Write("p.s", main);
    dir.Write("show.s", " INX A\n");
    dir.Write("t.toml", kTests);
    const std::string warning = ":2: Warning: INCLUDE file Show.s not found: nothing included";
#ifdef _WIN32
    const std::string pWarned;
    // An explicit empty array, because a default json value is null and would not equal an empty
    // list.
    const nlohmann::json gradeWarnings = nlohmann::json::array();
#else
    const std::string pWarned = "brimsel-cli: p.s" + warning + "\n";
    // The grade report names the file with the class folder in front and without the program name
    // that begins the lines on standard error.
    const nlohmann::json gradeWarnings = nlohmann::json::array({"class/ann/main.s" + warning});
#endif
    const ProgramRun assembled = Cli(dir, {"asm", "p.s"});
    EXPECT_EQ(assembled.exitCode, 0);
    EXPECT_EQ(assembled.err, pWarned);
    // The included INX A accounts for the difference of one byte and one listing line, so the
    // counts show whether show.s was read.
    EXPECT_EQ(assembled.out, pWarned.empty() ? "5 bytes, 6 listing lines, p.HEX\n"
                                             : "4 bytes, 5 listing lines, p.HEX\n")
        << "included or not";
    const ProgramRun tested = Cli(dir, {"test", "p.s", "t.toml"});
    EXPECT_EQ(tested.exitCode, 0);
    EXPECT_EQ(tested.err, pWarned);
    const ProgramRun graded = Cli(dir, {"grade", "class", "t.toml", "--json", "g.json"});
    EXPECT_EQ(graded.exitCode, 0) << graded.err;
    const auto json = nlohmann::json::parse(machine::ReadWholeFile(dir / "g.json"));
    // The folder class holds the one submission ann; at(0) throws on an empty list, so a grade
    // that found nothing fails here too.
    EXPECT_EQ(json["submissions"].at(0)["warnings"], gradeWarnings);

#ifndef _WIN32
    // A file that cannot be read said "p.s:2: Cannot read file /proc/self/mem", without
    // "Error:" and as if the INCLUDE line's own failure were a file error.
    dir.Write("q.s", " ORG\n INCLUDE /proc/self/mem\n");
    const ProgramRun unreadable = Cli(dir, {"asm", "q.s"});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.err,
              "brimsel-cli: q.s:2: Error: Cannot read file /proc/self/mem: Input/output error\n");
#endif
    // A folder with the included name does exist, so it is an error and not the "not found"
    // warning that lets assembly go on.
    std::filesystem::create_directories(dir.Path() / "folder.s");
    dir.Write("r.s", " ORG\n INCLUDE folder.s\n");
    EXPECT_EQ(Cli(dir, {"asm", "r.s"}).err,
              "brimsel-cli: r.s:2: Error: Cannot open file folder.s: it is not a file\n");
}

// Outputs written over the command's own inputs: the source, the test file or a
// submission was gone, and asm p.s --listing p.HEX left the listing in p.HEX.
TEST(CliOutputs, AnOutputThatIsAnInputOrAnotherOutputIsRefused) {
    TempFolder dir;
    std::filesystem::create_directories(dir.Path() / "g");
    dir.Write("p.s", kIncrement);
    dir.Write("t.toml", kTests);
    dir.Write("g/a.s", kIncrement);
    std::error_code ec;
    // Gives p.s a second name. The paths differ as text, so the refusal of --listing hard.s
    // depends on comparing the files themselves.
    std::filesystem::create_hard_link(dir / "p.s", dir / "hard.s", ec);
    struct Case {
        const char* args;
        std::string err;
    };
    // Some clashes cannot be seen from the options alone: p.HEX is the image that asm writes
    // unasked, and g/a.s.txt is the feedback file whose name comes from submission a.s. Names such
    // as r and l.txt belong to files that do not exist yet, so two outputs must be matched without
    // a file on disk to compare.
    const Case cases[] = {
        {"asm p.s --listing p.s", "brimsel-cli: --listing p.s is the same file as SOURCE p.s"},
        {"asm p.s --symbols ./p.s", "brimsel-cli: --symbols ./p.s is the same file as SOURCE p.s"},
        {"asm p.s --listing hard.s",
         "brimsel-cli: --listing hard.s is the same file as SOURCE p.s"},
        {"asm p.s --listing p.HEX",
         "brimsel-cli: --listing p.HEX is the same file as the HEX file p.HEX"},
        {"asm p.s --listing l.txt --symbols l.txt",
         "brimsel-cli: --symbols l.txt is the same file as --listing l.txt"},
        {"run p.s --profile p.s", "brimsel-cli: --profile p.s is the same file as SOURCE p.s"},
        {"test p.s t.toml --json t.toml",
         "brimsel-cli: --json t.toml is the same file as TESTFILE t.toml"},
        {"test p.s t.toml --junit p.s", "brimsel-cli: --junit p.s is the same file as SOURCE p.s"},
        {"test p.s t.toml --json r --junit r",
         "brimsel-cli: --junit r is the same file as --json r"},
        {"grade g t.toml --csv g/a.s",
         "brimsel-cli: --csv g/a.s is the same file as the submission file " + Joined("g/a.s")},
        {"grade g t.toml --json t.toml",
         "brimsel-cli: --json t.toml is the same file as TESTFILE t.toml"},
        {"grade g t.toml --csv r --junit r", "brimsel-cli: --junit r is the same file as --csv r"},
        {"grade g t.toml --feedback g --csv g/a.s.txt", "brimsel-cli: the feedback file " +
                                                            Joined("g/a.s.txt") +
                                                            " is the same file as --csv "
                                                            "g/a.s.txt"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = Cli(dir, testsupport::SplitArgs(c.args));
        EXPECT_EQ(r.exitCode, 2) << c.args;
        // The ending is the same for each row and is added here, so the rows hold only what
        // differs.
        EXPECT_EQ(r.err, c.err + ": nothing written\n") << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
    EXPECT_EQ(machine::ReadWholeFile(dir / "p.s"), kIncrement);
    EXPECT_EQ(machine::ReadWholeFile(dir / "t.toml"), kTests);
    EXPECT_EQ(machine::ReadWholeFile(dir / "g/a.s"), kIncrement);
    // p.HEX is the output of asm itself, so its absence shows that the check comes before the
    // image is written and not only before the listing.
    EXPECT_FALSE(std::filesystem::exists(dir / "p.HEX")) << "nothing written, the image neither";
    EXPECT_FALSE(std::filesystem::exists(dir / "r"));
    // Devices may take more than one output.
    EXPECT_EQ(
        Cli(dir, {"test", "p.s", "t.toml", "--json", kNullDevice, "--junit", kNullDevice}).exitCode,
        0);
}

// Submissions can be single files or folders, and one that loops or does not assemble must not
// keep the others from being graded.
TEST(CliGradeCommand, TableCsvAndHostileSubmissions) {
    TempFolder dir;
    dir.Write("t.toml", kTests);
    std::filesystem::create_directories(dir.Path() / "class" / "bob");
    dir.Write("class/alice.s", kIncrement);
    // A folder is one submission, named bob without an extension. Its INCLUDE is found in its own
    // folder, which is allowed.
    dir.Write("class/bob/main.s", " ORG\n INCLUDE lib.s\n WRX P1\n");
    dir.Write("class/bob/lib.s", " RDX P0\n INX A\n");
    dir.Write("class/carol.s", " ORG\n CLX A\n STX P\n"); // endless: ends at the step limit
    // The included file lies above the class folder. grade refuses this without being given
    // --untrusted, and both cases of dave.s end as errors.
    dir.Write("class/dave.s", " ORG\n INCLUDE ../t.toml\n");
    // The length is given because a string made from the literal alone would end at the zero byte,
    // leaving only the ORG line.
    dir.Write("class/eve.s", std::string(" ORG\n\0 INX A\n", 14));
    const ProgramRun r = Cli(dir, {"grade", "class", "t.toml", "--jobs", "2", "--csv", "c.csv"});
    // A finished grading gives 0 even when submissions fail, unlike test, where a failed case
    // gives 1.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The rows are in order of name although two jobs run at once, so the table does not depend on
    // which finishes first. carol.s never halts and fails "one", but passes "big", which asks only
    // that P1 be 0 and not that the program halt. Each case is worth the default 1 point, so
    // points equal the cases passed.
    EXPECT_EQ(machine::ReadWholeFile(dir / "c.csv"),
              "submission,passed,total,points,max_points,same_as,one,big\n"
              "alice.s,2,2,2,2,,pass,pass\n"
              "bob,2,2,2,2,,pass,pass\n"
              "carol.s,1,2,1,2,,fail,pass\n"
              "dave.s,0,2,0,2,,error,error\n"
              "eve.s,0,2,0,2,,error,error\n");
    EXPECT_NE(r.out.find("alice.s"), std::string::npos);

    // A class folder that does not exist and a job count of 0 are faults of the command, so both
    // give 2 and not a result.
    EXPECT_EQ(Cli(dir, {"grade", "nowhere", "t.toml"}).exitCode, 2);
    EXPECT_EQ(Cli(dir, {"grade", "class", "t.toml", "--jobs", "0"}).exitCode, 2);
}

// A --csv that could not be written kept --json from being written, and was found only
// after the whole class had been graded.
TEST(CliGradeCommand, ReportsAreCheckedFirstAndEachWrittenThatCanBe) {
    TempFolder dir;
    std::filesystem::create_directories(dir.Path() / "class");
    dir.Write("t.toml", kTests);
    dir.Write("class/alice.s", kIncrement);
    // The folder of c.csv does not exist, and the --json before it could be written. Neither a
    // report nor a line of results may appear, so all outputs are checked before grading starts.
    const ProgramRun early =
        Cli(dir, {"grade", "class", "t.toml", "--json", "r.json", "--csv", "missing/c.csv"});
    EXPECT_EQ(early.exitCode, 2);
    EXPECT_EQ(early.out, "") << "nothing graded";
    EXPECT_EQ(early.err, "brimsel-cli: Cannot create file missing/c.csv: " +
                             testsupport::SystemReason(testsupport::Failure::NoSuchFolder) + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "r.json"));

#ifndef _WIN32
    // A device that takes no bytes (Windows has none such).
    const ProgramRun full = Cli(dir, {"grade", "class", "t.toml", "--csv", "/dev/full", "--json",
                                      "r.json", "--junit", "r.xml"});
    // A report that could not be written makes the whole command end with 2, although the grading
    // itself was done.
    EXPECT_EQ(full.exitCode, 2);
    EXPECT_NE(full.err.find("/dev/full"), std::string::npos) << full.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "r.json"));
    EXPECT_TRUE(std::filesystem::exists(dir / "r.xml"));
#endif
}

// One submission of each kind: alice.s passes, bob.s fails both cases and carol.s does not
// assemble.
TEST(CliGradeCommand, FeedbackAndJUnitForEachSubmission) {
    TempFolder dir;
    std::filesystem::create_directories(dir.Path() / "class");
    dir.Write("t.toml", kTests);
    dir.Write("class/alice.s", kIncrement);
    dir.Write("class/bob.s", " ORG\n RDX P0\n DEX A\n WRX P1\n");
    dir.Write("class/carol.s", " ORG\n FOO\n");
    // The folder back is not made beforehand, so the command has to create it.
    const ProgramRun r =
        Cli(dir, {"grade", "class", "t.toml", "--feedback", "back", "--junit", "j.xml"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The feedback file is named after the submission with .txt added, extension and all: alice.s
    // gives alice.s.txt.
    EXPECT_EQ(machine::ReadWholeFile(dir / "back/alice.s.txt"),
              "alice.s: 2 of 2 cases passed (tests: t.toml)\n\nPASS one\nPASS big\n");
    EXPECT_EQ(machine::ReadWholeFile(dir / "back/bob.s.txt"),
              "bob.s: 0 of 2 cases passed (tests: t.toml)\n\n"
              "FAIL one: P1 is $0000, expected $0002 (ended at a halt after 4 instructions)\n"
              "FAIL big: P1 is $FFFE, expected $0000 (ended at a halt after 4 instructions)\n");
    // A source that does not assemble gets its assembly error in place of the case lines. The path
    // in it was joined by the command, so its slash follows the platform.
    EXPECT_EQ(machine::ReadWholeFile(dir / "back/carol.s.txt"),
              "carol.s: 0 of 2 cases passed (tests: t.toml)\n\n" + Joined("class/carol.s") +
                  ":2: Error: Unknown Command\nNo case could run.\n");
    const std::string xml = machine::ReadWholeFile(dir / "j.xml");
    // Counted over the whole class: 3 submissions of 2 cases make 6 tests, the 2 failures are
    // those of bob.s, and the 2 errors are the cases carol.s could not run.
    EXPECT_NE(xml.find("<testsuites name=\"class\" tests=\"6\" failures=\"2\" errors=\"2\""),
              std::string::npos)
        << xml;
    for (const char* suite : {"alice.s", "bob.s", "carol.s"})
        EXPECT_NE(xml.find(std::string("<testsuite name=\"") + suite + "\""), std::string::npos)
            << suite;
}

#ifndef _WIN32
// Runs brimsel-cli grade in folder with standard error on a terminal, pressing Ctrl+C
// once interruptAfter shows there; gives the exit code and what the terminal showed.
std::pair<int, std::string> GradeOnTerminal(const TempFolder& folder,
                                            const std::vector<std::string>& args,
                                            const char* interruptAfter) {
    const testsupport::ProgramRun run =
        testsupport::CliOnTerminal(folder.Path(), args, interruptAfter);
    // Standard error is what the terminal showed. Standard output goes to the file .stdout in the
    // folder, where the test reads it.
    return {run.exitCode, run.err};
}

// Ctrl+C ended the process and lost everything graded so far.
TEST(CliGradeCommand, CtrlCEndsTheGradingAndWritesWhatWasGraded) {
    TempFolder dir;
    std::filesystem::create_directories(dir.Path() / "class");
    // With halt = false a case expects the program to be still running after its billion steps.
    dir.Write("long.toml", "[[test]]\nname = \"long\"\nsteps = 1000000000\nhalt = false\n");
    // Ends early and so fails the case at once, which brings the progress to 1 of 4 while the
    // endless programs are still to come.
    dir.Write("class/a.s", " ORG\n DB 0F0H\n");
    for (const char* name : {"class/b.s", "class/c.s", "class/d.s"})
        dir.Write(name, std::string(" ORG ; ") + name + "\n CLX A\n STX P\n");
    // One job keeps the order fixed: a.s is done when Ctrl+C comes, and the rest are not. The
    // budget of 60 seconds is long enough that the interrupt, and not the clock, ends the endless
    // programs.
    const auto [code, shown] =
        GradeOnTerminal(dir,
                        {"grade", "class", "long.toml", "--jobs", "1", "--budget", "60", "--csv",
                         "c.csv", "--json", "r.json", "--feedback", "back"},
                        "graded 1 of 4");
    // 130 is 128 plus 2, the number of SIGINT, the code that shells give for a program ended by
    // Ctrl+C.
    EXPECT_EQ(code, 130) << shown;
    // The carriage return takes the cursor back to the start of the line, so each progress message
    // overwrites the one before.
    EXPECT_NE(shown.find("\rgraded 1 of 4"), std::string::npos) << shown;
    EXPECT_NE(shown.find("brimsel-cli: grading was interrupted"), std::string::npos) << shown;
    // Submissions that were not finished keep their rows, marked interrupted with 0 points, so the
    // table still lists the whole class and they cannot be taken for failures.
    EXPECT_EQ(machine::ReadWholeFile(dir / "c.csv"),
              "submission,passed,total,points,max_points,same_as,long\n"
              "a.s,0,1,0,1,,fail\n"
              "b.s,0,1,0,1,,interrupted\n"
              "c.s,0,1,0,1,,interrupted\n"
              "d.s,0,1,0,1,,interrupted\n");
    const auto json = nlohmann::json::parse(machine::ReadWholeFile(dir / "r.json"));
    EXPECT_EQ(json["interrupted"], true);
    // The summary on standard output says how far the grading got, for a reader who sees only
    // that.
    EXPECT_NE(machine::ReadWholeFile(dir / ".stdout").find("grading was interrupted: 1 of 4"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "back/a.s.txt"));
    // Feedback is written for what was graded; a file for d.s would give its author a result that
    // does not exist.
    EXPECT_FALSE(std::filesystem::exists(dir / "back/d.s.txt")) << "never graded";
}
#endif

} // namespace
