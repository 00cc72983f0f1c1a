// brimsel-cli: the workbench's assembler, simulator and upload for scripts and tests.

#include <algorithm>
#include <cstdio>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cli/Commands.h"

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
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
    std::fprintf(stderr, "brimsel-cli: standard output could not be written\n");
    return code == 0 ? 1 : code;
}

void PrintUsage(FILE* out) {
    std::fprintf(out, "Usage:\n");
    for (const cli::Command& c : cli::AllCommands())
        std::fprintf(out, "  %s", c.usage);
    std::fprintf(out, "  brimsel-cli --help\n    Shows this text.\n");
    std::fprintf(out, "  brimsel-cli --version\n    Shows the version.\n");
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
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return Finished(0);
    }
    if (name == "--version") {
        std::printf("brimsel-cli %s\n", PROJECT_VERSION);
        return Finished(0);
    }
    const cli::Args args(argv + 2, argv + argc);
    for (const cli::Command& c : cli::AllCommands()) {
        if (name != c.name) continue;
        if (std::find(args.begin(), args.end(), "--help") != args.end()) {
            std::fputs(c.usage, stdout);
            return Finished(0);
        }
        return Finished(c.run(args));
    }
    std::fprintf(stderr, "brimsel-cli: unknown command %s\n", name.c_str());
    PrintUsage(stderr);
    return 2;
}
