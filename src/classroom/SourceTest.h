#pragma once
// A source file assembled as `brimsel-cli asm` assembles it, with no file written, and
// the cases of a test file run on it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "classroom/CaseRun.h"
#include "classroom/TestFile.h"
#include "machine/Machine.h"

namespace classroom {

// What a source may be and read, for sources nobody vouches for; the defaults take
// any source as the assembler does.
struct SourceLimits {
    size_t maxBytes = SIZE_MAX; // a larger source file is refused unassembled
    // A NUL, a control character or UTF-16 text refuses the source, and so does an
    // INCLUDE file that holds one (TextProblem).
    bool textOnly = false;
    std::string includeRoot; // assembler::Assembler::IncludeRoot
    bool includeRefused = false;
    size_t includeByteLimit = assembler::kMaxIncludedBytes;
};

struct Program {
    std::string source;     // as given
    machine::Machine image; // after a good assembly, R0 = 0
    // Why there is nothing to run, as one line: the first assembly error as
    // "FILE:LINE: Error: MESSAGE" (FILE named as the source was given), a file that
    // cannot be read, a source without bytes. Empty after a good assembly.
    std::string error;
    // After a good assembly: "FILE:LINE: Warning: MESSAGE" for each warning, in order.
    std::vector<std::string> warnings;
    // Where the source was read: the size and a hash of its text with every line end
    // made LF, to find sources that are the same (SameLineEnds).
    bool read = false;
    size_t textSize = 0;
    uint64_t textHash = 0;
    bool ok() const { return error.empty(); }
};

// Why a text is no source text, for a source nobody vouches for: "a NUL byte, not a
// source text", "the control byte $02, not a source text", or that it is UTF-16 text
// and how to save it instead; line is set to the 0-based line of the byte (0 for
// UTF-16). Empty for a text.
std::string TextProblem(std::string_view text, int32_t& line);

// text with every line end (CR LF, CR, LF) made LF: two sources are the same where
// these are.
std::string SameLineEnds(std::string_view text);

// Assembles the source at path source (INCLUDE names relative to its folder).
Program AssembleSource(const std::string& source, const SourceLimits& limits = {});

// The cases of a test file run on one source.
struct SourceReport {
    std::string source;                // as given
    std::string tests;                 // the test file, as named
    std::string error;                 // Program::error, or the test file's first error
    std::vector<std::string> warnings; // Program::warnings
    // One per case, in the file's order; where the source did not assemble, each an
    // Error with that as its reason.
    std::vector<CaseResult> cases;

    // When the run began, and the seconds it took, for the JUnit report.
    std::chrono::system_clock::time_point started{};
    double seconds = 0;

    size_t Passed() const;
    unsigned Points() const;
    unsigned MaxPoints() const;
    bool AllPassed() const { return error.empty() && Passed() == cases.size(); }
};

// Assembles source and runs every case of tests on it (a test file with errors runs
// nothing). stop and done as for CheckCases.
SourceReport TestSource(const std::string& source, const TestFile& tests,
                        const std::atomic<bool>* stop = nullptr,
                        const std::function<void(const CaseResult&)>& done = {});

} // namespace classroom
