#pragma once
// The subcommands of brimsel-cli. Each lives in its own *Command.cpp and registers
// itself with a static Registration; it takes the arguments after its name and returns
// the process exit code: 0 done, 1 a failure of the work itself, 2 bad arguments or an
// input that cannot be read or opened (upload alone counts a missing or unreadable image
// file as a failure of its work, 1, and keeps 2 for a port that does not open).

#include <string>
#include <vector>

namespace cli {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    int (*run)(const Args&);
    const char* usage; // the usage paragraph shown by --help
};

// Commands in the order of their names.
const std::vector<Command>& AllCommands();

struct Registration {
    explicit Registration(const Command& c);
};

} // namespace cli
