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

Options& Options::MissingValueIsUnknownOption() {
    missingValue_ = "unknown option ";
    return *this;
}

const Options::Option* Options::Find(std::string_view name) const {
    const auto found = std::find_if(options_.begin(), options_.end(),
                                    [name](const Option& o) { return o.name == name; });
    return found == options_.end() ? nullptr : &*found;
}

std::string Options::Parse(const Args& args) const {
    for (const Place& p : places_)
        p.target->clear();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.empty() && arg[0] == '-') {
            const Option* option = Find(arg);
            if (!option) return "unknown option " + arg;
            if (option->hasValue && i + 1 >= args.size()) return missingValue_ + arg;
            std::string problem = option->take(option->hasValue ? args[++i] : std::string());
            if (!problem.empty()) return problem;
            continue;
        }
        const auto open = std::find_if(places_.begin(), places_.end(),
                                       [](const Place& p) { return p.target->empty(); });
        if (open == places_.end())
            return places_.empty() ? "unexpected argument " + arg
                                   : "more than one " + places_.back().name;
        *open->target = arg;
    }
    for (const Place& p : places_)
        if (p.required && p.target->empty()) return "no " + p.name + " given";
    return {};
}

bool Options::Read(const Args& args) const {
    const std::string problem = Parse(args);
    if (problem.empty()) return true;
    Fail(problem);
    return false;
}

int Options::Fail(std::string_view problem) const {
    std::string text = "brimsel-cli ";
    text.append(command_).append(": ").append(problem).append("\n").append(usage_);
    // Standard error is unbuffered: the message and the usage go out in one write.
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 2;
}

std::string ReadSeconds(std::string_view option, const std::string& value,
                        std::chrono::milliseconds& target) {
    // Digits with at most one point: no sign, exponent, blank or "inf" slips through.
    const bool plain = !value.empty() &&
                       value.find_first_not_of("0123456789.") == std::string::npos &&
                       std::count(value.begin(), value.end(), '.') <= 1 && value != ".";
    const double seconds = plain ? std::strtod(value.c_str(), nullptr) : -1;
    if (!plain || !(seconds >= 0.001 && seconds <= 86400))
        return std::string(option) + " needs a number of seconds from 0.001 to 86400, not " + value;
    target = std::chrono::milliseconds(std::llround(seconds * 1000));
    return {};
}

} // namespace cli
