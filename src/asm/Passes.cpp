/*
 * Runs the two passes over a source and its INCLUDE files and builds the listing, the line map and
 * the image file. Compile resets the state, then calls AssembleLines once per pass;
 * AssembleLinesIn hands each statement to AssembleLine, lists and checks it in pass 2, and goes
 * through IncludeFile back into itself for an INCLUDE. m.CodeSize is the running address:
 * comparing it before and after a statement tells what the statement placed. Pass 1 must finish
 * first, because its code size sets the length of LineMap and its names serve pass 2. Failures
 * travel back as false, with ErrorCode saying why.
 */
#include <algorithm>
#include <filesystem>
#include <iterator>

#include "asm/Assembler.h"
#include "asm/SourceText.h"
#include "machine/FileIo.h"
#include "machine/FileNames.h"
#include "machine/HexText.h"
#include "machine/IntelHex.h"

namespace assembler {

namespace {

// Writes value as upper-case hex, at least `digits` digits with leading zeros, into
// the listing line at 1-based column. Every field lies within the 16-column prefix
// (an address of eight digits ends in column 9), so nothing runs past the line.
void PutHex(uint32_t value, int digits, char* line, int column) {
    machine::PutHex(line + column - 1, value, digits);
}

// A name that identifies the file whatever path reached it, for cycle detection.
std::string FileIdentity(const std::string& path) {
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(path, ec);
    // When the system cannot resolve the path, the path as written stands in, so two spellings of
    // one file then count as two files.
    return ec ? path : canonical.string();
}

} // namespace

// The casts to unsigned char make bytes from 128 up part of a word even where char is signed. In
// "INCLUDE a.s" with p at 8, the blank is skipped, "a.s" is returned and p ends at 12, one past
// the line.
std::string_view ScanWord(std::string_view line, size_t& p) {
    if (p < 1) p = 1;
    while (p <= line.size() && static_cast<unsigned char>(line[p - 1]) <= 32)
        ++p;
    const size_t begin = p;
    while (p <= line.size() && static_cast<unsigned char>(line[p - 1]) > 32)
        ++p;
    return begin > line.size() ? std::string_view{} : line.substr(begin - 1, p - begin);
}

void OverlayText(std::string_view text, std::string& line, int column) {
    if (column < 1) return;
    const size_t at = static_cast<size_t>(column - 1);
    if (at >= line.size()) return;
    // Text that reaches past the end is cut: three characters at column 4 of a five-character line
    // write only two.
    const size_t n = std::min(text.size(), line.size() - at);
    line.replace(at, n, text.substr(0, n));
}

std::string ResolveIncludeName(std::string_view name, std::string_view sourceFileName) {
    return machine::ResolveIncludeName(name, sourceFileName);
}

// Compares the resolved paths element by element rather than as text, so /a/bc does not count as
// inside /a/b. The folder has to exist, while the last parts of the path need not, so a missing
// file can still be judged.
bool InsideFolder(const std::string& path, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return false;
    const fs::path file = fs::weakly_canonical(path, ec);
    if (ec) return false;
    auto f = file.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f) {
        // A root that ends in a separator has an empty last element.
        if (r->empty() && std::next(r) == root.end()) break;
        if (f == file.end() || *f != *r) return false;
    }
    // Something must be left of the path after the folder's own elements, or the path is the
    // folder itself.
    return f != file.end();
}

void Assembler::ClearListing() {
    Listing.clear();
    ListingText.clear();
    listed_ = 0;
}

