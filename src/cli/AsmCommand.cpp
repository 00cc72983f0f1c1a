#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "asm/Assembler.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Outputs.h"
#include "cli/SourceLoad.h"
#include "cli/SymbolFile.h"
#include "machine/FileIo.h"
#include "machine/FileNames.h"
#include "machine/IntelHex.h"

namespace cli {

namespace {
const char* const AsmUsage =
    "brimsel-cli asm SOURCE [-o FILE] [--listing FILE] [--symbols FILE]\n"
    "    Assembles SOURCE in two passes (INCLUDE names relative to SOURCE's folder).\n"
    "    When the program has bytes, writes the Intel HEX file, FILE with -o or beside\n"
    "    SOURCE with the extension .HEX, writes the listing to FILE when asked, and\n"
    "    prints a summary (on standard error when -o - puts the HEX file on standard\n"
    "    output). A SOURCE of - is read from standard input, INCLUDE names relative to\n"
    "    the current folder; its HEX file needs -o. An assembly error prints\n"
    "    brimsel-cli: FILE:LINE: Error: MESSAGE and exits 1. After a good assembly,\n"
    "    brimsel-cli: FILE:LINE: Warning: MESSAGE lines on standard error point at\n"
    "    likely slips (a label as a register, a value cut to fit); they do not change\n"
    "    the result. --symbols FILE writes the program's labels and EQU names, one a\n"
    "    line: name, kind (label or EQU), value ($0004) and the file:line of its\n"
    "    definition, as in LOOP      label  $0004  demo.s:5; lines beginning with ; are\n"
    "    comments. brimsel-cli disasm --symbols reads it.\n";

// About how many bytes of warnings go to standard error in one write.
constexpr size_t kWarningPiece = 64 * 1024;

int AsmCommand(const Args& args);
const Registration reg({"asm", AsmCommand, AsmUsage});

int AsmCommand(const Args& args) {
    std::string source, listing, symbols, output;
    if (const auto done = Options("asm", AsmUsage)
                              .Value("-o", output)
                              .Value("--listing", listing)
                              .Value("--symbols", symbols)
                              .Positional("SOURCE", source)
                              .Read(args))
        return *done;
    if (IsStandardInput(source) && output.empty())
        return ArgumentProblem("asm", "a SOURCE read from standard input needs -o FILE for "
                                      "its HEX file");
    const std::string hexFile = output.empty() ? machine::HexFileName(source) : output;
    InputFiles inputs;
    inputs.Add({"SOURCE", source});
    if (!OutputsApart("asm", inputs,
                      {{"the HEX file", hexFile}, {"--listing", listing}, {"--symbols", symbols}}))
        return 2;

    machine::Machine m;
    assembler::Assembler a;
    a.ListingAsText = true; // the listing file's text
    a.CollectSymbols = !symbols.empty();
    // Without a listing file its text is made in one small buffer and let go piece by
    // piece, so that memory follows the source, not the source and its listing.
    if (listing.empty()) a.ListingOut = [](std::string_view) {};
    LoadedSource loaded;
    if (!LoadSource(source, loaded)) return 2;
    // The listing goes to its file in pieces while pass 2 makes it, so the whole text
    // is never held; the file takes its place only after a good assembly. A listing
    // file that cannot be created is reported after the image has been written, as
    // when the listing is written whole: then the text is kept to the end. Standard
    // output takes the listing whole after a good assembly, so that a failed one puts
    // no piece of it there.
    std::optional<ReportFile> listingFile;
    if (!listing.empty() && !IsStandardOutput(listing)) {
        try {
            listingFile.emplace(listing);
            a.ListingOut = [&listingFile](std::string_view piece) { listingFile->Write(piece); };
        } catch (const machine::FileError&) {
        }
    }
    const assembler::CompileResult r = assembler::Compile(m, a, loaded.Lines(), loaded.path, false);
    if (ReportCompileFailure(loaded, r)) return 1;
    // Standard error is unbuffered: the warnings go out in writes of kWarningPiece bytes
    // or so, not one per line, from one buffer. Consecutive warnings mostly share a file,
    // whose shown name is made once for each run of them.
    const std::string_view head = "brimsel-cli: ", tag = ": Warning: ";
    const assembler::WarningList& found = r.warnings;
    std::string warnings;
    warnings.reserve(
        std::min(found.MessageBytes() + found.size() * (head.size() + loaded.shown.size() + 32),
                 2 * kWarningPiece));
    std::string_view shownFor;
    std::string shown;
    for (size_t i = 0; i < found.size(); ++i) {
        if (i == 0 || found.File(i) != shownFor) {
            shownFor = found.File(i);
            shown = machine::ShownFileName(std::string(shownFor), loaded.shown, loaded.path);
        }
        char line[16] = {':'};
        const std::to_chars_result n =
            std::to_chars(line + 1, line + sizeof line, found.Line(i) + 1);
        warnings.append(head).append(shown).append(line, n.ptr).append(tag);
        found.AppendMessage(i, warnings);
        warnings += '\n';
        if (warnings.size() >= kWarningPiece) {
            std::fwrite(warnings.data(), 1, warnings.size(), stderr);
            warnings.clear();
        }
    }
    std::fwrite(warnings.data(), 1, warnings.size(), stderr);
    if (r.outcome == assembler::CompileResult::Outcome::NoCode) {
        std::printf("0 bytes, no HEX file written\n");
        return 0;
    }
    // The image first: a listing or symbol file that cannot be written is told after it.
    if (!WriteReportFile(hexFile, machine::HexImageText(m))) return 1;
    if (!listing.empty()) {
        try {
            if (!listingFile) listingFile.emplace(listing);
            if (!a.ListingText.empty()) listingFile->Write(a.ListingText);
            listingFile->Commit();
        } catch (const machine::FileError& e) {
            ReportFileError(e);
            return 1;
        }
    }
    if (!symbols.empty() &&
        !WriteReportFile(symbols,
                         SymbolFileText(a.SymbolRecords, loaded.shown, [&](const std::string& f) {
                             return machine::ShownFileName(f, loaded.shown, loaded.path);
                         })))
        return 1;
    std::fprintf(IsStandardOutput(hexFile) ? stderr : stdout, "%d bytes, %zu listing lines, %s\n",
                 m.CodeSize, a.ListedLines(),
                 IsStandardOutput(hexFile) ? "HEX file on standard output"
                                           : std::string(machine::FileNamePart(hexFile)).c_str());
    return 0;
}

} // namespace
} // namespace cli
