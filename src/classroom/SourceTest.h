#pragma once
// A source file assembled as `brimsel-cli asm` assembles it, with no file written, and
// the cases of a test file run on it.

#include <atomic>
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
    bool textOnly = false;      // a NUL or a control character refuses the source
    std::string includeRoot;    // assembler::Assembler::IncludeRoot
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
    bool ok() const { return error.empty(); }
};

// Assembles the source at path source (INCLUDE names relative to its folder).
Program AssembleSource(const std::string& source, const SourceLimits& limits = {});

// The cases of a test file run on one source.
struct SourceReport {
    std::string source; // as given
    std::string tests;  // the test file, as named
    std::string error;  // Program::error, or the test file's first error
    // One per case, in the file's order; where the source did not assemble, each an
    // Error with that as its reason.
    std::vector<CaseResult> cases;

    size_t Passed() const;
    bool AllPassed() const { return error.empty() && Passed() == cases.size(); }
};

// Assembles source and runs every case of tests on it (a test file with errors runs
// nothing). stop and done as for CheckCases.
SourceReport TestSource(const std::string& source, const TestFile& tests,
                        const std::atomic<bool>* stop = nullptr,
                        const std::function<void(const CaseResult&)>& done = {});

} // namespace classroom