// Lists one source line in pass 2, after its bytes are placed: start is the code size before the
// statement, m.CodeSize the size after it. A line that added no bytes gets a blank prefix. An LDX
// at 01A with the bytes 12 34 56 shows 01A from column 2, 12 from column 6 and 3456 from column 9.
void Assembler::ListLine(const machine::Machine& m, std::string_view source, int32_t start,
                         int code, bool topLevel) {
    // The line is built in place at the end of its string: a string of its own, or
    // the listing text.
    std::string single;
    if (!ListingAsText) single.reserve(kListingPrefix + source.size());
    std::string& out = ListingAsText ? ListingText : single;
    const size_t base = out.size();
    out.append(kListingPrefix, ' ');
    out += source;
    // Taken only after both appends, since either may move the string's buffer.
    char* const line = out.data() + base;
    const int32_t index = static_cast<int32_t>(listed_++);
    if (m.CodeSize > start) {
        const auto at = [&m](int32_t address) {
            return machine::MemoryAt(m, static_cast<uint32_t>(address));
        };
        PutHex(static_cast<uint32_t>(start), 3, line, 2);
        PutHex(at(start), 2, line, 6);
        LastCodeLine = index;
        // Only the address of a statement's first byte gets the listing line; the addresses of its
        // further bytes are not set here.
        if (static_cast<size_t>(start) < LineMap.size())
            LineMap[static_cast<size_t>(start)] = index;
        if (code == stLDX) {
            PutHex(static_cast<uint32_t>(at(start + 1) << 8 | at(start + 2)), 4, line, 9);
        } else if (code == stDB) {
            // A DB shows at most three bytes, at columns 6, 9 and 12; a fourth or later one is
            // only hinted at by ".." in columns 14 and 15.
            if (start + 1 < m.CodeSize) PutHex(at(start + 1), 2, line, 9);
            if (start + 2 < m.CodeSize) PutHex(at(start + 2), 2, line, 12);
            if (start + 3 < m.CodeSize) line[13] = line[14] = '.';
        }
    }
    // Column 16 marks a line that comes from an INCLUDE file.
    if (!topLevel) line[15] = '|';
    if (!ListingAsText) {
        Listing.push_back(std::move(single));
        return;
    }
    out += "\r\n";
    // Tested after a whole line is in, so a piece ends at a line end and may be somewhat longer
    // than kListingPiece.
    if (ListingOut && out.size() >= kListingPiece) {
        ListingOut(out);
        out.clear();
    }
}

void Assembler::ClearSymbolRecords(size_t count) {
    SymbolRecords.clear();
    SymbolRecords.reserve(count);
    recordFile_.reset();
}

// A failure comes back through the INCLUDE levels innermost first, so the first report keeps the
// real place and the outer ones only raise the count. A bad line in a file two levels below the
// main text gives three reports.
void Assembler::ReportFailure(const std::string& fileName, int32_t line) {
    if (ReportCount == 0) {
        FailFile = fileName;
        FailLine = line;
    }
    ++ReportCount;
}

// Starts a pass. The counts restart each time, so the INCLUDE bounds hold per pass and a statement
// has the same place number in both passes, which the tags noted in pass 1 rely on. The main file
// goes on the stack first, so that an INCLUDE leading back to it is found as a loop.
bool Assembler::AssembleLines(machine::Machine& m, const SourceLines& lines, bool topLevel) {
    includeStack_.clear();
    nextStatement_ = 0;
    includeReads_ = 0;
    includedLines_ = 0;
    includedBytes_ = 0;
    checks_.Clear();
    if (topLevel) includeStack_.push_back(FileIdentity(SourceFileName));
    return AssembleLinesIn(m, lines, topLevel, SourceFileName, 0);
}

bool Assembler::AssembleLines(machine::Machine& m, const std::vector<std::string>& lines,
                              bool topLevel) {
    const std::vector<std::string_view> views = LineViews(lines);
    return AssembleLines(m, SourceLines(views), topLevel);
}

bool Assembler::AssembleLinesIn(machine::Machine& m, const SourceLines& lines, bool topLevel,
                                const std::string& fileName, int depth) {
    ErrorCode = errNone;
    return lines.ForEach([&](size_t i, std::string_view full) {
        // Left alone inside INCLUDE files, so it keeps naming the top-level line whose INCLUDE led
        // there.
        if (topLevel) ErrorLine = static_cast<int32_t>(i);
        statement_ = nextStatement_++;
        if (!topLevel && ++includedLines_ > kMaxIncludedLines) {
            ErrorCode = errIncludeTooLarge;
            ReportFailure(fileName, static_cast<int32_t>(i));
            return false;
        }
        // The statement is cut just after its first ";", which stays.
        const size_t semicolon = full.find(';');
        const std::string_view statement =
            semicolon == std::string_view::npos ? full : full.substr(0, semicolon + 1);
        const int32_t start = m.CodeSize;
        int code = stNone;
        // Set again for every line because a nested INCLUDE leaves lineFile_ pointing at a path
        // string that is gone once IncludeFile returns.
        lineFile_ = &fileName;
        lineIndex_ = static_cast<int32_t>(i);
        bool ok = AssembleLine(m, statement, code);
        // One line places at most as many bytes as it has characters, so the count
        // cannot run past its type before this test.
        if (ok && m.CodeSize > kMaxCodeSize) {
            ErrorCode = errProgramTooLarge;
            ok = false;
        }
        if (ok && FinalPass) ListLine(m, full, start, code, topLevel);
        // A DB is checked even when it placed nothing, as its list may have ended early. This has
        // to happen before IncludeFile, whose lines change the state of the current statement.
        if (ok && FinalPass && CollectWarnings && (m.CodeSize != start || code == stDB))
            checks_.Check({&fileName, static_cast<int32_t>(i), ErrorLine, statement_, code, start,
                           m.CodeSize, code == stDB && shortList_},
                          words_);
        // The INCLUDE line is already listed, so the lines of its file follow it in the listing.
        // An INCLUDE without a name does nothing.
        if (ok && code == stINCLUDE) {
            size_t p = IncludePos;
            const std::string_view name = ScanWord(statement, p);
            if (!name.empty()) ok = IncludeFile(m, name, depth);
        }
        if (!ok) ReportFailure(fileName, static_cast<int32_t>(i));
        return ok;
    });
}

