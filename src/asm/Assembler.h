#pragma once
// The assembler's state and its routines. The owner (the main window, the command-line
// tool, a test) holds one Assembler and one machine::Machine as values and hands the
// machine to the routines that place bytes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "asm/Operands.h"
#include "asm/ProgramNames.h"
#include "asm/SourceText.h"
#include "asm/Warnings.h"
#include "machine/FileIo.h"
#include "machine/Machine.h"

namespace assembler {

// Statement codes: slot numbers of MnemonicTable, 100 + index for DirectiveTable.
enum StatementCode : int {
    stNone = -1,
    stLDX = 0,
    stMLT = 15,
    stEQU = 16,
    stDB = 17,
    stORG = 18,
    stINCLUDE = 100,
};

inline constexpr int kMnemonicCount = 19;
extern const char MnemonicTable[kMnemonicCount][3];
inline constexpr int kDirectiveCount = 1;
extern const std::string_view DirectiveTable[kDirectiveCount];

// Width of the listing prefix before the source text.
inline constexpr size_t kListingPrefix = 16;
// Size of the pieces in which the listing text goes to ListingOut.
inline constexpr size_t kListingPiece = 256 * 1024;
// Deepest INCLUDE nesting accepted below the main text.
inline constexpr int kMaxIncludeDepth = 64;
// What one assembly may do, so that no source fills the memory or keeps the assembler
// busy for long: the bytes it places (a thousand times what the memory holds), and in
// each pass the INCLUDE files it reads, with the lines and bytes they hold together
// (INCLUDE files are read anew for every INCLUDE statement, so a few small files that
// include each other twice would otherwise make work that doubles with every level).
inline constexpr int32_t kMaxCodeSize = 4 * 1024 * 1024;
inline constexpr int kMaxIncludeReads = 10'000;
inline constexpr size_t kMaxIncludedLines = 2'000'000;
inline constexpr size_t kMaxIncludedBytes = size_t{64} << 20;
// Entries of LineMap at most: one for each address R0 can hold. A longer program
// gets no entry for the addresses no run can reach, and no sentinel.
inline constexpr size_t kMaxLineMapSize = 65536;

// The next word from 1-based position p; p ends just after it.
std::string_view ScanSymbol(std::string_view line, size_t& p);
// Skips codes up to 32, then returns the run of codes above 32; p ends just after it.
std::string_view ScanWord(std::string_view line, size_t& p);
// Writes text over line from 1-based column on; the line never grows.
void OverlayText(std::string_view text, std::string& line, int column);

// The name field and the statement word of a statement (a line cut just after its
// first ";"), as AssembleLine reads them.
struct StatementHead {
    std::string_view name; // the word from column 1 as written; empty without one
    bool label = false;    // the name is followed by ":"
    std::string_view word; // the statement word as written; empty when the line has none
    size_t pos = 1;        // 1-based, just after the statement word
    // Without a statement word: the lone word of one or two characters that ends the
    // line unread, as written; empty when nothing but separators follows the name field.
    std::string_view ignored;
};
StatementHead ReadStatementHead(std::string_view text);
// The code of a statement word written in any case, or stNone.
int StatementCodeOf(std::string_view word);

class Assembler {
  public:
    Symbols SymbolTable;
    bool FinalPass = false;
    int ErrorCode = errNone;
    size_t IncludePos = 0; // 1-based position just after the word INCLUDE

    // Results of the last Compile. The listing goes to Listing, one string per line,
    // or, with ListingAsText set, to ListingText: every line followed by CR LF, as the
    // listing file holds it.
    bool ListingAsText = false;
    std::vector<std::string> Listing;
    std::string ListingText;
    // With ListingAsText: when set, it receives the listing text in pieces of a few
    // hundred kilobytes as it grows, and ListingText starts empty again after each;
    // the last piece stays in ListingText. Unset, the whole text stays there.
    std::function<void(std::string_view)> ListingOut;
    std::vector<int32_t> LineMap; // low 16 bits: listing line; bit 31: breakpoint
    // Every label and EQU name the program defines, in the order pass 2 met them; kept
    // only with CollectSymbols (a caller that shows no names leaves it off).
    std::vector<SymbolRecord> SymbolRecords;
    bool CollectSymbols = true;
    int32_t LastCodeLine = 0;
    int32_t ErrorLine = 0;      // top-level line being assembled
    std::string SourceFileName; // the main file; INCLUDE names are taken relative to its folder
    // What INCLUDE may read, for a source nobody vouches for (a student's submission):
    // with IncludeRoot set, a file that lies outside that folder once "..", "." and
    // symbolic links are followed is refused (errIncludeOutside), whether it exists or
    // not; with IncludeRefused every INCLUDE that names a file is refused
    // (errIncludeRefused). The defaults let INCLUDE read any file.
    std::string IncludeRoot;
    bool IncludeRefused = false;
    // The most bytes the INCLUDE files of one pass may hold together.
    size_t IncludeByteLimit = kMaxIncludedBytes;
    // When set, the text of every INCLUDE file is shown to it before it is assembled:
    // it returns why the text is refused (and sets the 0-based line where), or nothing.
    // A refused file fails the assembly with errIncludeFile at that line.
    std::function<std::string(std::string_view text, int32_t& line)> IncludeCheck;
    // The message of an errIncludeFile failure: "Cannot open file h.s: it is not a
    // file", "Cannot read file h.s: Input/output error" (the name as the INCLUDE writes
    // it, the system's reason after it), or what
    // IncludeCheck said. Only a regular file is opened; a name that leads to nothing
    // is skipped as before, with the warning "INCLUDE file NAME not found: nothing
    // included" when warnings are collected.
    messages::Message IncludeProblem;

