// Grading a class folder: which entries are submissions, hostile submissions that end
// as error or fail rows (never a crash or a hang), the time budget, cancelling, and
// the same results whatever the number of threads.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#ifdef __linux__
#include <sched.h>
#endif

#include "TempFolder.h"
#include "classroom/Grading.h"
#include "classroom/Reports.h"

namespace {

using namespace classroom;
namespace fs = std::filesystem;

// P1 := 2 * P0, then 2 * P0 + 1, then a halt.
const char* const kTwice = " ORG\n RDX P0\n ADX A\n WRX P1\n INX A\n WRX P1\n DB 0F0H\n";
// The same with 2 * P0 + 2 second.
const char* const kOffByOne = " ORG\n RDX P0\n ADX A\n WRX P1\n INX A\n INX A\n WRX P1\n DB 0F0H\n";

// kTwice passes both cases: P0 = 5 makes it write 10 and then 11, and P0 = 1 makes it write 2 and
// then 3. kOffByOne fails both, ending with 12 in the first and writing 2 and 4 in the second.
const char* const kTests = R"([[test]]
name = "five"
steps = 1000
set = { P0 = 5 }
expect = { P1 = 11 }
halt = true

[[test]]
name = "writes"
steps = 1000
set = { P0 = 1 }
writes = { P1 = [2, 3] }
)";

// A class folder with every kind of submission, good and hostile, and a folder beside
// it that links lead to.
class Grading : public ::testing::Test {
  protected:
    // Lays out 17 submissions. tests.toml, notes.txt and .hidden must not be counted among them,
    // so adding an entry here means changing the totals, the CSV rows and the indexes in the tests
    // below.
    void SetUp() override {
        // This holds a program that would pass, so following the link leo by mistake would show up
        // as full marks.
        fs::create_directories(dir.Path() / "outside");
        dir.Write("outside/main.s", kTwice);
        // dave gets no file at all further down, which makes it the folder without any source.
        for (const char* folder :
             {"bob", "carol", "dave", "erin", "frank", "gina", "hank", "judy", "kate", ".hidden"})
            fs::create_directories(dir.Path() / "class" / folder);
        dir.Write("class/tests.toml", kTests);
        dir.Write("class/notes.txt", "not a submission");
        dir.Write("class/alice.s", kTwice);
        dir.Write("class/bob/main.s", kOffByOne);
        // The correct program under another name: if it were chosen over main.s, bob would pass
        // and the mistake would show.
        dir.Write("class/bob/other.s", kTwice);
        dir.Write("class/carol/prog.s", kTwice); // the only .s file
        // Two .s files and no main.s leave no rule for choosing one, even though both hold the
        // same text.
        dir.Write("class/erin/a.s", kTwice);
        dir.Write("class/erin/b.s", kTwice);
        // The files named by frank and gina do exist, so their errors come from the rule that an
        // INCLUDE stays in its own folder and not from a missing file.
        dir.Write("class/frank/main.s", " ORG\n INCLUDE ../tests.toml\n");
        dir.Write("class/gina/main.s", " ORG\n INCLUDE ../bob/main.s\n");
        dir.Write("class/hank/main.s", " ORG\n INCLUDE /etc/passwd\n");
        // The name looks local, but link.s is a symbolic link to ../alice.s, so the check has to
        // look at where the path really ends.
        dir.Write("class/kate/main.s", " ORG\n INCLUDE link.s\n");
        // alice.s lies right beside it, yet a loose file in the class folder may include nothing,
        // since its neighbours are other submissions.
        dir.Write("class/ivan.s", " ORG\n INCLUDE alice.s\n");
        dir.Write("class/loop.s", " ORG\n DEX P ; runs itself for ever\n");
        // 10 MB of blanks that begin as a valid source, so the size is the only thing to object
        // to.
        std::string huge(10u << 20, ' ');
        huge.replace(0, 10, " ORG\n INX A");
        dir.Write("class/huge.s", huge);
        // The literal is split because \x7F followed by E would be read as one longer hex escape.
        // The explicit length of 10 keeps the NUL bytes, and the byte reported is the $02 after
        // the letters.
        dir.Write("class/junk.s", std::string("\x7F"
                                              "ELF\x02\x01\x01\x00\x00\x00",
                                              10));
        dir.Write("class/nul.s", std::string(" ORG\n INX A\0\n", 13));
        dir.Write("class/.hidden/main.s", kTwice);
        std::error_code ec;
        // A relative target is resolved from the folder the link is in, so this one leads from
        // class/judy to class/bob/main.s.
        fs::create_symlink("../bob/main.s", dir.Path() / "class" / "judy" / "main.s", ec);
        fs::create_symlink("../alice.s", dir.Path() / "class" / "kate" / "link.s", ec);
        fs::create_directory_symlink("../outside", dir.Path() / "class" / "leo", ec);
        fs::create_symlink("/etc/passwd", dir.Path() / "class" / "mallory.s", ec);
        if (ec) GTEST_SKIP() << "no symbolic links here";
        // The text comes from kTests; "tests.toml" is only the name used in messages. A fatal
        // failure here keeps the test body from running.
        tests = ParseTestFile(kTests, "tests.toml");
        ASSERT_TRUE(tests.ok()) << tests.ErrorText();
    }