// Runs in both passes, so each file is read again in pass 2. The tests go from the cheapest to the
// reading itself, and the bounds are tested before the work they limit. Names in nested files are
// also taken relative to the main file's folder, not to that of the file that includes them.
bool Assembler::IncludeFile(machine::Machine& m, std::string_view name, int depth) {
    if (IncludeRefused) {
        ErrorCode = errIncludeRefused;
        return false;
    }
    const std::string path = ResolveIncludeName(name, SourceFileName);
    // Checked before the file is looked for, so that a refused name tells nothing about
    // the files outside the folder.
    if (!IncludeRoot.empty() && !InsideFolder(path, IncludeRoot)) {
        ErrorCode = errIncludeOutside;
        return false;
    }
    // Only a regular file is opened; a name that leads to nothing is skipped.
    std::error_code kind;
    const std::filesystem::file_status status = std::filesystem::status(path, kind);
    if (!std::filesystem::exists(status)) {
        // Start and end are the same address, since the INCLUDE itself places nothing.
        if (FinalPass && CollectWarnings)
            checks_.Note(
                {lineFile_, lineIndex_, ErrorLine, statement_, stINCLUDE, m.CodeSize, m.CodeSize},
                messages::Id::IncludeNotFound, name);
        return true;
    }
    if (!std::filesystem::is_regular_file(status)) {
        IncludeProblem = messages::Make(messages::Id::NotAFile, name);
        ErrorCode = errIncludeFile;
        return false;
    }
    const std::string identity = FileIdentity(path);
    // The stack holds only the files still being assembled, so including one file twice in a row
    // is accepted; only a file that leads back into itself fails.
    if (std::find(includeStack_.begin(), includeStack_.end(), identity) != includeStack_.end()) {
        ErrorCode = errIncludeLoop;
        return false;
    }
    // depth is that of the including text, 0 for the main one, so a file at level 64 is accepted
    // and one at 65 is not.
    if (depth + 1 > kMaxIncludeDepth) {
        ErrorCode = errIncludeDepth;
        return false;
    }
    if (++includeReads_ > kMaxIncludeReads) {
        ErrorCode = errIncludeTooLarge;
        return false;
    }
    // At most one byte past what is left is read, enough to tell that it is too much.
    std::string text;
    try {
        // The min keeps the unsigned subtraction from wrapping. With 60 of 64 MiB used, 4 MiB are
        // left for this file.
        text = machine::ReadWholeFile(path, IncludeByteLimit -
                                                std::min(includedBytes_, IncludeByteLimit));
    } catch (const machine::FileError& e) {
        // The name as the INCLUDE writes it, the system's reason after it.
        using Reason = machine::FileError::Reason;
        const Reason why =
            e.reason == Reason::Read || e.reason == Reason::NotAFile ? e.reason : Reason::Open;
        IncludeProblem = machine::FileError::MessageOf(why, name);
        if (why != Reason::NotAFile && !e.system.empty())
            IncludeProblem = messages::Make(messages::Id::WithReason, IncludeProblem, e.system);
        ErrorCode = errIncludeFile;
        return false;
    }
    includedBytes_ += text.size();
    if (includedBytes_ > IncludeByteLimit) {
        ErrorCode = errIncludeTooLarge;
        return false;
    }
    if (IncludeCheck) {
        int32_t line = 0;
        std::string problem = IncludeCheck(text, line);
        if (!problem.empty()) {
            IncludeProblem = messages::Plain(problem);
            ErrorCode = errIncludeFile;
            // Reported here with the file's own path and line; the caller's report for the INCLUDE
            // line then only adds to the count.
            ReportFailure(path, line);
            return false;
        }
    }
    // On the stack only while its lines are assembled. text and path must outlive the call, which
    // works on views of the one and a reference to the other.
    includeStack_.push_back(identity);
    const bool ok = AssembleLinesIn(m, SourceLines::OfText(text), false, path, depth + 1);
    includeStack_.pop_back();
    return ok;
}

