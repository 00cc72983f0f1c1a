#pragma once
// Reading a source for the subcommands that assemble, and reporting a failed assembly.

#include <string>

#include "asm/Assembler.h"
#include "asm/SourceText.h"

namespace cli {

struct LoadedSource {
    std::string path; // absolute path, the main file for INCLUDE
    std::string text; // the file's bytes
    // The lines as the editor would hold them, read from text.
    assembler::SourceLines Lines() const { return assembler::SourceLines::OfText(text); }
};

// Reads source; prints a message and returns false when it cannot be read.
bool LoadSource(const std::string& source, LoadedSource& loaded);

// Prints "FILE:LINE: Error: MESSAGE" (or the file error, at the INCLUDE line that named
// the file, or alone for the image file) for a failed Compile and
// returns true; returns false when the Compile did not fail.
bool ReportCompileFailure(const std::string& givenSource, const std::string& absoluteSource,
                          const assembler::CompileResult& r);

// Writes a report into path (nothing for an empty path); prints why and returns false
// when it cannot be written.
bool WriteReportFile(const std::string& path, const std::string& text);

} // namespace cli
