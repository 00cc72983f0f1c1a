#pragma once
// An exercise: a folder holding exercise.toml, which names its title, the task (a
// Markdown file), the starter source the student begins from, and the test file:
//
//     title = "A digit from the keypad"
//     task = "task.md"
//     starter = "starter.s"
//     tests = "tests.toml"
//
// The file names are taken relative to the exercise's folder and may not leave it.

#include <string>
#include <vector>

namespace classroom {

struct Exercise {
    std::string title;
    std::string folder; // the folder of exercise.toml
    std::string task;   // the paths, each inside folder
    std::string starter;
    std::string tests;
    // "FILE:LINE: Error: MESSAGE" for each fault; an exercise with any is not opened.
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// Reads exercise.toml at path (a folder stands for its exercise.toml).
Exercise ReadExercise(const std::string& path);

} // namespace classroom
