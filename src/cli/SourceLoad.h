#pragma once
// Reading a source for the subcommands that assemble, reporting a failed assembly, and
// the messages of files that cannot be read or written. Every message goes to standard
// error in one style: "brimsel-cli: FILE:LINE: Error: MESSAGE" where a line is at fault,
// "brimsel-cli: MESSAGE" naming the file otherwise, with the system's reason where the
// system gave one ("brimsel-cli: cannot read source file x.s: Permission denied").

#include <string>

#include "asm/Assembler.h"
#include "asm/SourceText.h"
#include "machine/FileIo.h"

namespace cli {

// The name that messages give a source or HEX file read from standard input.
inline constexpr const char* kStandardInputName = "<stdin>";

// Whether name means standard input: "-", or a path to this process's descriptor 0
// (/dev/stdin, /dev/fd/0).
bool IsStandardInput(const std::string& name);

// Reads standard input to its end; throws machine::FileError (Read) naming given.
std::string ReadStandardInput(const std::string& given);

struct LoadedSource {
    std::string path;  // absolute path, the main file for INCLUDE (for standard input, a
                       // name in the current folder, which INCLUDE names are relative to)
    std::string shown; // the name messages give it: as given, or kStandardInputName
    std::string text;  // the file's bytes
    // The lines as the editor would hold them, read from text.
    assembler::SourceLines Lines() const { return assembler::SourceLines::OfText(text); }
};

// Reads source, or standard input for "-"; prints a message and returns false when it
// cannot be read.
bool LoadSource(const std::string& source, LoadedSource& loaded);

// Prints "brimsel-cli: FILE:LINE: Error: MESSAGE" (a file that an INCLUDE line names
// cannot be read too, at that line) for a failed Compile and returns true; returns
// false when the Compile did not fail.
bool ReportCompileFailure(const LoadedSource& source, const assembler::CompileResult& r);

// Prints "brimsel-cli: " and the file error with the system's reason.
void ReportFileError(const machine::FileError& e);

// Writes a report into path (nothing for an empty path; standard output for "-");
// prints why and returns false when it cannot be written.
bool WriteReportFile(const std::string& path, const std::string& text);

} // namespace cli
