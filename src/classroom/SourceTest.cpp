/*
 * Reads a source into memory, checks it against the limits, assembles it into a machine image and
 * runs a test file's cases on that image. AssembleSource reports the failures it handles as one
 * line in Program::error instead of throwing, and TestSource copies that line into the report and
 * into each case. The path as given is kept for messages, while reading and assembling use the
 * absolute one.
 */
#include "classroom/SourceTest.h"

#include <algorithm>

#include "asm/SourceText.h"
#include "machine/FileIo.h"
#include "machine/FileNames.h"

namespace classroom {

namespace {

using Outcome = assembler::CompileResult::Outcome;

// Where a text holds a byte no source text holds (a NUL, a control character other
// than the line ends, tabs, form feeds and the old end-of-file mark 0x1A): its
// 1-based line, or 0 where there is none.
int BinaryLine(std::string_view text, uint8_t& found) {
    int line = 1;
    for (const char ch : text) {
        // As an unsigned byte, a character above 0x7F is not taken for a negative number below 32,
        // so UTF-8 and other 8-bit text passes.
        const auto b = static_cast<uint8_t>(ch);
        if (b == '\n') ++line;
        if (b < 32 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r' && b != 0x1A) {
            found = b;
            return line;
        }
    }
    return 0;
}

std::string ByteText(uint8_t b) {
    const char digits[] = "0123456789ABCDEF";
    // The high four bits come first: 0x1B gives "$1B".
    return {'$', digits[b >> 4], digits[b & 0x0Fu]};
}

} // namespace

Program AssembleSource(const std::string& source, const SourceLimits& limits) {
    Program p;
    p.source = source;
    const std::string path = machine::AbsolutePath(source);
    std::string text;
    try {
        text = machine::ReadWholeFile(path, limits.maxBytes);
    } catch (const machine::FileError& e) {
        p.error = source + ": Error: " + FileProblem(e);
        return p;
    }
    // The reader gets the same bound, but the size must still be compared here: a text longer than
    // the bound is what marks the file as too large.
    if (text.size() > limits.maxBytes) {
        p.error = source + ": Error: larger than " + SizeText(limits.maxBytes) + ", not a source";
        return p;
    }
    if (limits.textOnly) {
        uint8_t b = 0;
        if (const int line = BinaryLine(text, b)) {
            p.error = source + ":" + std::to_string(line) + ": Error: " +
                      (b == 0 ? std::string("a NUL byte") : "the control byte " + ByteText(b)) +
                      ", not a source text";
            return p;
        }
    }

    assembler::Assembler a;
    // No listing is kept: its text is made in one small buffer and let go piece by piece.
    a.ListingAsText = true;
    a.ListingOut = [](std::string_view) {};
    a.CollectWarnings = false;
    a.IncludeRoot = limits.includeRoot;
    a.IncludeRefused = limits.includeRefused;
    a.IncludeByteLimit = limits.includeByteLimit;
    // Assembles the text already in memory, so the bytes checked above are the bytes used. The
    // absolute path goes with it to name the source.
    const assembler::CompileResult r =
        assembler::Compile(p.image, a, assembler::SourceLines::OfText(text), path, false);
    switch (r.outcome) {
    case Outcome::Assembled: break;
    case Outcome::AsmError:
        p.error = machine::ShownFileName(r.failFile, source, path) + ":" +
                  std::to_string(r.failLine + 1) + ": Error: " + r.message;
        break;
    case Outcome::FileError:
        p.error = source + ":" + std::to_string(r.errorLine + 1) + ": " + r.message;
        break;
    case Outcome::NoCode:
        p.error = source + ": Error: assembles into no bytes, nothing to run";
        break;
    }
    return p;
}

// Counted anew on each call, so it stays right while cases are still being added.
size_t SourceReport::Passed() const {
    return static_cast<size_t>(std::count_if(cases.begin(), cases.end(), [](const CaseResult& c) {
        return c.verdict == Verdict::Pass;
    }));
}

SourceReport TestSource(const std::string& source, const TestFile& tests,
                        const std::atomic<bool>* stop,
                        const std::function<void(const CaseResult&)>& done) {
    SourceReport report;
    report.source = source;
    report.tests = tests.name;
    if (!tests.ok()) {
        // With a faulty test file there are no cases to report on, so the error stands alone and
        // the source is not even assembled.
        report.error = tests.errors.front();
        return report;
    }
    const Program program = AssembleSource(source);
    if (!program.ok()) {
        report.error = program.error;
        // One result is made for each case although none ran, so totals read "0 of M" and reports
        // list the same cases as for a source that assembles. The verdict stays as CaseResult
        // starts it.
        for (const TestCase& c : tests.cases) {
            CaseResult r;
            r.name = c.name;
            r.reason = program.error;
            report.cases.push_back(std::move(r));
        }
        return report;
    }
    // The error stays empty from here on, even when cases fail: it tells of cases that could not
    // be run at all.
    report.cases = CheckCases(program.image, tests.cases, stop, done);
    return report;
}

} // namespace classroom
