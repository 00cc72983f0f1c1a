#include "cli/SourceLoad.h"

#include <cstdio>
#include <filesystem>

#include "asm/SourceText.h"
#include "machine/FileIo.h"

namespace cli {

bool LoadSource(const std::string& source, LoadedSource& loaded) {
    std::error_code ec;
    loaded.path = std::filesystem::absolute(source, ec).lexically_normal().string();
    if (ec) loaded.path = source;
    try {
        loaded.lines = assembler::SplitSourceLines(machine::ReadWholeFile(loaded.path));
    } catch (const machine::FileError&) {
        std::fprintf(stderr, "brimsel-cli: cannot read source file %s\n", source.c_str());
        return false;
    }
    return true;
}

namespace {
// Names a file as the user would: an included file under the source's folder is
// written relative to the folder the source was given in.
std::string DisplayName(const std::string& file, const std::string& givenSource,
                        const std::string& absoluteSource) {
    if (file == absoluteSource) return givenSource;
    const std::string absFolder = std::filesystem::path(absoluteSource).parent_path().string() + "/";
    if (file.compare(0, absFolder.size(), absFolder) == 0) {
        const std::string givenFolder = std::filesystem::path(givenSource).parent_path().string();
        const std::string rest = file.substr(absFolder.size());
        return givenFolder.empty() ? rest : givenFolder + "/" + rest;
    }
    return file;
}
} // namespace

bool ReportCompileFailure(const std::string& givenSource, const std::string& absoluteSource,
                          const assembler::CompileResult& r) {
    using Outcome = assembler::CompileResult::Outcome;
    if (r.outcome == Outcome::AsmError) {
        std::fprintf(stderr, "%s:%d: Error: %s\n",
                     DisplayName(r.failFile, givenSource, absoluteSource).c_str(), r.failLine + 1,
                     r.message.c_str());
        return true;
    }
    if (r.outcome == Outcome::FileError) {
        std::fprintf(stderr, "%s:%d: %s\n", givenSource.c_str(), r.errorLine + 1, r.message.c_str());
        return true;
    }
    return false;
}

} // namespace cli
