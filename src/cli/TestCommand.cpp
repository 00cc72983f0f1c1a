/*
 * Runs one source through the cases of a test file, prints the outcome and writes the optional
 * reports. Both input files are read before TestSource is called, and trouble with either ends
 * with 2. After that, only a report that cannot be written gives 2; otherwise AllPassed decides
 * between 0 and 1.
 */
#include <cstdio>
#include <string>

#include "classroom/Reports.h"
#include "classroom/SourceTest.h"
#include "classroom/TestFile.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/SourceLoad.h"
#include "machine/FileIo.h"

namespace cli {

namespace {
const char* const TestUsage =
    "brimsel-cli test SOURCE TESTFILE [--json FILE] [--junit FILE]\n"
    "    Assembles SOURCE as asm does (no files written) and runs every case of the\n"
    "    TOML test file TESTFILE on it, each from a fresh start. Prints PASS name or\n"
    "    FAIL name: reason for each case, then N of M passed. --json writes a report\n"
    "    with the details, --junit JUnit XML for CI servers. Exits 0 when every case\n"
    "    passes, 1 when one fails or SOURCE does not assemble, 2 for bad arguments, a\n"
    "    file that cannot be read or written, or a faulty test file\n"
    "    (FILE:LINE: Error: MESSAGE).\n";

int TestCommand(const Args& args);
const Registration reg({"test", TestCommand, TestUsage});

int TestCommand(const Args& args) {
    std::string source, testFile, json, junit;
    if (!Options("test", TestUsage)
             .Positional("SOURCE", source)
             .Positional("TESTFILE", testFile)
             .Value("--json", json)
             .Value("--junit", junit)
             .Read(args))
        return 2;

    LoadedSource loaded;
    // Settles the exit code for an unreadable source early; TestSource is later given the name,
    // not this text.
    if (!LoadSource(source, loaded)) return 2;
    const classroom::TestFile tests = classroom::ReadTestFile(testFile);
    if (!tests.ok()) {
        std::fputs(tests.ErrorText().c_str(), stderr);
        return 2;
    }
    const classroom::SourceReport report = classroom::TestSource(source, tests);
    // There is no return here: the text and the report files are still produced when the report
    // carries an error.
    if (!report.error.empty()) std::fprintf(stderr, "%s\n", report.error.c_str());
    const std::string text = classroom::TestText(report);
    std::fwrite(text.data(), 1, text.size(), stdout);
    // A failed write outranks the results, so even a run with all cases passed gives 2.
    if (!WriteReportFile(json, classroom::TestJson(report)) ||
        !WriteReportFile(junit, classroom::TestJUnit(report)))
        return 2;
    return report.AllPassed() ? 0 : 1;
}

} // namespace
} // namespace cli
