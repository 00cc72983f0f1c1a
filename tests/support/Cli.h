#pragma once
// brimsel-cli run as a user runs it, in a folder, by the tests of its commands (the
// tool is BRIMSEL_CLI, which the test's CMake file defines).

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TempFolder.h"

namespace testsupport {

#ifdef BRIMSEL_CLI
// In folder dir with the arguments of words, separated by blanks.
inline ProgramRun Cli(const std::filesystem::path& dir, const std::string& words) {
    return RunProgram(BRIMSEL_CLI, SplitArgs(words), dir);
}

// In the temporary folder dir with args as they are, standard output into the file
// outputTo when one is named.
inline ProgramRun Cli(const TempFolder& dir, const std::vector<std::string>& args,
                      const std::string& outputTo = {}) {
    return RunProgram(BRIMSEL_CLI, args, dir.Path(), outputTo);
}
#endif

} // namespace testsupport
