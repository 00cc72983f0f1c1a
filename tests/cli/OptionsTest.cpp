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
void RunTable(const std::vector<OptionsCase>& cases) {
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
            .Value("-o", out)
            .Value("--cost", out)
            .Positional("SOURCE", source);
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
        // GNU's ways: a value after "=", or joined to a one-letter option; "--" ends
        // the options; "-" alone is an argument.
        {{"--out=o", "--count=7", "s.s"}, "", "fast=0 out=o define= count=7 source=s.s"},
        {{"--out=", "s.s"}, "", "fast=0 out= define= count= source=s.s"},
        {{"--out=a=b", "s.s"}, "", "fast=0 out=a=b define= count= source=s.s"},
        {{"-oFILE", "s.s"}, "", "fast=0 out=FILE define= count= source=s.s"},
        {{"-o", "-", "s.s"}, "", "fast=0 out=- define= count= source=s.s"},
        {{"--", "--fast"}, "", "fast=0 out= define= count= source=--fast"},
        {{"--fast", "--", "-"}, "", "fast=1 out= define= count= source=-"},
        {{"-"}, "", "fast=0 out= define= count= source=-"},
        // A long option shortened to a beginning that names it alone.
        {{"--fa", "--ou=o", "--cou", "3", "s.s"}, "", "fast=1 out=o define= count=3 source=s.s"},
    });
}

// -h, --help and --version stop the reading where they stand: nothing before them
// needs to be complete, and nothing after them is judged.
TEST(Options, HelpAndVersionWhereverTheyStand) {
    using Asked = cli::Options::Asked;
    const struct {
        std::vector<std::string> args;
        Asked asked;
        const char* problem;
    } cases[] = {
        {{"--help"}, Asked::Help, ""},
        {{"-h", "--bogus"}, Asked::Help, ""},
        {{"s.s", "--version"}, Asked::Version, ""},
        {{"--bogus", "--help"}, Asked::Work, "unknown option --bogus"},
        // As a value or after "--", --help is no question.
        {{"--out", "--help", "s.s"}, Asked::Work, ""},
        {{"--", "--help"}, Asked::Work, ""},
    };
    for (const auto& c : cases) {
        std::string out, source;
        cli::Options options("demo", "usage\n");
        options.Value("--out", out).Positional("SOURCE", source);
        const cli::Options::Reading r = options.ReadArgs(c.args);
        EXPECT_EQ(r.asked, c.asked) << c.args.front();
        EXPECT_EQ(r.problem, c.problem) << c.args.front();
    }
}

TEST(Options, ReportsTheFirstBadArgument) {
    RunTable({
        {{"s.s", "--bogus"}, "unknown option --bogus", ""},
        {{"-x", "s.s"}, "unknown option -x", ""},
        {{"--bogus=1", "s.s"}, "unknown option --bogus", ""},
        {{"--fast=1", "s.s"}, "option --fast takes no value", ""},
        {{"--f=1", "s.s"}, "option --fast takes no value", ""},
        {{"--co", "s.s"}, "option --co is ambiguous (--count, --cost)", ""},
        {{"s.s", "--out"}, "option --out needs a value", ""},
        {{"s.s", "-o"}, "option -o needs a value", ""},
        {{"a.s", "b.s"}, "more than one SOURCE", ""},
        {{"a.s", "", "b.s"}, "more than one SOURCE", ""},
        {{}, "no SOURCE given", ""},
        {{"", "--fast"}, "no SOURCE given", ""},
        // A value is judged as it comes, before the arguments after it.
        {{"--count", "x", "--bogus"}, "--count needs digits, not x", ""},
        {{"--bogus", "a.s", "b.s"}, "unknown option --bogus", ""},
        {{"a.s", "b.s", "--bogus"}, "more than one SOURCE", ""},
        {{"--", "a.s", "-b"}, "more than one SOURCE", ""},
    });
}

} // namespace
