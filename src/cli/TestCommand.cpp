/*
 * Runs the cases of a test file on one source and reports the outcome as text, JSON and JUnit XML.
 * TestCommand settles arguments, inputs and report paths first, so that a mistake there ends with
 * exit code 2 before a case runs. The cases then go either straight through classroom::TestSource
 * or, when limits are asked for, through TestUnderLimits, which borrows the grading of a whole
 * folder for a single submission. Both ways yield the same SourceReport, from which every output
 * and the exit code are made.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "classroom/Grading.h"
#include "classroom/Reports.h"
#include "classroom/SourceTest.h"
#include "classroom/TestFile.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Outputs.h"
#include "cli/SourceLoad.h"
#include "machine/FileIo.h"
#include "machine/FileNames.h"

namespace cli {

namespace {
const char* const TestUsage =
    "brimsel-cli test SOURCE TESTFILE [--case NAME] [--untrusted] [--budget SECONDS]\n"
    "                 [--json FILE] [--junit FILE]\n"
    "    Assembles SOURCE as asm does (no files written) and runs every case of the\n"
    "    TOML test file TESTFILE on it, each from a fresh start; --case NAME runs that\n"
    "    case alone. Prints PASS name or FAIL name: reason for each case, then N of M\n"
    "    passed. --untrusted applies grade's limits: INCLUDE only inside SOURCE's\n"
    "    folder, a source of text up to 4 MB, and a budget of processor time (2 s, more\n"
    "    for long cases); --budget sets the budget. --json writes a report with the\n"
    "    details, --junit JUnit XML for CI servers. Exits 0 when every case passes, 1\n"
    "    when one fails or SOURCE does not assemble, 2 for bad arguments, a file that\n"
    "    cannot be read or written, a report that would overwrite an input, an unknown\n"
    "    case or a faulty test file (brimsel-cli: FILE:LINE: Error: MESSAGE). SOURCE\n"
    "    must be a file; a report of - goes to standard output.\n";

// Declared ahead of its definition because the registration below needs its address.
int TestCommand(const Args& args);
const Registration reg({"test", TestCommand, TestUsage});

// The cases run on source under grade's limits (or only a budget), as a report of test.
classroom::SourceReport TestUnderLimits(const std::string& source, const classroom::TestFile& tests,
                                        bool untrusted, std::chrono::milliseconds budget) {
    // The source becomes a class of one: its path serves as the submission's name as well as its
    // file.
    classroom::Submission s;
    s.name = source;
    s.source = source;
    s.root = machine::ContainingFolder(machine::AbsolutePath(source));
    classroom::GradeOptions options;
    options.threads = 1;
    options.budget = budget;
    options.untrusted = untrusted;
    const classroom::ClassReport graded = classroom::GradeFolder(
        machine::ContainingFolder(source), std::vector<classroom::Submission>{s}, tests, options);
    // One submission went in, so the front result is the one for this source.
    const classroom::SubmissionResult& r = graded.submissions.front();
    // The grading result is copied field by field into the report that classroom::TestSource would
    // return, so the caller need not know which way the cases ran.
    classroom::SourceReport report;
    report.source = source;
    report.tests = tests.name;
    report.error = r.error;
    report.warnings = r.warnings;
    report.cases = r.cases;
    report.started = r.startedAt;
    report.seconds = r.seconds;
    return report;
}

int TestCommand(const Args& args) {
    std::string source, testFile, json, junit, only;
    bool untrusted = false;
    // Zero stands for no budget given; only a value above zero selects the limited run by itself,
    // without --untrusted.
    std::chrono::milliseconds budget{0};
    // A value here is the exit code of a command line that ends the command at once; without one,
    // the variables above are filled and the run goes on.
    if (const auto done = Options("test", TestUsage)
                              .Positional("SOURCE", source)
                              .Positional("TESTFILE", testFile)
                              .Value("--json", json)
                              .Value("--junit", junit)
                              .Value("--case", only)
                              .Flag("--untrusted", untrusted)
                              .Value("--budget",
                                     [&budget](const std::string& value) {
                                         return ReadSeconds("--budget", value, budget);
                                     })
                              .Read(args))
        return *done;
    // The cases assemble the source again for each run, and grading's limits read it
    // from its folder: a file it must be.
    if (IsStandardInput(source))
        return ArgumentProblem("test", "SOURCE must be a file, not standard input");

    InputFiles inputs;
    inputs.Add({"SOURCE", source});
    inputs.Add({"TESTFILE", testFile});
    // Compared before anything is opened for writing, since a report on the same path as SOURCE or
    // TESTFILE would destroy that input.
    if (!OutputsApart("test", inputs, {{"--json", json}, {"--junit", junit}})) return 2;
    // Loaded only to find out early that the source can be read, with the usual message and exit
    // code 2 if not; the test run below is given the path, not this text.
    LoadedSource loaded;
    if (!LoadSource(source, loaded)) return 2;
    classroom::TestFile tests = classroom::ReadTestFile(testFile);
    if (!tests.ok()) {
        for (const std::string& e : tests.errors)
            std::fprintf(stderr, "brimsel-cli: %s\n", e.c_str());
        return 2;
    }
    if (!only.empty()) {
        // Filtering happens before the run, so the other cases cost no time and appear in no
        // report. With cases a, b and c, --case b leaves just b; a name that matches nothing
        // empties the list and is an error.
        std::erase_if(tests.cases,
                      [&only](const classroom::TestCase& c) { return c.name != only; });
        if (tests.cases.empty()) {
            std::fprintf(stderr, "brimsel-cli: no case named %s in %s\n", only.c_str(),
                         testFile.c_str());
            return 2;
        }
    }
    // Asked before the cases run, so that a long run is not spent on a report that has nowhere to
    // go.
    if (!CanWriteReport(json) || !CanWriteReport(junit)) return 2;
    const classroom::SourceReport report = untrusted || budget.count() > 0
                                               ? TestUnderLimits(source, tests, untrusted, budget)
                                               : classroom::TestSource(source, tests);
    for (const std::string& w : report.warnings)
        std::fprintf(stderr, "brimsel-cli: %s\n", w.c_str());
    // An error does not return here: the text and the report files are still produced, and the
    // exit code follows from the report.
    if (!report.error.empty()) std::fprintf(stderr, "brimsel-cli: %s\n", report.error.c_str());
    const std::string text = classroom::TestText(report);
    std::fwrite(text.data(), 1, text.size(), stdout);
    bool written = WriteReportFile(json, classroom::TestJson(report));
    // The call stands left of && so that the JUnit file is attempted even when the JSON file
    // failed; the other order would skip it.
    written = WriteReportFile(junit, classroom::TestJUnit(report)) && written;
    // A report that could not be written outranks the test outcome: exit code 2, even if all cases
    // passed.
    if (!written) return 2;
    return report.AllPassed() ? 0 : 1;
}

} // namespace
} // namespace cli
