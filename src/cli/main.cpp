// brimsel-cli: the workbench's assembler, simulator and upload for scripts and tests.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cli/Commands.h"
#include "cli/Options.h"

namespace cli {

static std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

Registration::Registration(const Command& c) {
    auto& all = Registry();
    all.insert(std::upper_bound(
                   all.begin(), all.end(), c,
                   [](const Command& x, const Command& y) { return std::string(x.name) < y.name; }),
               c);
}

const std::vector<Command>& AllCommands() {
    return Registry();
}

} // namespace cli

namespace {
// A command that wrote its output only into a buffer has not written it: the output
// reached its file only when the flush succeeds and no earlier write failed (a full
// disk, /dev/full, a closed pipe). Lost output turns success into failure (1).
int Finished(int code) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
    const int error = errno;
    std::fprintf(stderr, "brimsel-cli: standard output could not be written%s%s\n",
                 error ? ": " : "", error ? std::strerror(error) : "");
    return code == 0 ? 1 : code;
}

void PrintUsage(FILE* out) {
    std::fprintf(out, "Usage:\n");
    for (const cli::Command& c : cli::AllCommands())
        std::fprintf(out, "  %s", c.usage);
    std::fprintf(out, "  brimsel-cli --help, brimsel-cli help [COMMAND]\n"
                      "    Shows this text, or the paragraph of one command.\n");
    std::fprintf(out, "  brimsel-cli --version\n    Shows the version.\n");
    std::fprintf(out,
                 "Options follow GNU conventions: a value after the option or after =\n"
                 "(--listing FILE, --listing=FILE, -o FILE, -oFILE), a long option shortened\n"
                 "to a beginning of its own (--list), -- ends the options, -h or --help and\n"
                 "--version after a command too. A FILE of - is standard output (a SOURCE or\n"
                 "HEXFILE of - standard input). Messages go to standard error as brimsel-cli:\n"
                 "FILE:LINE: Error: MESSAGE or brimsel-cli: MESSAGE.\n");
}

const cli::Command* Find(const std::string& name) {
    for (const cli::Command& c : cli::AllCommands())
        if (name == c.name) return &c;
    return nullptr;
}
} // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // A command lives briefly and works in large buffers that grow (a source, its listing,
    // its warnings): what it frees stays with it for the next, rather than going back to
    // the system to be faulted in afresh page by page.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
#endif
    if (argc < 2) return cli::ArgumentProblem("", "no command given");
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || (name == "help" && argc == 2)) {
        PrintUsage(stdout);
        return Finished(0);
    }
    if (name == "help") {
        const cli::Command* c = Find(argv[2]);
        if (!c || argc > 3)
            return cli::ArgumentProblem("", argc > 3 ? "help takes one COMMAND"
                                                     : "unknown command " + std::string(argv[2]));
        std::fputs(c->usage, stdout);
        return Finished(0);
    }
    if (name == "--version") {
        std::printf("brimsel-cli %s\n", PROJECT_VERSION);
        return Finished(0);
    }
    if (name.size() > 1 && name[0] == '-')
        return cli::ArgumentProblem("", "unknown option " + name);
    const cli::Command* c = Find(name);
    if (!c) return cli::ArgumentProblem("", "unknown command " + name);
    return Finished(c->run(cli::Args(argv + 2, argv + argc)));
}
