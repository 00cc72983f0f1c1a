#pragma once
// brimsel-cli run as a user runs it, in a folder, by the tests of its commands (the
// tool is BRIMSEL_CLI, which the test's CMake file defines).

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "machine/FileIo.h"
#endif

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

#ifndef _WIN32
// Runs brimsel-cli in folder with standard error on a terminal; interruptAfter, when
// given, is text of the progress line after which signal is sent (Ctrl+C by default).
inline ProgramRun CliOnTerminal(const std::filesystem::path& folder,
                                const std::vector<std::string>& args,
                                const char* interruptAfter = nullptr, int signal = SIGINT) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {-1, "", ""};
    const std::string out = (folder / ".stdout").string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(master);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::dup2(slave, STDERR_FILENO);
        const int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(file, STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(BRIMSEL_CLI)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(BRIMSEL_CLI, argv.data());
        ::_exit(127);
    }
    ::close(slave);
    std::string err;
    char chunk[512];
    bool interrupted = false;
    for (ssize_t n; (n = ::read(master, chunk, sizeof chunk)) > 0;) {
        err.append(chunk, static_cast<size_t>(n));
        if (interruptAfter && !interrupted && err.find(interruptAfter) != std::string::npos) {
            ::kill(child, signal);
            interrupted = true;
        }
    }
    ::close(master);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, machine::ReadWholeFile(out), err};
}
#endif
#endif

} // namespace testsupport
