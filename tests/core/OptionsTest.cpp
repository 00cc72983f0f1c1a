#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Options.h"

namespace {

struct OptionsCase {
    std::vector<std::string> args;
    const char* problem; // "" when the arguments are good
    const char* read;    // what they set, after a good read
};

// A command with every kind of option: what it reads, or the problem it reports.
void RunTable(const std::vector<OptionsCase>& cases, bool missingValueIsUnknown = false) {
    for (const OptionsCase& c : cases) {
        bool fast = false;
        std::string out, count, source;
        std::vector<std::string> defines;
        cli::Options options("demo", "usage\n");
        options.Flag("--fast", fast)
            .Value("--out", out)
            .Repeated("--define", defines)
            .Value("--count",
                   [&count](const std::string& value) {
                       if (value.find_first_not_of("0123456789") != std::string::npos)
                           return "--count needs digits, not " + value;
                       count = value;
                       return std::string();
                   })
            .Positional("SOURCE", source);
        if (missingValueIsUnknown) options.MissingValueIsUnknownOption();
        std::string joined;
        for (const std::string& a : c.args)
            joined += "[" + a + "]";
        const std::string problem = options.Parse(c.args);
        EXPECT_EQ(problem, c.problem) << joined;
        if (!problem.empty()) continue;
        std::string read = std::string("fast=") + (fast ? "1" : "0") + " out=" + out + " define=";
        for (size_t i = 0; i < defines.size(); ++i)
            read += (i ? "," : "") + defines[i];
        read += " count=" + count + " source=" + source;
        EXPECT_EQ(read, c.read) << joined;
    }
}

TEST(Options, ReadsDeclaredOptionsAndPositionals) {
    RunTable({
        {{"s.s"}, "", "fast=0 out= define= count= source=s.s"},
        {{"--fast", "s.s", "--out", "o", "--define", "A", "--count", "12", "--define", "B"},
         "",
         "fast=1 out=o define=A,B count=12 source=s.s"},
        // An option given again: the last value counts.
        {{"--out", "a", "s.s", "--out", "b"}, "", "fast=0 out=b define= count= source=s.s"},
        // A value is taken as it stands, a leading "-" included.
        {{"--out", "--fast", "s.s"}, "", "fast=0 out=--fast define= count= source=s.s"},
        // An empty argument leaves the place open for the next one.
        {{"", "s.s"}, "", "fast=0 out= define= count= source=s.s"},
    });
}

TEST(Options, ReportsTheFirstBadArgument) {
    RunTable({
        {{"s.s", "--bogus"}, "unknown option --bogus", ""},
        {{"-", "s.s"}, "unknown option -", ""},
        {{"--out=o", "s.s"}, "unknown option --out=o", ""},
        {{"s.s", "--out"}, "missing value after --out", ""},
        {{"a.s", "b.s"}, "more than one SOURCE", ""},
        {{"a.s", "", "b.s"}, "more than one SOURCE", ""},
        {{}, "no SOURCE given", ""},
        {{"", "--fast"}, "no SOURCE given", ""},
        // A value is judged as it comes, before the arguments after it.
        {{"--count", "x", "--bogus"}, "--count needs digits, not x", ""},
        {{"--bogus", "a.s", "b.s"}, "unknown option --bogus", ""},
        {{"a.s", "b.s", "--bogus"}, "more than one SOURCE", ""},
    });
    RunTable({{{"s.s", "--out"}, "unknown option --out", ""}}, true);
}

} // namespace