    std::string Class() const { return dir / "class"; }

    testsupport::TempFolder dir;
    TestFile tests;
};

TEST_F(Grading, HostileSubmissionsAreErrorOrFailRows) {
    GradeOptions options;
    options.threads = 2;
    // The callback below changes these plain counters without a lock, so the test relies on
    // progress calls never overlapping, even with two grading threads.
    size_t calls = 0, last = 0;
    options.progress = [&](size_t done, size_t total) {
        ++calls;
        last = done;
        EXPECT_EQ(total, 17u);
    };
    // The rows come back sorted by name, whichever thread finishes first; the indexes 1, 2 and 14
    // used below depend on that.
    const ClassReport report = GradeFolder(Class(), tests, options);
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(calls, 17u);
    // The last call must report the full count, so the numbers may not arrive out of order.
    EXPECT_EQ(last, 17u);
    // alice.s and carol/prog.s hold the same text.
    EXPECT_EQ(GradeCsv(report), "submission,passed,total,points,max_points,same_as,five,writes\n"
                                "alice.s,2,2,2,2,carol,pass,pass\n"
                                "bob,0,2,0,2,,fail,fail\n"
                                "carol,2,2,2,2,alice.s,pass,pass\n"
                                "dave,0,2,0,2,,error,error\n"
                                "erin,0,2,0,2,,error,error\n"
                                "frank,0,2,0,2,,error,error\n"
                                "gina,0,2,0,2,,error,error\n"
                                "hank,0,2,0,2,,error,error\n"
                                "huge.s,0,2,0,2,,error,error\n"
                                "ivan.s,0,2,0,2,,error,error\n"
                                "judy,0,2,0,2,,error,error\n"
                                "junk.s,0,2,0,2,,error,error\n"
                                "kate,0,2,0,2,,error,error\n"
                                "leo,0,2,0,2,,error,error\n"
                                "loop.s,0,2,0,2,,fail,fail\n"
                                "mallory.s,0,2,0,2,,error,error\n"
                                "nul.s,0,2,0,2,,error,error\n");

    const std::string c = Class() + "/";
    const std::pair<const char*, std::string> errors[] = {
        {"dave", c + "dave: Error: no main.s and no .s file"},
        {"erin", c + "erin: Error: no main.s and 2 .s files"},
        {"frank", c + "frank/main.s:2: Error: Include Outside Folder"},
        {"gina", c + "gina/main.s:2: Error: Include Outside Folder"},
        {"hank", c + "hank/main.s:2: Error: Include Outside Folder"},
        {"huge.s", c + "huge.s: Error: larger than 4 MB, not a source"},
        {"ivan.s", c + "ivan.s:2: Error: Include Not Allowed"},
        {"judy", c + "judy/main.s: Error: links outside its folder"},
        {"junk.s", c + "junk.s:1: Error: the control byte $02, not a source text"},
        {"kate", c + "kate/main.s:2: Error: Include Outside Folder"},
        {"leo", c + "leo: Error: a link to ../outside, not a submission"},
        {"mallory.s", c + "mallory.s: Error: a link to /etc/passwd, not a submission"},
        {"nul.s", c + "nul.s:2: Error: a NUL byte, not a source text"},
    };
    // The lambda copies name with an initialiser because C++17 does not let a structured binding
    // be captured directly.
    for (const auto& [name, error] : errors) {
        const auto s =
            std::find_if(report.submissions.begin(), report.submissions.end(),
                         [name = name](const SubmissionResult& r) { return r.name == name; });
        ASSERT_NE(s, report.submissions.end()) << name;
        EXPECT_EQ(s->error, error);
        ASSERT_EQ(s->cases.size(), 2u);
        // When nothing could be run, the reason is repeated on the cases, so a reader of a single
        // case still sees it.
        EXPECT_EQ(messages::Text(s->cases[1].reason), error);
    }
    const SubmissionResult& bob = report.submissions[1];
    EXPECT_EQ(bob.source, c + "bob/main.s") << "main.s before any other .s file";
    // With P0 = 5 this program writes 10, adds 2 and writes 12, which is $000C. The seven
    // instructions are RDX, ADX, WRX, two INX, WRX and the halt.
    EXPECT_EQ(messages::Text(bob.cases[0].reason),
              "P1 is $000C, expected $000B (ended at a halt after 7 instructions)");
    EXPECT_EQ(report.submissions[2].source, c + "carol/prog.s");
    const SubmissionResult& loop = report.submissions[14];
    // P1 is never written and stays 0, and both broken expectations are joined in one reason.
    // Reaching the step limit is a fail, while running out of time is an error.
    EXPECT_EQ(messages::Text(loop.cases[0].reason),
              "P1 is $0000, expected $000B; expected a halt (ended at the "
              "limit of 1000 instructions)");
}

