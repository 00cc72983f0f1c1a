/*
 * Reads a subcommand's arguments against options and places declared beforehand. A declaration
 * stores a callback or pointer that writes into the caller's own variables, so these must outlive
 * the object. ReadArgs goes through the arguments once and stops at the first problem or request
 * for help or version; Read turns that outcome into output and an exit code, or into nothing when
 * the command should go on. Values taken before a bad argument stay written.
 */
#include "cli/Options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cli {

Options::Options(std::string_view command, const char* usage) : command_(command), usage_(usage) {}

Options& Options::Flag(std::string_view name, bool& target, bool value) {
    options_.push_back({std::string(name), false, [&target, value](const std::string&) {
                            target = value;
                            return std::string();
                        }});
    return *this;
}

Options& Options::Value(std::string_view name, std::string& target) {
    return Value(name, [&target](const std::string& value) {
        target = value;
        return std::string();
    });
}

Options& Options::Value(std::string_view name, Take take) {
    options_.push_back({std::string(name), true, std::move(take)});
    return *this;
}

Options& Options::Repeated(std::string_view name, std::vector<std::string>& values) {
    return Value(name, [&values](const std::string& value) {
        values.push_back(value);
        return std::string();
    });
}

Options& Options::Positional(std::string_view name, std::string& target, bool required) {
    places_.push_back({std::string(name), &target, required});
    return *this;
}

// Matches whole names only; shortened ones are ReadArgs' affair. The pointer leads into options_,
// so declaring another option may invalidate it.
const Options::Option* Options::Find(std::string_view name) const {
    const auto found = std::find_if(options_.begin(), options_.end(),
                                    [name](const Option& o) { return o.name == name; });
    return found == options_.end() ? nullptr : &*found;
}

Options::Reading Options::ReadArgs(const Args& args) const {
    Reading reading;
    // An empty target is what marks a place as open, so text the caller put there beforehand would
    // make the place look taken; clearing also drops such a default.
    for (const Place& p : places_)
        p.target->clear();
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // Tested before the declared options, and in full spelling only, since the shortening
            // below searches just the declared ones. After an option awaiting its value, --help is
            // that value and does not get here.
            if (arg == "-h" || arg == "--help") {
                reading.asked = Asked::Help;
                return reading;
            }
            if (arg == "--version") {
                reading.asked = Asked::Version;
                return reading;
            }
            // --name=value, and a one-letter option with its value joined: -oFILE.
            std::string name = arg;
            std::optional<std::string> joined;
            if (arg[1] == '-') {
                // The first = splits, so --set=R1=5 gives the name --set and the value R1=5;
                // --csv= gives an empty value, which still counts as given.
                if (const size_t equals = arg.find('='); equals != std::string::npos) {
                    name = arg.substr(0, equals);
                    joined = arg.substr(equals + 1);
                }
            } else if (arg.size() > 2) {
                name = arg.substr(0, 2);
                joined = arg.substr(2);
            }
            const Option* option = Find(name);
            // A long option may be shortened to any beginning that names it alone, as
            // getopt_long takes them: --list for --listing.
            if (!option && name.size() > 2 && name[1] == '-') {
                // For grade, --b leads to --budget, while --j is ambiguous (--jobs, --json,
                // --junit). The size test above keeps a bare -- with a joined value, as in --=x,
                // from matching every long option.
                std::vector<const Option*> matches;
                for (const Option& o : options_)
                    if (o.name.compare(0, name.size(), name) == 0) matches.push_back(&o);
                if (matches.size() > 1) {
                    reading.problem = "option " + name + " is ambiguous (";
                    for (size_t m = 0; m < matches.size(); ++m)
                        reading.problem += (m ? ", " : "") + matches[m]->name;
                    reading.problem += ")";
                    return reading;
                }
                if (matches.size() == 1) {
                    option = matches.front();
                    name = option->name;
                }
            }
            // One-letter flags do not come in clusters: -hx is no -h.
            if (option && arg[1] != '-' && joined && !option->hasValue) option = nullptr;
            if (!option) {
                // A long option is shown without its value, a one-letter one as typed: -hx, not
                // -h.
                reading.problem = "unknown option " + (arg[1] == '-' ? name : arg);
                return reading;
            }
            // Long flags only, such as --trace=1: a one-letter flag with joined text has already
            // become unknown.
            if (!option->hasValue && joined) {
                reading.problem = "option " + name + " takes no value";
                return reading;
            }
            if (option->hasValue && !joined && i + 1 >= args.size()) {
                reading.problem = "option " + name + " needs a value";
                return reading;
            }
            // Moving i on here consumes the next argument, so that it is not read again as an
            // option; the check above ensures there is one.
            reading.problem = option->take(!option->hasValue ? std::string()
                                           : joined          ? *joined
                                                             : args[++i]);
            if (!reading.problem.empty()) return reading;
            continue;
        }
        if (arg.empty()) continue;
        const auto open = std::find_if(places_.begin(), places_.end(),
                                       [](const Place& p) { return p.target->empty(); });
        if (open == places_.end()) {
            reading.problem = places_.empty() ? "unexpected argument " + arg
                                              : "more than one " + places_.back().name;
            return reading;
        }
        *open->target = arg;
    }
    // Reached only when no help or version was asked for, so brimsel-cli grade --help needs no
    // FOLDER.
    for (const Place& p : places_)
        if (p.required && p.target->empty()) {
            reading.problem = "no " + p.name + " given";
            return reading;
        }
    return reading;
}

std::optional<int> Options::Read(const Args& args) const {
    const Reading reading = ReadArgs(args);
    switch (reading.asked) {
    case Asked::Help: std::fputs(usage_, stdout); return 0;
    case Asked::Version: std::printf("brimsel-cli %s\n", PROJECT_VERSION); return 0;
    case Asked::Work: break;
    }
    if (reading.problem.empty()) return std::nullopt;
    return Fail(reading.problem);
}

int Options::Fail(std::string_view problem) const {
    return ArgumentProblem(command_, problem);
}

int ArgumentProblem(std::string_view command, std::string_view problem) {
    std::string text = "brimsel-cli: ";
    text.append(problem).append("; see brimsel-cli ");
    if (!command.empty()) text.append(command).append(" ");
    text.append("--help\n");
    // Standard error is unbuffered: the line goes out in one write.
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 2;
}

std::string ReadSeconds(std::string_view option, const std::string& value,
                        std::chrono::milliseconds& target) {
    // Digits with at most one point: no sign, exponent, blank or "inf" slips through.
    const bool plain = !value.empty() &&
                       value.find_first_not_of("0123456789.") == std::string::npos &&
                       std::count(value.begin(), value.end(), '.') <= 1 && value != ".";
    // plain admits 5. and .5 but not 1.2.3; the -1 is just a filler that the range test would
    // refuse too.
    const double seconds = plain ? std::strtod(value.c_str(), nullptr) : -1;
    if (!plain || !(seconds >= 0.001 && seconds <= 86400))
        return std::string(option) + " needs a number of seconds from 0.001 to 86400, not " + value;
    // Written only on success. The smallest value accepted, 0.001, becomes 1 ms, so the target is
    // never set to zero; 0.0014 also becomes 1.
    target = std::chrono::milliseconds(std::llround(seconds * 1000));
    return {};
}

} // namespace cli
