/*
 * Carries out the grade subcommand: reads the arguments, loads the test cases and submissions,
 * checks the outputs and only then lets GradeFolder run the cases. A problem found before that
 * point is printed on standard error and returns 2. The signal handler and the grading share one
 * atomic flag, handed over as the cancel pointer, so after Ctrl+C control still comes back here.
 * The table then goes to standard output, the report files follow, and the exit code is settled
 * last.
 */
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "classroom/Grading.h"
#include "classroom/Reports.h"
#include "classroom/TestFile.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Outputs.h"
#include "cli/SourceLoad.h"
#include "cli/Terminal.h"
#include "machine/FileIo.h"

namespace cli {

namespace {
const char* const GradeUsage =
    "brimsel-cli grade FOLDER TESTFILE [--jobs N] [--budget SECONDS] [--csv FILE]\n"
    "                  [--json FILE] [--junit FILE] [--feedback DIR]\n"
    "    Grades every submission in FOLDER on the cases of TESTFILE: each .s file\n"
    "    directly in FOLDER, and each subfolder (its main.s, or its only .s file); one\n"
    "    that is a symbolic link is not graded. A submission may INCLUDE only files\n"
    "    inside its own subfolder (a single file includes nothing), is read up to 4 MB,\n"
    "    and has a budget of processor time besides the step limits: 2 s (more for long\n"
    "    cases: 20 ns for every instruction its cases allow), or SECONDS. Prints a table;\n"
    "    --csv writes submission,passed,total,points,max_points,same_as (the\n"
    "    submissions with the same source) and a column per case (pass, fail, error\n"
    "    or interrupted), a field that a spreadsheet would run as a formula after a\n"
    "    '; --json the details, --junit JUnit XML with a testsuite per submission,\n"
    "    --feedback a text file per submission into DIR (NAME.txt). Runs on N\n"
    "    threads (default: the processors it may use). Ctrl+C ends the grading and\n"
    "    writes the reports of what was graded, marked interrupted (exit 130).\n"
    "    Exits 0 when the grading ran, whatever the results; 2 for bad arguments, a\n"
    "    folder or file that cannot be read or written, a report that would overwrite\n"
    "    an input, or a faulty test file.\n";

int GradeCommand(const Args& args);
const Registration reg({"grade", GradeCommand, GradeUsage});

// Raised by Ctrl+C; a second Ctrl+C ends the process at once.
std::atomic<bool> interrupted{false};
// A handler can cut into code at any point, so it only stores to an atomic and resets the signal;
// printing or allocating memory here could deadlock.
extern "C" void OnGradeInterrupt(int) {
    interrupted.store(true);
    std::signal(SIGINT, SIG_DFL);
}

// The feedback file of a submission.
std::string FeedbackFile(const std::string& dir, const std::string& name) {
    // The extension is appended to the name, not put in place of one: a submission lab.v2 gets
    // lab.v2.txt, where replace_extension would give lab.txt and could make two submissions
    // collide.
    return (std::filesystem::path(dir) / (name + ".txt")).string();
}

int GradeCommand(const Args& args) {
    std::string folder, testFile, csv, json, junit, feedback;
    // Zero here and in budget means the option was not given; neither option can yield it, as
    // --jobs starts at 1 and ReadSeconds at one millisecond.
    unsigned jobs = 0;
    std::chrono::milliseconds budget{0};
    if (const auto done =
            Options("grade", GradeUsage)
                .Positional("FOLDER", folder)
                .Positional("TESTFILE", testFile)
                .Value("--jobs",
                       [&jobs](const std::string& value) -> std::string {
                           const char* end = value.data() + value.size();
                           const auto [ptr, ec] = std::from_chars(value.data(), end, jobs);
                           if (ec != std::errc() || ptr != end || jobs < 1 || jobs > 256)
                               return "--jobs needs a whole number from 1 to 256, not " + value;
                           return {};
                       })
                .Value("--budget",
                       [&budget](const std::string& value) {
                           return ReadSeconds("--budget", value, budget);
                       })
                .Value("--csv", csv)
                .Value("--json", json)
                .Value("--junit", junit)
                .Value("--feedback", feedback)
                .Read(args))
        return *done;

    const classroom::TestFile tests = classroom::ReadTestFile(testFile);
    if (!tests.ok()) {
        for (const std::string& e : tests.errors)
            std::fprintf(stderr, "brimsel-cli: %s\n", e.c_str());
        return 2;
    }
    std::string problem;
    const std::vector<classroom::Submission> submissions =
        classroom::FindSubmissions(folder, problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "brimsel-cli: %s\n", problem.c_str());
        return 2;
    }

