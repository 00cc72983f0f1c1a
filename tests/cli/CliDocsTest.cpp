// brimsel-cli's options as three texts give them: its --help, its man page and the
// README of the Windows zip. Before, the man page lacked asm --symbols, disasm's
// --source and --symbols, and run's --break, --watch and --profile, and called run one
// "without breakpoints".

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "ProgramRun.h"
#include "machine/FileIo.h"

namespace {

const char* const kCommands[] = {"asm", "disasm", "run", "upload", "test", "grade"};

// The options a text names: words that begin with "-" or "--" after a blank or a
// bracket, as -o or --no-verify; --help, -h and --version, which every command takes,
// left out. Roff's \- counts as "-", its font changes as nothing.
std::set<std::string> OptionsIn(const std::string& roff) {
    std::string text;
    for (size_t i = 0; i < roff.size(); ++i) {
        if (roff.compare(i, 2, "\\-") == 0) {
            text += '-';
            ++i;
        } else if (roff.compare(i, 2, "\\f") == 0 && i + 2 < roff.size()) {
            i += 2;
        } else {
            text += roff[i];
        }
    }
    const auto word = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    };
    std::set<std::string> options;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '-' || (i > 0 && word(text[i - 1]))) continue;
        size_t end = i + (text.compare(i, 2, "--") == 0 ? 2 : 1);
        if (end >= text.size() || !std::islower(static_cast<unsigned char>(text[end]))) continue;
        const bool single = end == i + 1;
        while (end < text.size() && word(text[end]))
            ++end;
        std::string option = text.substr(i, end - i);
        i = end;
        if (single && option.size() != 2) continue; // a word such as -binary
        if (option == "--help" || option == "-h" || option == "--version") continue;
        options.insert(option);
    }
    return options;
}

std::string Joined(const std::set<std::string>& options) {
    std::string text;
    for (const std::string& o : options)
        text += o + " ";
    return text;
}

// The text from the first line that begins with start to the line before the first one
// after it that begins with any of ends.
std::string Between(const std::string& text, const std::string& start,
                    std::initializer_list<const char*> ends) {
    const size_t from = text.find("\n" + start);
    if (from == std::string::npos) return {};
    size_t to = std::string::npos;
    for (const char* e : ends)
        to = std::min(to, text.find("\n" + std::string(e), from + 1 + start.size()));
    return text.substr(from + 1, to == std::string::npos ? std::string::npos : to - from - 1);
}

TEST(CliDocs, TheManPageAndTheWindowsReadmeNameTheOptionsOfHelp) {
    const std::string man = machine::ReadWholeFile(MAN_PAGE);
    std::string readme = machine::ReadWholeFile(WINDOWS_README);
    readme.erase(std::remove(readme.begin(), readme.end(), '\r'), readme.end());
    readme = readme.substr(std::min(readme.find("\nCommands\n"), readme.size()));
    for (const std::string command : kCommands) {
        SCOPED_TRACE(command);
        const testsupport::ProgramRun help =
            testsupport::RunProgram(BRIMSEL_CLI, {command, "--help"});
        ASSERT_EQ(help.exitCode, 0);
        const std::set<std::string> options = OptionsIn(help.out);
        EXPECT_FALSE(options.empty());
        const std::string synopsis = Between(man, ".B brimsel\\-cli " + command, {".br"});
        const std::string section = Between(man, ".SS " + command, {".SS", ".SH"});
        const std::string windows =
            Between(readme, "    brimsel-cli " + command + " ", {"    brimsel-cli ", "Options "});
        EXPECT_EQ(Joined(OptionsIn(synopsis)), Joined(options)) << "the man page's synopsis";
        EXPECT_EQ(Joined(OptionsIn(section)), Joined(options)) << "the man page's .SS " << command;
        EXPECT_EQ(Joined(OptionsIn(windows)), Joined(options)) << "the Windows README";
    }
    EXPECT_EQ(man.find("without breakpoints"), std::string::npos);
    // The date of the page: filled in by the build.
    EXPECT_EQ(man.rfind(".TH BRIMSEL-CLI 1 \"@BRIMSEL_MAN_DATE@\"", 0), 0u);
}

TEST(CliDocs, OptionsAreReadFromTextAsTheCompletionReadsThem) {
    EXPECT_EQ(Joined(OptionsIn("asm SOURCE [-o FILE] [--listing=FILE] read-only R0-RF -binary")),
              "--listing -o ");
    EXPECT_EQ(Joined(OptionsIn(".B \\-\\-no\\-verify \\fB\\-o\\fP --help -h")), "--no-verify -o ");
}

} // namespace
