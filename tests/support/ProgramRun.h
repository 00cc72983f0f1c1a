#pragma once
// Runs a program as a user or a script runs it: in a given folder, with its standard
// output and standard error caught, and its exit code. No shell stands between, so an
// argument reaches the program exactly as written, "\" and ":" included, on Linux and
// on Windows alike.
//
// On Windows a program writes its lines with CR LF; the output is given back with LF
// line ends, so that the expected texts of the tests serve both.

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "machine/FileIo.h"

namespace testsupport {

struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
    long maxResidentKb = -1; // the most memory the program held (POSIX only)
};

// "asm fx/demo.s --listing demo.l" as its words; the tests' arguments hold no blanks.
inline std::vector<std::string> SplitArgs(const std::string& words) {
    std::vector<std::string> args;
    size_t p = 0;
    while ((p = words.find_first_not_of(' ', p)) != std::string::npos) {
        const size_t end = words.find(' ', p);
        args.push_back(words.substr(p, end - p));
        p = end;
    }
    return args;
}

// This process's number, to make names that no other run of the tests uses.
inline unsigned long ProcessId() {
#ifdef _WIN32
    return ::GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

namespace detail {

inline std::string WithLfLineEnds(std::string text) {
#ifdef _WIN32
    std::string lf;
    lf.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
    return lf;
#else
    return text;
#endif
}

inline std::string ReadAndRemove(const std::filesystem::path& file) {
    std::string text;
    try {
        text = machine::ReadWholeFile(file.string());
    } catch (const machine::FileError&) {
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return WithLfLineEnds(text);
}

#ifdef _WIN32
// One argument as the C runtime's command-line parser reads it back.
inline std::string QuoteArgument(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

inline HANDLE InheritableFile(const std::filesystem::path& file) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileA(file.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

} // namespace detail

// Runs program (a path, made absolute here) with args in folder dir. With outputTo
// (POSIX only), standard output goes to that existing file (/dev/full, a FIFO, a file
// appended to as the shell's >> does) instead of being caught; with inputFrom (POSIX
// only), standard input comes from that file instead of /dev/null.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::filesystem::path& dir = std::filesystem::current_path(),
                             const std::string& outputTo = {}, const std::string& inputFrom = {}) {
    namespace fs = std::filesystem;
    static std::atomic<int> runs{0};
    const std::string stem =
        "brimsel_run_" + std::to_string(ProcessId()) + "_" + std::to_string(runs++);
    const fs::path outFile = fs::temp_directory_path() / (stem + ".out");
    const fs::path errFile = fs::temp_directory_path() / (stem + ".err");
    const std::string programPath = fs::absolute(program).string();
    ProgramRun run;
#ifdef _WIN32
    (void)outputTo;
    (void)inputFrom;
    std::string commandLine = detail::QuoteArgument(programPath);
    for (const std::string& a : args)
        commandLine += " " + detail::QuoteArgument(a);
    const HANDLE out = detail::InheritableFile(outFile);
    const HANDLE err = detail::InheritableFile(errFile);
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE in = ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::string folder = dir.string();
    if (::CreateProcessA(programPath.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                         nullptr, folder.c_str(), &startup, &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (::GetExitCodeProcess(process.hProcess, &code)) run.exitCode = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    for (HANDLE h : {in, out, err})
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
#else
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(programPath.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string folder = dir.string(), outName = outFile.string(), errName = errFile.string();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = outputTo.empty()
                            ? ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                            : ::open(outputTo.c_str(), O_WRONLY | O_APPEND);
        const int err = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = ::open(inputFrom.empty() ? "/dev/null" : inputFrom.c_str(), O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || ::chdir(folder.c_str()) != 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child) {
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        run.maxResidentKb = usage.ru_maxrss;
    }
#endif
    run.out = detail::ReadAndRemove(outFile);
    run.err = detail::ReadAndRemove(errFile);
    return run;
}

} // namespace testsupport
