#pragma once
// Grading a class: the cases of one test file run on every submission in a folder.
//
// Every .s file directly in the folder is one submission, and so is every subfolder
// (its main.s, or its only .s file); names that begin with "." are passed over.
// Submissions are not trusted: a source is read up to a bound and must be text, a
// subfolder's INCLUDE reads only files inside that subfolder and a single file's
// includes nothing, a file or folder that links outside the folder is refused, and
// each submission has a time budget besides the cases' limits of instructions.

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

struct GradeOptions {
    unsigned threads = 0; // 0: as many as the processor runs at once
    // The wall-clock time one submission may take, its assembly and all its cases; 0
    // for 2 s or, for long cases, 20 ns for every instruction the cases allow, if more.
    std::chrono::milliseconds budget{0};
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
};

struct ClassReport {
    std::string folder;                        // as given
    std::string tests;                         // the test file, as named
    std::string error;                         // a folder that cannot be read; else empty
    std::vector<std::string> caseNames;        // in the test file's order
    std::vector<SubmissionResult> submissions; // sorted by name
};

// The budget GradeOptions::budget 0 stands for.
std::chrono::milliseconds DefaultBudget(const TestFile& tests);

// Grades every submission in folder on tests (a test file with errors grades nothing).
ClassReport GradeFolder(const std::string& folder, const TestFile& tests,
                        const GradeOptions& options = {});
// Grades the given submissions, one result each, in their order.
std::vector<SubmissionResult> GradeSubmissions(const std::vector<Submission>& submissions,
                                               const TestFile& tests,
                                               const GradeOptions& options = {});

} // namespace classroom