TEST_F(Grading, TheSameResultsOnAnyNumberOfThreads) {
    GradeOptions one;
    one.threads = 1;
    GradeOptions three;
    three.threads = 3;
    const ClassReport a = GradeFolder(Class(), tests, one);
    const ClassReport b = GradeFolder(Class(), tests, three);
    // Comparing the whole text also covers row order and the lists of equal sources, so nothing
    // that varies between runs may enter these reports.
    EXPECT_EQ(GradeJson(a), GradeJson(b));
    EXPECT_EQ(GradeTable(a), GradeTable(b));
}

TEST_F(Grading, ARunawaySubmissionRunsOutOfTime) {
    const TestFile endless = ParseTestFile(R"([[test]]
name = "long"
steps = 1000000000
halt = true
[[test]]
name = "after"
halt = true
)",
                                           "endless.toml");
    GradeOptions options;
    // The budget belongs to the submission, not to each case: "long" uses it up and "after" is
    // then never started.
    options.budget = std::chrono::milliseconds(100);
    std::string problem;
    std::vector<Submission> loop = FindSubmissions(Class(), problem);
    // Only loop.s is kept, so the test spends its 100 ms once and not on the other entries.
    loop.erase(std::remove_if(loop.begin(), loop.end(),
                              [](const Submission& s) { return s.name != "loop.s"; }),
               loop.end());
    ASSERT_EQ(loop.size(), 1u);
    const std::vector<SubmissionResult> results = GradeSubmissions(loop, endless, options);
    ASSERT_EQ(results.size(), 1u);
    const std::vector<CaseResult>& cases = results[0].cases;
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[0].verdict, Verdict::Error);
    // rfind with position 0 tests for a prefix. The instruction count that follows depends on the
    // speed of the machine and cannot be compared.
    EXPECT_EQ(messages::Text(cases[0].reason)
                  .rfind("out of time: the submission's 100 ms ran out after ", 0),
              0u)
        << cases[0].reason;
    EXPECT_EQ(cases[1].verdict, Verdict::Error);
    EXPECT_EQ(messages::Text(cases[1].reason), "not run: the submission's 100 ms ran out");
    // The default grows with the step limits: a case of 1000 million steps brings it to about 20
    // seconds, while two cases of 1000 steps get 2 seconds.
    EXPECT_EQ(DefaultBudget(endless), std::chrono::milliseconds(20'002));
    EXPECT_EQ(DefaultBudget(tests), std::chrono::milliseconds(2000));
}

TEST_F(Grading, CancelledGradingRunsNothingMore) {
    // Set before grading starts, so no case runs, yet each submission still gets its row. The
    // options hold only a pointer, so the flag must outlive the call.
    std::atomic<bool> cancel{true};
    GradeOptions options;
    options.cancel = &cancel;
    const ClassReport report = GradeFolder(Class(), tests, options);
    ASSERT_EQ(report.submissions.size(), 17u);
    EXPECT_EQ(messages::Text(report.submissions[0].cases[0].reason),
              "not run: grading was cancelled");
}

TEST_F(Grading, FoldersThatCannotBeGraded) {
    const ClassReport missing = GradeFolder(dir / "nowhere", tests);
    EXPECT_EQ(missing.error,
              dir / "nowhere" + ": Error: cannot read the folder: No such file or directory");
    EXPECT_TRUE(missing.submissions.empty());
    // The class folder is fine here; a test file without tests is enough to stop grading before
    // any row is made.
    const ClassReport badTests = GradeFolder(Class(), ParseTestFile("", "t.toml"));
    EXPECT_EQ(badTests.error, "t.toml:1: Error: no [[test]] in the file");
    EXPECT_TRUE(badTests.submissions.empty());
}

// Returns a reference into report, so report must outlive it. An unknown name records a failure
// and yields an empty result, which lets callers read fields without checking first.
const SubmissionResult& Named(const ClassReport& report, const std::string& name) {
    static const SubmissionResult none;
    for (const SubmissionResult& s : report.submissions)
        if (s.name == name) return s;
    ADD_FAILURE() << "no submission " << name;
    return none;
}

// A submission that is a symbolic link was graded as the work it links to (full marks
// for bob.s -> alice.s and for carl -> dora/); an INCLUDE file with a NUL was cut there
// without a word, and a FIFO named by INCLUDE was passed over as if missing.
TEST(GradingFiles, LinksIncludedFilesAndTheSameSource) {
    testsupport::TempFolder dir;
    for (const char* folder : {"class/dora", "class/self", "class/ed", "class/pipe", "class/gone"})
        fs::create_directories(dir.Path() / folder);
    dir.Write("class/alice.s", kTwice);
    dir.Write("class/dora/main.s", kTwice);
    std::string crlf;
    for (const char c : std::string(kTwice))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dir.Write("class/dup.s", crlf); // the same text, line ends aside
    dir.Write("class/ed/main.s", " ORG\n INCLUDE h.s\n");
    dir.Write("class/ed/h.s", std::string(" RDX P0\n ADX A\0 WRX P1\n", 24));
    dir.Write("class/pipe/main.s", " ORG\n INCLUDE p.s\n");
    // kTwice + 5 skips its first line, " ORG\n", which this source already has. The file on disk
    // is show.s, so Show.s is not found where case matters.
    dir.Write("class/gone/main.s", std::string(" ORG\n INCLUDE Show.s\n") + (kTwice + 5));
    dir.Write("class/gone/show.s", " INX A\n");
    // A UTF-16 byte order mark, then " ORG\r\n" with two bytes to a character: 2 + 12 = 14 bytes.
    dir.Write("class/wide.s", std::string("\xFF\xFE \0O\0R\0G\0\r\0\n\0", 14));
    std::error_code ec;
    fs::create_symlink("alice.s", dir.Path() / "class" / "bob.s", ec);
    fs::create_directory_symlink("dora", dir.Path() / "class" / "carl", ec);
    // The link names itself, so resolving it never reaches a file.
    fs::create_symlink("main.s", dir.Path() / "class" / "self" / "main.s", ec);
    if (ec) GTEST_SKIP() << "no symbolic links here";
#if defined(_WIN32)
    GTEST_SKIP() << "no FIFOs here";
#elif !defined(__EMSCRIPTEN__) // node's files, under WebAssembly, have no FIFOs
    // Opening a FIFO for reading waits until something writes to it, and nothing here does. It has
    // to be refused by its type, or grading would hang.
    ASSERT_EQ(::mkfifo((dir / "class/pipe/p.s").c_str(), 0600), 0);
#endif
    const TestFile tests = ParseTestFile(kTests, "tests.toml");

    const ClassReport report = GradeFolder(dir / "class", tests);
    const std::string c = dir / "class/";
    const std::pair<const char*, std::string> errors[] = {
        {"bob.s", c + "bob.s: Error: a link to alice.s, not a submission"},
        {"carl", c + "carl: Error: a link to dora, not a submission"},
        {"self", c + "self/main.s: Error: a symbolic link that leads round in a loop"},
        {"ed", c + "ed/h.s:2: Error: a NUL byte, not a source text"},
#ifndef __EMSCRIPTEN__
        {"pipe", c + "pipe/main.s:2: Error: Cannot open file p.s: it is not a file"},
#endif
        {"wide.s", c + "wide.s:1: Error: UTF-16 text (what Notepad saves as \"Unicode\"), not a "
                       "source text: save it with the encoding UTF-8 or ANSI"},
    };
    for (const auto& [name, error] : errors) {
        const SubmissionResult& s = Named(report, name);
        EXPECT_EQ(s.error, error) << name;
        EXPECT_EQ(s.passed, 0u) << name;
    }
    EXPECT_EQ(Named(report, "bob.s").source, "") << "a link has no source of its own";
    // The links bob.s and carl are absent although they lead to this same text, and a submission
    // does not list itself.
    EXPECT_EQ(Named(report, "alice.s").sameAs, (std::vector<std::string>{"dora", "dup.s"}));
    EXPECT_EQ(Named(report, "dup.s").sameAs, (std::vector<std::string>{"alice.s", "dora"}));
    EXPECT_TRUE(Named(report, "ed").sameAs.empty());
    // A missing INCLUDE (wrong case) is still skipped, now with a warning.
    const SubmissionResult& gone = Named(report, "gone");
    EXPECT_EQ(gone.passed, 2u) << gone.error;
    EXPECT_EQ(gone.warnings, (std::vector<std::string>{
                                 c + "gone/main.s:2: Warning: INCLUDE file Show.s not found: "
                                     "nothing included"}));
}

#ifdef __linux__
// The budget was wall time: 64 correct programs graded on 64 threads on 2 processors
// ran out of time (49 of them), and the default number of threads ignored the
// processors this process may use.
TEST(GradingFiles, TheSameVerdictsOnAnyNumberOfThreadsOnTwoProcessors) {
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "fewer than 2 processors";
    cpu_set_t two;
    CPU_ZERO(&two);
    // Takes the first two processors this process may already use: from {1, 4, 5} it picks 1 and
    // 4.
    for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < 2; ++cpu)
        if (CPU_ISSET(cpu, &before)) CPU_SET(cpu, &two), ++n;
    // New threads inherit this mask, so the grading threads started later are held to the same two
    // processors.
    ASSERT_EQ(::sched_setaffinity(0, sizeof two, &two), 0);
    // Puts the old mask back on every way out, a failed ASSERT included; otherwise later tests in
    // this process would stay on two processors.
    struct Restore {
        cpu_set_t set;
        ~Restore() { ::sched_setaffinity(0, sizeof set, &set); }
    } restore{before};
    EXPECT_EQ(UsableProcessors(), 2u);

    testsupport::TempFolder dir;
    // The names run from s100 to s163, all of one length, so sorting keeps their order. The number
    // in each comment makes the texts differ.
    fs::create_directories(dir.Path() / "class");
    // Each runs 20 million instructions, a few milliseconds of processor time.
    for (int i = 0; i < 64; ++i)
        dir.Write("class/s" + std::to_string(100 + i) + ".s",
                  " ORG ; " + std::to_string(i) + "\n CLX A\n STX P\n");
    const TestFile tests = ParseTestFile(
        "[[test]]\nname = \"runs on\"\nsteps = 20000000\nhalt = false\n", "tests.toml");
    GradeOptions options;
    // With 64 threads on 2 processors, a program needing 10 ms of processor time may take some 320
    // ms by the clock. Only a budget counted in processor time lets it finish.
    options.budget = std::chrono::milliseconds(250);
    options.threads = 1;
    const std::string alone = GradeCsv(GradeFolder(dir / "class", tests, options));
    options.threads = 64;
    const std::string many = GradeCsv(GradeFolder(dir / "class", tests, options));
    EXPECT_EQ(many, alone);
    // Without this check, two runs that both ran out of time would compare equal and pass.
    EXPECT_EQ(alone.find("error"), std::string::npos) << alone;
}
#endif

} // namespace
