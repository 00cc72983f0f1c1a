/*
 * Turns an exercise.toml into an Exercise whose file paths have been checked. A file that cannot
 * be read or parsed ends the work at once, since there is no table to look at. After that each
 * fault is added to errors and checking goes on, so the faults are told together. A path is filled
 * in only when its name has passed the checks.
 */
#include "classroom/Exercise.h"

#include <filesystem>
#include <toml++/toml.h>

#include "machine/FileIo.h"

namespace classroom {

namespace fs = std::filesystem;

Exercise ReadExercise(const std::string& given) {
    Exercise e;
    fs::path file = given;
    std::error_code ec;
    if (fs::is_directory(file, ec)) file /= "exercise.toml";
    const std::string shown = file.string();
    e.folder = file.parent_path().empty() ? "." : file.parent_path().string();
    std::string text;
    try {
        text = machine::ReadWholeFile(shown, 1u << 20);
    } catch (const machine::FileError& err) {
        e.errors.push_back(shown + ": Error: " + err.what());
        return e;
    }
    toml::table table;
    try {
        table = toml::parse(text, shown);
    } catch (const toml::parse_error& err) {
        e.errors.push_back(shown + ":" + std::to_string(err.source().begin.line) +
                           ": Error: " + std::string(err.description()));
        return e;
    }
    const auto lineOf = [&table](std::string_view key) {
        const toml::node* n = table.get(key);
        return std::to_string(n ? n->source().begin.line : 1);
    };
    for (const auto& [key, node] : table)
        if (key != "title" && key != "task" && key != "starter" && key != "tests")
            e.errors.push_back(shown + ":" + std::to_string(node.source().begin.line) +
                               ": Error: unknown key " + std::string(key.str()));
    const fs::path root = fs::weakly_canonical(fs::absolute(e.folder), ec);
    const auto fileOf = [&](std::string_view key, std::string& out, bool required) {
        const std::optional<std::string> name = table[key].value<std::string>();
        if (!name) {
            if (required || table.contains(key))
                e.errors.push_back(shown + ":" + lineOf(key) + ": Error: " + std::string(key) +
                                   " needs a file name");
            return;
        }
        // Both paths are made canonical first, so links and ".." are resolved before the
        // comparison: sub/../task.md passes as task.md, while ../other.s gives a relative path
        // beginning with ".." and is refused. An empty result means the paths have no common root.
        const fs::path path = fs::weakly_canonical(fs::absolute(fs::path(e.folder) / *name), ec);
        const auto rel = path.lexically_relative(root);
        if (rel.empty() || *rel.begin() == "..") {
            e.errors.push_back(shown + ":" + lineOf(key) + ": Error: " + *name +
                               " lies outside the exercise's folder");
            return;
        }
        if (!fs::is_regular_file(path, ec)) {
            e.errors.push_back(shown + ":" + lineOf(key) + ": Error: no file " + *name);
            return;
        }
        out = path.string();
    };
    // A title that is missing, empty or not a text comes out empty here.
    e.title = table["title"].value_or(std::string());
    if (e.title.empty())
        e.errors.push_back(shown + ":" + lineOf("title") + ": Error: title needs a text");
    fileOf("task", e.task, true);
    fileOf("starter", e.starter, true);
    fileOf("tests", e.tests, true);
    return e;
}

} // namespace classroom