    // Where the first failure really is, and how many levels reported it.
    std::string FailFile;
    int32_t FailLine = 0; // 0-based line in FailFile
    int ReportCount = 0;

    bool EvalOperand(std::string_view word, int32_t& value);
    bool DefineEqu(std::string_view name, std::string_view word);
    bool LookupMnemonic(std::string_view word, int& code);

    // The values of a DB list from 1-based position p, as the current pass evaluates
    // them: a value as long as a character follows the one just after the previous
    // word, up to the first word that does not evaluate. Calls f(word, value) for each
    // and returns the word that ended the list (empty at the end of the line).
    template <class F> std::string_view ReadDataList(std::string_view text, size_t p, F&& f) {
        while (p < text.size()) {
            const std::string_view word = ScanSymbol(text, p);
            int32_t value = 0;
            if (!EvalOperand(word, value)) return word;
            f(word, value);
        }
        return {};
    }
    // The terms of an LDX value from 1-based position p: the first word, then each word
    // that follows a "+" or "-" with no blank ("+" separates, "-" signs the term).
    // Calls f(word, value) for each; false, with ErrorCode set, at a term that does not
    // evaluate.
    template <class F> bool ReadValueTerms(std::string_view text, size_t& p, F&& f) {
        int32_t value = 0;
        std::string_view word = ScanSymbol(text, p);
        if (!EvalOperand(word, value)) return false;
        f(word, value);
        while (p < text.size() && (text[p - 1] == '+' || text[p - 1] == '-')) {
            word = ScanSymbol(text, p);
            if (!EvalOperand(word, value)) return false;
            f(word, value);
        }
        return true;
    }
    bool AssembleLine(machine::Machine& m, std::string_view text, int& code);
    // One pass over a list of lines; recursive for INCLUDE.
    bool AssembleLines(machine::Machine& m, const SourceLines& lines, bool topLevel);
    bool AssembleLines(machine::Machine& m, const std::vector<std::string>& lines, bool topLevel);
    // Lines listed by the last Compile.
    size_t ListedLines() const { return listed_; }

    // Whether pass 2 looks for warnings; Compile hands them over in its result.
    bool CollectWarnings = true;
    WarningList TakeWarnings() { return checks_.Take(); }
    // Starts an empty listing in the chosen form.
    void ClearListing();
    // Empties SymbolRecords, room made for count records.
    void ClearSymbolRecords(size_t count = 0);

  private:
    // Notes a name pass 2 has just given its final value.
    void RecordSymbol(std::string_view name, int32_t value, SymbolKind kind);
    bool AssembleLinesIn(machine::Machine& m, const SourceLines& lines, bool topLevel,
                         const std::string& fileName, int depth);
    bool IncludeFile(machine::Machine& m, std::string_view name, int depth);
    void ListLine(const machine::Machine& m, std::string_view line, int32_t start, int code,
                  bool topLevel);
    void ReportFailure(const std::string& fileName, int32_t line);

    size_t listed_ = 0;
    int32_t lastTag_ = kNoTag;
    size_t statement_ = 0; // place of the line being assembled, INCLUDE files in place
    size_t nextStatement_ = 0;
    // For the warnings, in pass 2: the operand words of the statement being assembled,
    // and whether its DB list ended at a word pass 1 counted.
    std::vector<CheckedWord> words_;
    bool shortList_ = false;
    WarningChecks checks_;

    std::vector<std::string> includeStack_; // files being assembled, outermost first
    // The INCLUDE work of this pass so far, against the bounds above.
    int includeReads_ = 0;
    size_t includedLines_ = 0;
    size_t includedBytes_ = 0;

    // Where the line being assembled lies (its file and 0-based line), for the warnings
    // about a line that places nothing; set by the pass before each line.
    const std::string* lineFile_ = nullptr;
    int32_t lineIndex_ = 0;
    // The name the symbol records of the line's file share.
    std::shared_ptr<const std::string> recordFile_;
};

// Resolves an INCLUDE name against the folder of the main source file. "\" counts as
// a separator as well as "/"; absolute names are used as written (machine/FileNames.h).
std::string ResolveIncludeName(std::string_view name, std::string_view sourceFileName);

// Whether path, with "." and ".." steps and every symbolic link followed, lies inside
// folder (itself followed the same way): the test of IncludeRoot. A path the system
// cannot resolve does not, nor does the folder itself.
bool InsideFolder(const std::string& path, const std::string& folder);

// What a Compile came to, for the window and the command-line tool to show.
struct CompileResult {
    enum class Outcome { Assembled, NoCode, AsmError, FileError };
    Outcome outcome = Outcome::NoCode;
    int errorCode = errNone;
    // The error of errorCode (IncludeProblem for errIncludeFile) with failFile and
    // failLine as its place, or the file error's message.
    messages::Message message;
    int32_t errorLine = 0; // top-level line to select; -1 for the image file's error
    int reportCount = 0;   // the error box is shown once per INCLUDE level
    std::string failFile;  // where the failure really is
    int32_t failLine = 0;  // 0-based line in failFile
    std::string hexFile;   // the image file written
    // For a FileError: why, and the file it concerns.
    machine::FileError::Reason fileReason = machine::FileError::Reason::Open;
    std::string filePath;
    // After a good assembly, the slips the assembler let pass, in source order.
    WarningList warnings;
};

// Empties the tables, runs both passes over lines and, after a good assembly, writes
// the image file beside sourceFileName (unless writeHex is false) and sets R0 to 0.
CompileResult Compile(machine::Machine& m, Assembler& a, const SourceLines& lines,
                      const std::string& sourceFileName, bool writeHex = true);
CompileResult Compile(machine::Machine& m, Assembler& a, const std::vector<std::string>& lines,
                      const std::string& sourceFileName, bool writeHex = true);

} // namespace assembler
