/*
 * Turns the arguments of grade into one call of GradeFolder, and its report into a printed table
 * and optional files. The test file is read first and a faulty one ends the command, so no
 * submission is graded against it. Bad arguments, an unusable test file, an error in the report
 * and a file that cannot be written all give 2; failing submissions do not change the 0.
 */
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>

#include "classroom/Grading.h"
#include "classroom/Reports.h"
#include "classroom/TestFile.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/SourceLoad.h"
#include "machine/FileIo.h"

namespace cli {

namespace {
const char* const GradeUsage =
    "brimsel-cli grade FOLDER TESTFILE [--jobs N] [--csv FILE] [--json FILE]\n"
    "    Grades every submission in FOLDER on the cases of TESTFILE: each .s file\n"
    "    directly in FOLDER, and each subfolder (its main.s, or its only .s file). A\n"
    "    submission may INCLUDE only files inside its own subfolder (a single file\n"
    "    includes nothing), is read up to 4 MB, and has 2 s of wall time (more for\n"
    "    long cases: 20 ns for every instruction its cases allow) besides the step\n"
    "    limits. Prints a table; --csv writes submission,passed,total and a column per\n"
    "    case (pass, fail or error), --json the details. Runs on N threads (default:\n"
    "    the machine's cores). Exits 0 when the grading ran, whatever the results; 2\n"
    "    for bad arguments, a folder or file that cannot be read or written, or a\n"
    "    faulty test file.\n";

// Declared ahead because reg, whose constructor adds the command to the list during static
// initialisation, names it.
int GradeCommand(const Args& args);
const Registration reg({"grade", GradeCommand, GradeUsage});

int GradeCommand(const Args& args) {
    std::string folder, testFile, csv, json;
    unsigned jobs = 0;
    if (!Options("grade", GradeUsage)
             .Positional("FOLDER", folder)
             .Positional("TESTFILE", testFile)
             .Value("--jobs",
                    [&jobs](const std::string& value) -> std::string {
                        const char* end = value.data() + value.size();
                        const auto [ptr, ec] = std::from_chars(value.data(), end, jobs);
                        // from_chars takes no sign or leading blank here and stops at the first
                        // character that is no digit: "8x" leaves ptr short of end. "0" fails the
                        // range check, so after a good Read a 0 in jobs can only mean that --jobs
                        // was not given.
                        if (ec != std::errc() || ptr != end || jobs < 1 || jobs > 256)
                            return "--jobs needs a whole number from 1 to 256, not " + value;
                        return {};
                    })
             .Value("--csv", csv)
             .Value("--json", json)
             .Read(args))
        return 2;

    const classroom::TestFile tests = classroom::ReadTestFile(testFile);
    if (!tests.ok()) {
        std::fputs(tests.ErrorText().c_str(), stderr);
        return 2;
    }
    classroom::GradeOptions options;
    options.threads = jobs;
    const classroom::ClassReport report = classroom::GradeFolder(folder, tests, options);
    if (!report.error.empty()) {
        std::fprintf(stderr, "brimsel-cli: %s\n", report.error.c_str());
        return 2;
    }
    const std::string table = classroom::GradeTable(report);
    std::fwrite(table.data(), 1, table.size(), stdout);
    // The table is already printed at this point. A CSV that cannot be written stops the JSON from
    // being tried.
    if (!WriteReportFile(csv, classroom::GradeCsv(report)) ||
        !WriteReportFile(json, classroom::GradeJson(report)))
        return 2;
    return 0;
}

} // namespace
} // namespace cli
