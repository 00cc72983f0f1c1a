/*
 * Gets a source's text from a file or standard input and turns failures to read, assemble or write
 * into messages on standard error. LoadSource fills a LoadedSource, whose shown name and path
 * ReportCompileFailure later uses to name the file at fault. File errors travel as
 * machine::FileError exceptions up to LoadSource and WriteReportFile, which catch them, print one
 * line and return false, so a caller only has to choose its exit code.
 */
#include "cli/SourceLoad.h"

#include <cerrno>
#include <cstdio>

#include "cli/Outputs.h"
#include "machine/FileNames.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace cli {

bool IsStandardInput(const std::string& name) {
    return name == "-" || machine::OwnDescriptor(name) == 0;
}

std::string ReadStandardInput(const std::string& given) {
#ifdef _WIN32
    ::_setmode(::_fileno(stdin), _O_BINARY);
#endif
    std::string text;
    char chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;)
        text.append(chunk, got);
    // fread returns 0 both at the end of input and on an error, so only ferror tells them apart;
    // after an error the part already read is dropped.
    if (std::ferror(stdin))
        throw machine::FileError(
            machine::FileError::Reason::Read, given,
            machine::FileError::MessageOf(machine::FileError::Reason::Read, given),
            machine::SystemReason(errno));
    return text;
}

bool LoadSource(const std::string& source, LoadedSource& loaded) {
    const bool standardInput = IsStandardInput(source);
    loaded.path = machine::AbsolutePath(standardInput ? kStandardInputName : source);
    loaded.shown = standardInput ? kStandardInputName : source;
    try {
        loaded.text =
            standardInput ? ReadStandardInput(source) : machine::ReadWholeFile(loaded.path);
    } catch (const machine::FileError& e) {
        // This case gets fixed words in place of the system's reason; when neither gives any text,
        // the colon is left out too.
        const bool notAFile = e.reason == machine::FileError::Reason::NotAFile;
        const std::string why = notAFile ? "it is not a file" : e.system;
        std::fprintf(stderr, "brimsel-cli: cannot read source file %s%s%s\n", source.c_str(),
                     why.empty() ? "" : ": ", why.c_str());
        return false;
    }
    return true;
}

bool ReportCompileFailure(const LoadedSource& source, const assembler::CompileResult& r) {
    using Outcome = assembler::CompileResult::Outcome;
    if (r.outcome == Outcome::AsmError) {
        // Lines are held counted from 0 and shown from 1: a failLine of 4 prints as 5.
        std::fprintf(stderr, "brimsel-cli: %s:%d: Error: %s\n",
                     machine::ShownFileName(r.failFile, source.shown, source.path).c_str(),
                     r.failLine + 1, messages::Text(r.message).c_str());
        return true;
    }
    if (r.outcome == Outcome::FileError) {
        // A negative errorLine means that no source line is at fault, so the message stands alone.
        if (r.errorLine < 0)
            std::fprintf(stderr, "brimsel-cli: %s\n", messages::Text(r.message).c_str());
        else
            std::fprintf(stderr, "brimsel-cli: %s:%d: Error: %s\n", source.shown.c_str(),
                         r.errorLine + 1, messages::Text(r.message).c_str());
        return true;
    }
    return false;
}

void ReportFileError(const machine::FileError& e) {
    std::fprintf(stderr, "brimsel-cli: %s\n", e.WithSystemReason().c_str());
}

bool WriteReportFile(const std::string& path, const std::string& text) {
    if (path.empty()) return true;
    try {
        ReportFile file(path);
        // An exception here skips Commit and ends in the message below.
        file.Write(text);
        file.Commit();
        return true;
    } catch (const machine::FileError& e) {
        ReportFileError(e);
        return false;
    }
}

} // namespace cli