CompileResult Compile(machine::Machine& m, Assembler& a, const std::vector<std::string>& lines,
                      const std::string& sourceFileName, bool writeHex) {
    const std::vector<std::string_view> views = LineViews(lines);
    return Compile(m, a, SourceLines(views), sourceFileName, writeHex);
}

CompileResult Compile(machine::Machine& m, Assembler& a, const SourceLines& lines,
                      const std::string& sourceFileName, bool writeHex) {
    CompileResult result;
    a.SourceFileName = sourceFileName;
    // The loop flips this before each pass, so starting from true makes the first one pass 1.
    a.FinalPass = true;
    a.SymbolTable.Clear();
    InitSymbols(a.SymbolTable);
    // Counted before the program adds names, so that the difference after pass 1 is the number of
    // its own.
    const size_t predefined = a.SymbolTable.Count();
    a.ClearListing();
    a.LineMap.clear();
    a.ClearSymbolRecords();
    a.ErrorLine = 0;
    a.LastCodeLine = 0;
    a.FailFile.clear();
    a.FailLine = 0;
    a.ReportCount = 0;

    bool ok = false;
    try {
        do {
            a.FinalPass = !a.FinalPass;
            // Pass 2 places everything again from address 0 in erased memory; only the symbol
            // table carries over from pass 1.
            m.CodeSize = 0;
            m.CodeMemory.fill(machine::kErased);
            if (a.FinalPass && a.ListingAsText && a.ListingOut)
                a.ListingText.reserve(2 * kListingPiece);
            else if (a.FinalPass && a.ListingAsText)
                a.ListingText.reserve(lines.ByteCount() +
                                      lines.LineCountHint() * (kListingPrefix + 2));
            else if (a.FinalPass)
                a.Listing.reserve(lines.LineCountHint());
            ok = a.AssembleLines(m, lines, true);
            if (ok && !a.FinalPass) {
                // One entry per placed address and one for the address just after the code: 5
                // bytes give entries 0 to 5.
                a.LineMap.assign(std::min(static_cast<size_t>(m.CodeSize) + 1, kMaxLineMapSize), 0);
                // Pass 2 records each name pass 1 defined once.
                a.ClearSymbolRecords(a.CollectSymbols ? a.SymbolTable.Count() - predefined : 0);
            }
        } while (ok && !a.FinalPass);
    } catch (const machine::FileError& e) {
        a.ClearSymbolRecords();
        result.outcome = CompileResult::Outcome::FileError;
        result.message = e.What();
        result.fileReason = e.reason;
        result.filePath = e.path;
        result.errorLine = a.ErrorLine;
        return result;
    }

    result.errorLine = a.ErrorLine;
    if (!ok) {
        a.ClearSymbolRecords();
        result.outcome = CompileResult::Outcome::AsmError;
        result.errorCode = a.ErrorCode;
        result.message = a.ErrorCode == errIncludeFile
                             ? a.IncludeProblem
                             : messages::Message{ErrorId(a.ErrorCode), {}, {}, -1};
        result.message.file = a.FailFile;
        result.message.line = a.FailLine;
        result.reportCount = a.ReportCount;
        result.failFile = a.FailFile;
        result.failLine = a.FailLine;
        return result;
    }
    // Without code no image file is written, R0 stays as it is and no warnings are handed over.
    if (m.CodeSize <= 0) {
        result.outcome = CompileResult::Outcome::NoCode;
        return result;
    }
    // The address after the last byte maps to the line after the last one with code. At 65536
    // bytes the map has no such entry and the test skips it.
    if (static_cast<size_t>(m.CodeSize) < a.LineMap.size())
        a.LineMap[static_cast<size_t>(m.CodeSize)] = a.LastCodeLine + 1;
    if (writeHex) {
        try {
            machine::WriteHexFile(sourceFileName, m);
        } catch (const machine::FileError& e) {
            result.outcome = CompileResult::Outcome::FileError;
            result.message = e.What();
            result.fileReason = e.reason;
            result.filePath = e.path;
            result.errorLine = -1; // the assembly was good: no line of the source failed
            return result;
        }
        result.hexFile = machine::HexFileName(sourceFileName);
    }
    // Reached only when the assembly was good and the image, if wanted, was written; the earlier
    // returns leave R0 alone.
    m.Regs[0] = 0;
    result.outcome = CompileResult::Outcome::Assembled;
    result.warnings = a.TakeWarnings();
    return result;
}

} // namespace assembler
