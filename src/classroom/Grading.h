#pragma once
// Grading a class: the cases of one test file run on every submission in a folder.
//
// Every .s file directly in the folder is one submission, and so is every subfolder
// (its main.s, or its only .s file); names that begin with "." are passed over.
// Submissions are not trusted: a source is read up to a bound and must be text (its
// INCLUDE files too), a subfolder's INCLUDE reads only files inside that subfolder and
// a single file's includes nothing, a submission that is a symbolic link is not graded
// (it would be graded as the work it links to) and a file in a subfolder that links
// outside it is refused, nothing but a regular file is opened, and each submission
// has a budget of processor time besides the cases' limits of instructions.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "classroom/CaseRun.h"
#include "classroom/TestFile.h"

namespace classroom {

inline constexpr size_t kMaxSubmissionBytes = 4u << 20;

struct Submission {
    std::string name;    // its name in the folder: "alice.s", "bob"
    std::string source;  // the file to assemble, the folder's path as given before it
    std::string root;    // the folder its INCLUDE may read; empty: it may include nothing
    std::string problem; // why it cannot be graded ("no main.s and no .s file"); else empty
};

// The submissions in folder, sorted by name (byte order). A folder that cannot be
// read gives none and its reason in problem.
std::vector<Submission> FindSubmissions(const std::string& folder, std::string& problem);

// How many threads this process may run at once: the processors it may use (its
// affinity, as taskset sets it), at least 1.
unsigned UsableProcessors();

struct GradeOptions {
    unsigned threads = 0; // 0: UsableProcessors()
    // The processor time one submission may take on the thread that grades it, its
    // assembly and all its cases, so that the verdicts do not depend on the load or
    // the number of threads; 0 for 2 s or, for long cases, 20 ns for every instruction
    // the cases allow, if more.
    std::chrono::milliseconds budget{0};
    // Whether the limits on sources apply (the read limit, text only, INCLUDE only
    // inside Submission::root); without them a source is read as the assembler reads it.
    bool untrusted = true;
    size_t maxSourceBytes = kMaxSubmissionBytes; // also the bytes INCLUDE may read in a pass
    // When set, grading ends soon: the cases not run yet are errors.
    const std::atomic<bool>* cancel = nullptr;
    // Called after each submission with how many are done, from the grading threads
    // but never two at once.
    std::function<void(size_t done, size_t total)> progress;
};

struct SubmissionResult {
    std::string name;
    std::string source;
    // Why no case could run (the submission's problem, a source that is not read or does
    // not assemble); every case is then an error with this reason. Else empty.
    std::string error;
    std::vector<CaseResult> cases; // one per case of the test file, in its order
    size_t passed = 0;
    std::vector<std::string> warnings; // Program::warnings
    // The other submissions whose source has the same text (line ends aside), by name.
    std::vector<std::string> sameAs;
    // Grading was cancelled before this submission was done: some of its cases, or
    // all, did not run to their end.
    bool interrupted = false;
    bool started = false; // its grading began (false where it was cancelled before)
    std::chrono::system_clock::time_point startedAt{};
    double seconds = 0; // the wall time its grading took
    // Where its source was read: Program::textSize and textHash.
    size_t textSize = 0;
    uint64_t textHash = 0;
    bool read = false;

    // The points of the cases passed, and of all cases.
    unsigned Points() const;
    unsigned MaxPoints() const;
};

struct ClassReport {
    std::string folder;                        // as given
    std::string tests;                         // the test file, as named
    std::string error;                         // a folder that cannot be read; else empty
    std::vector<std::string> caseNames;        // in the test file's order
    std::vector<SubmissionResult> submissions; // sorted by name
    bool interrupted = false;                  // grading was cancelled before its end
    std::chrono::system_clock::time_point started{};
    double seconds = 0;
};

// The budget GradeOptions::budget 0 stands for.
std::chrono::milliseconds DefaultBudget(const TestFile& tests);

// Grades every submission in folder on tests (a test file with errors grades nothing).
ClassReport GradeFolder(const std::string& folder, const TestFile& tests,
                        const GradeOptions& options = {});
// The same for the submissions FindSubmissions found there.
ClassReport GradeFolder(const std::string& folder, const std::vector<Submission>& submissions,
                        const TestFile& tests, const GradeOptions& options = {});
// Grades the given submissions, one result each, in their order, and names in each
// the others whose source has the same text (SubmissionResult::sameAs).
std::vector<SubmissionResult> GradeSubmissions(const std::vector<Submission>& submissions,
                                               const TestFile& tests,
                                               const GradeOptions& options = {});

} // namespace classroom
