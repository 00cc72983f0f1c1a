#pragma once
// The arguments of a subcommand, read as GNU tools read theirs: the options it declares
// (a flag, an option with a value, an option whose values add up) and its positional
// arguments, in one pass. A value follows its option as the next argument or after "="
// (--listing=FILE; a one-letter option also joined, -oFILE), a long option may be
// shortened to a beginning that names it alone (--list); "--" ends the options, and
// "-" alone is an argument (standard input or output). -h and --help show the command's
// usage paragraph, --version the version, wherever they stand among the options.
// A bad argument is reported in one line on standard error, "brimsel-cli: PROBLEM; see
// brimsel-cli NAME --help", with the exit code 2.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Commands.h"

namespace cli {

class Options {
  public:
    // Takes one value of an option as it comes; returns what is wrong with it, or
    // nothing when it is taken.
    using Take = std::function<std::string(const std::string& value)>;

    Options(std::string_view command, const char* usage);

    // An option without a value: sets target to value.
    Options& Flag(std::string_view name, bool& target, bool value = true);
    // An option followed by its value, taken as it stands even when it begins with "-";
    // given again, the last value counts.
    Options& Value(std::string_view name, std::string& target);
    // An option followed by its value, each value handed to take in turn as the
    // arguments are read, so that a wrong one is reported before what follows it.
    Options& Value(std::string_view name, Take take);
    // An option that may be given again: every value is kept, in order.
    Options& Repeated(std::string_view name, std::vector<std::string>& values);
    // The next positional argument, shown as name in the messages ("SOURCE"); a
    // required one missing is "no SOURCE given". An empty argument fills no place, so
    // the next argument still takes it; one more than there are places is "more than
    // one SOURCE" (the name of the last place).
    Options& Positional(std::string_view name, std::string& target, bool required = true);

    // What the arguments ask for: the command's work, or its help or the version.
    enum class Asked { Work, Help, Version };
    struct Reading {
        Asked asked = Asked::Work;
        std::string problem; // what is wrong with the first bad argument, or nothing
    };
    // Reads the arguments in order into the declared places. Help or the version asked
    // for ends the reading there: the places need not be filled then.
    Reading ReadArgs(const Args& args) const;
    // ReadArgs' problem alone.
    std::string Parse(const Args& args) const { return ReadArgs(args).problem; }
    // ReadArgs, answering help and the version (on standard output) and reporting a bad
    // argument (Fail): the exit code when the command has nothing more to do, nothing
    // when it is to do its work.
    std::optional<int> Read(const Args& args) const;
    // Reports a problem with the arguments as Read does and returns the exit code 2.
    int Fail(std::string_view problem) const;

  private:
    struct Option {
        std::string name;
        bool hasValue = false;
        Take take; // for a flag, called with an empty value
    };
    struct Place {
        std::string name;
        std::string* target;
        bool required;
    };
    const Option* Find(std::string_view name) const;

    std::string command_;
    const char* usage_;
    std::vector<Option> options_;
    std::vector<Place> places_;
};

// A problem with the arguments in one line, pointing to the help of command (or of
// brimsel-cli itself, for an empty command); the exit code 2.
int ArgumentProblem(std::string_view command, std::string_view problem);

// Reads the value of an option that gives seconds ("2", "0.5"), from 0.001 to 86400,
// into target (rounded to milliseconds); returns what is wrong with it, or nothing.
std::string ReadSeconds(std::string_view option, const std::string& value,
                        std::chrono::milliseconds& target);

} // namespace cli
