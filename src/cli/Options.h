#pragma once
// The arguments of a subcommand: the options it declares (a flag, an option with a
// value, an option whose values add up) and its positional arguments, read in one pass.
// A bad argument is reported as every command reports it: "brimsel-cli NAME: PROBLEM"
// and the command's usage paragraph on standard error, with the exit code 2.

#include <chrono>
#include <functional>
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
    // How an option is reported whose value is missing at the end of the arguments:
    // "missing value after --steps", or as an unknown option ("unknown option --port").
    Options& MissingValueIsUnknownOption();

    // Reads the arguments in order into the declared places and returns what is wrong
    // with the first bad one, or nothing when all were read.
    std::string Parse(const Args& args) const;
    // Parse, reporting a bad argument (Fail); false for a bad one.
    bool Read(const Args& args) const;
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
    const char* missingValue_ = "missing value after ";
};

// Reads the value of an option that gives seconds ("2", "0.5"), from 0.001 to 86400,
// into target (rounded to milliseconds); returns what is wrong with it, or nothing.
std::string ReadSeconds(std::string_view option, const std::string& value,
                        std::chrono::milliseconds& target);

} // namespace cli
