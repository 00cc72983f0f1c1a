#include "cli/SourceLoad.h"

#include <cstdio>

#include "machine/FileIo.h"
#include "machine/FileNames.h"

namespace cli {

bool LoadSource(const std::string& source, LoadedSource& loaded) {
    loaded.path = machine::AbsolutePath(source);
    try {
        loaded.text = machine::ReadWholeFile(loaded.path);
    } catch (const machine::FileError& e) {
        const bool notAFile = e.reason == machine::FileError::Reason::NotAFile;
        std::fprintf(stderr, "brimsel-cli: cannot read source file %s%s\n", source.c_str(),
                     notAFile ? ": it is not a file" : "");
        return false;
    }
    return true;
}

bool ReportCompileFailure(const std::string& givenSource, const std::string& absoluteSource,
                          const assembler::CompileResult& r) {
    using Outcome = assembler::CompileResult::Outcome;
    if (r.outcome == Outcome::AsmError) {
        std::fprintf(stderr, "%s:%d: Error: %s\n",
                     machine::ShownFileName(r.failFile, givenSource, absoluteSource).c_str(),
                     r.failLine + 1, r.message.c_str());
        return true;
    }
    if (r.outcome == Outcome::FileError) {
        // A file that an INCLUDE line names, or the image file after a good assembly,
        // which concerns no line of the source.
        if (r.errorLine < 0)
            std::fprintf(stderr, "brimsel-cli: %s\n", r.message.c_str());
        else
            std::fprintf(stderr, "%s:%d: %s\n", givenSource.c_str(), r.errorLine + 1,
                         r.message.c_str());
        return true;
    }
    return false;
}

bool WriteReportFile(const std::string& path, const std::string& text) {
    if (path.empty()) return true;
    try {
        machine::WriteWholeFile(path, text, false);
        return true;
    } catch (const machine::FileError& e) {
        std::fprintf(stderr, "brimsel-cli: %s\n", e.what());
        return false;
    }
}

} // namespace cli
