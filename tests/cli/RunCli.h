#pragma once
// brimsel-cli run as the command-line tests start it, and their fixture files.

#include <string>
#include <vector>

#include "ProgramRun.h"

namespace simtest {

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// brimsel-cli run with args.
inline Outcome RunCli(const std::vector<std::string>& args) {
    std::vector<std::string> words = {"run"};
    words.insert(words.end(), args.begin(), args.end());
    const testsupport::ProgramRun r = testsupport::RunProgram(BRIMSEL_CLI, words);
    return {r.exitCode, r.out, r.err};
}

inline std::string Fixture(const char* name) {
    return std::string(FIXTURES_DIR) + "/" + name;
}

} // namespace simtest