    // Every report is checked before the grading begins: none may overwrite an input
    // or another report, and each must be writable.
    InputFiles inputs;
    inputs.Add({"TESTFILE", testFile});
    // Files already below FOLDER count as inputs, at any depth, so a report aimed at one of them
    // is refused, while a new name inside FOLDER is accepted.
    inputs.AddFolder(folder, "the submission file");
    std::vector<NamedFile> outputs = {{"--csv", csv}, {"--json", json}, {"--junit", junit}};
    if (!feedback.empty())
        for (const classroom::Submission& s : submissions)
            outputs.push_back({"the feedback file", FeedbackFile(feedback, s.name)});
    // Comes before the feedback folder is created, so a refusal leaves no new folder behind.
    if (!OutputsApart("grade", inputs, outputs)) return 2;
    if (!feedback.empty()) {
        std::error_code ec, kind;
        // A folder that is already there is no error, yet create_directories returns false for it;
        // the is_directory test decides instead, and ec only adds the reason to the message.
        std::filesystem::create_directories(feedback, ec);
        if (!std::filesystem::is_directory(feedback, kind)) {
            std::fprintf(stderr, "brimsel-cli: Cannot create folder %s%s%s\n", feedback.c_str(),
                         ec ? ": " : "", ec ? ec.message().c_str() : "");
            return 2;
        }
    }
    // One probe, .check.txt, answers for the whole feedback folder; reports not asked for are
    // empty paths, which CanWriteReport lets pass.
    for (const std::string& report :
         {csv, json, junit, feedback.empty() ? std::string() : FeedbackFile(feedback, ".check")})
        if (!CanWriteReport(report)) return 2;

    classroom::GradeOptions options;
    options.threads = jobs;
    options.budget = budget;
    // Cleared before the handler is installed: the other way round, a Ctrl+C between the two would
    // be wiped out.
    interrupted.store(false);
    options.cancel = &interrupted;
    const bool progress = StandardErrorIsTerminal();
    if (progress)
        options.progress = [](size_t done, size_t total) {
            std::fprintf(stderr, "\rgraded %zu of %zu", done, total);
        };
    std::signal(SIGINT, OnGradeInterrupt);
    const classroom::ClassReport report =
        classroom::GradeFolder(folder, submissions, tests, options);
    std::signal(SIGINT, SIG_DFL);
    if (progress) std::fputs("\r\033[K", stderr);

    const std::string table = classroom::GradeTable(report);
    std::fwrite(table.data(), 1, table.size(), stdout);
    // Every report that can be written is; each that cannot says so.
    bool written = WriteReportFile(csv, classroom::GradeCsv(report));
    // The call stands left of && so that it runs even when an earlier report failed; with written
    // first, short-circuiting would skip it.
    written = WriteReportFile(json, classroom::GradeJson(report)) && written;
    written = WriteReportFile(junit, classroom::GradeJUnit(report)) && written;
    // A submission that an interruption kept from starting gets no feedback file, and one left by
    // an earlier run stays as it was.
    if (!feedback.empty())
        for (const classroom::SubmissionResult& s : report.submissions)
            if (s.started)
                written = WriteReportFile(FeedbackFile(feedback, s.name),
                                          classroom::FeedbackText(report, s)) &&
                          written;
    // Interruption outranks a failed write: 130 is returned even when written is false.
    if (report.interrupted) {
        std::fprintf(stderr, "brimsel-cli: grading was interrupted\n");
        return 130;
    }
    return written ? 0 : 2;
}

} // namespace
} // namespace cli
