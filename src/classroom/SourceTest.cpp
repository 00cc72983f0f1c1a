/*
 * Turns one source file into a memory image and runs a test file's cases on it. TestSource calls
 * AssembleSource first; a good image goes to CheckCases, while a failed one gives every case a
 * NotRun result that carries the assembly error. AssembleSource reads the text, measures and
 * hashes it with its line ends made LF, may refuse it as no text, and then assembles it. Failures
 * travel as one-line strings in the error fields, which must be empty before the image or the
 * results count as good.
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
    // The line end is counted before the byte is judged, so in "a\nb" followed by 0x02 the count
    // is already 2 when that byte is found. Bytes from 32 up pass, so UTF-8 and Latin-1 letters do
    // not count as binary. found is set only where the result is not 0.
    int line = 1;
    for (const char ch : text) {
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
    // The high four bits give the first digit and the low four the second, so 0x02 becomes "$02".
    return {'$', digits[b >> 4], digits[b & 0x0Fu]};
}

// Whether text is UTF-16 (what Notepad saves as "Unicode"): it begins with a byte order
// mark, or its first characters are ASCII with a NUL beside every one.
bool IsUtf16(std::string_view text) {
    if (text.size() < 2) return false;
    const auto b = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
    if ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF)) return true;
    // At most 64 bytes are looked at, rounded down to whole pairs: 7 bytes give n = 6. Without a
    // byte order mark, fewer than two pairs are too little to judge by.
    const size_t n = std::min<size_t>(text.size(), 64) & ~size_t{1};
    if (n < 4) return false;
    // zero is the parity of the offsets that must hold the NUL: 1 for little-endian, 0 for
    // big-endian. The bytes 41 00 42 00 pass with zero = 1, since offsets 1 and 3 are NUL and
    // offsets 0 and 2 are other ASCII bytes.
    for (const size_t zero : {size_t{1}, size_t{0}}) {
        bool all = true;
        for (size_t i = 0; i < n && all; ++i)
            all = (i % 2 == zero) == (b(i) == 0) && b(i) < 0x80;
        if (all) return true;
    }
    return false;
}

// Calls f with the pieces of text between line ends, each line end as one '\n'.
template <class F> void NormalizedPieces(std::string_view text, F&& f) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t cr = text.find('\r', at);
        if (cr == std::string_view::npos) {
            f(text.substr(at));
            return;
        }
        // This piece is empty where a CR comes first or follows another line end. An LF without a
        // CR stays inside its piece, as it is already in the wanted form.
        f(text.substr(at, cr - at));
        f(std::string_view("\n"));
        // Steps over the CR and over an LF right behind it: in "a\r\nb" cr is 1 and at becomes 3,
        // so the pair gives one '\n'. The size test keeps a CR at the very end from reading past
        // the text.
        at = cr + 1 + (cr + 1 < text.size() && text[cr + 1] == '\n');
    }
}

} // namespace

std::string TextProblem(std::string_view text, int32_t& line) {
    line = 0;
    // This must come before the search for bytes, since ASCII text in UTF-16 is full of NULs and
    // would be reported as a NUL byte with no hint about the encoding.
    if (IsUtf16(text))
        return "UTF-16 text (what Notepad saves as \"Unicode\"), not a source text: save it "
               "with the encoding UTF-8 or ANSI";
    uint8_t b = 0;
    const int at = BinaryLine(text, b);
    if (at == 0) return {};
    // BinaryLine counts from 1 and the caller expects lines from 0; AssembleSource adds the 1 back
    // for its message.
    line = at - 1;
    return (b == 0 ? std::string("a NUL byte") : "the control byte " + ByteText(b)) +
           ", not a source text";
}

std::string SameLineEnds(std::string_view text) {
    std::string out;
    // The result is at most as long as text, because CR LF shrinks to one byte and the other line
    // ends keep their length.
    out.reserve(text.size());
    NormalizedPieces(text, [&out](std::string_view piece) { out += piece; });
    return out;
}

Program AssembleSource(const std::string& source, const SourceLimits& limits) {
    Program p;
    p.source = source;
    // The absolute path serves for reading and assembling; messages name the source as it was
    // given.
    const std::string path = machine::AbsolutePath(source);
    std::string text;
    try {
        text = machine::ReadWholeFile(path, limits.maxBytes);
    } catch (const machine::FileError& e) {
        p.error = source + ": Error: " + FileProblem(e);
        return p;
    }
    if (text.size() > limits.maxBytes) {
        p.error = source + ": Error: larger than " + SizeText(limits.maxBytes) + ", not a source";
        return p;
    }
    // Set before the text check and the assembly, so a source refused by either still has a size
    // and hash to compare with others.
    p.read = true;
    uint64_t hash = 14695981039346656037u; // FNV-1a
    // The hash runs byte by byte across the pieces, so where they are cut makes no difference:
    // "a\r\nb" and "a\nb" both give size 3 and the same hash.
    NormalizedPieces(text, [&p, &hash](std::string_view piece) {
        p.textSize += piece.size();
        for (const char c : piece)
            hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211u;
    });
    p.textHash = hash;
    if (limits.textOnly) {
        int32_t line = 0;
        const std::string problem = TextProblem(text, line);
        if (!problem.empty()) {
            p.error = source + ":" + std::to_string(line + 1) + ": Error: " + problem;
            return p;
        }
    }

    assembler::Assembler a;
    // No listing is kept: its text is made in one small buffer and let go piece by piece.
    a.ListingAsText = true;
    a.ListingOut = [](std::string_view) {};
    // Gives INCLUDE files the same test that the source itself has just passed.
    if (limits.textOnly) a.IncludeCheck = TextProblem;
    a.IncludeRoot = limits.includeRoot;
    a.IncludeRefused = limits.includeRefused;
    a.IncludeByteLimit = limits.includeByteLimit;
    // Assembles the text already in memory, so what was hashed and checked is also what is
    // assembled; path goes along with it.
    const assembler::CompileResult r =
        assembler::Compile(p.image, a, assembler::SourceLines::OfText(text), path, false);
    switch (r.outcome) {
    case Outcome::Assembled:
        for (const assembler::Warning& w : r.warnings)
            p.warnings.push_back(machine::ShownFileName(w.file, source, path) + ":" +
                                 std::to_string(w.line + 1) + ": Warning: " + w.message);
        break;
    case Outcome::AsmError:
        p.error = machine::ShownFileName(r.failFile, source, path) + ":" +
                  std::to_string(r.failLine + 1) + ": Error: " + messages::Text(r.message);
        break;
    case Outcome::FileError:
        p.error = source + ":" + std::to_string(r.errorLine + 1) + ": " + messages::Text(r.message);
        break;
    // Counts as a failure although there is no assembly error, so that ok() is false and no case
    // is run on an empty image.
    case Outcome::NoCode:
        p.error = source + ": Error: assembles into no bytes, nothing to run";
        break;
    }
    return p;
}

unsigned SourceReport::Points() const {
    unsigned sum = 0;
    for (const CaseResult& c : cases)
        sum += c.Points();
    return sum;
}

unsigned SourceReport::MaxPoints() const {
    unsigned sum = 0;
    for (const CaseResult& c : cases)
        sum += c.maxPoints;
    return sum;
}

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
    // Only the first error is reported and cases stays empty. AllPassed is still false, because it
    // asks for an empty error as well as 0 of 0 passed.
    if (!tests.ok()) {
        report.error = tests.errors.front();
        return report;
    }
    // The system clock gives the time of day for the report; the steady clock measures the
    // duration, so setting the system clock during a run does not distort it.
    report.started = std::chrono::system_clock::now();
    const auto began = std::chrono::steady_clock::now();
    const Program program = AssembleSource(source);
    report.warnings = program.warnings;
    if (!program.ok()) {
        report.error = program.error;
        // One result for each case keeps the report in step with the test file even though nothing
        // ran. done is not called for these.
        for (const TestCase& c : tests.cases)
            report.cases.push_back(NotRun(c, program.error));
    } else {
        report.cases = CheckCases(program.image, tests.cases, stop, done);
    }
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return report;
}

} // namespace classroom
