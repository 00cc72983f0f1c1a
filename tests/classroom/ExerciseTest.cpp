// The exercises that come with the workbench: each reads, its starter fails its tests
// and a solution passes them; and the faults an exercise.toml can have.

#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"
#include "classroom/Exercise.h"
#include "classroom/SourceTest.h"
#include "classroom/TestFile.h"

using namespace classroom;

namespace {

TEST(Exercise, TheShippedExercisesTeachWhatTheirTestsCheck) {
    // The loop variable is a std::string and not the list's const char*, so that == below compares
    // the text and + joins it.
    for (const std::string name : {"keypad-digit", "led-counter"}) {
        SCOPED_TRACE(name);
        const Exercise e = ReadExercise(std::string(EXAMPLES_DIR) + "/exercises/" + name);
        ASSERT_TRUE(e.ok()) << e.errors.front();
        EXPECT_FALSE(e.title.empty());
        // The tests are read through the path that the exercise itself gives, so a wrong tests
        // entry in a shipped exercise fails here too.
        const TestFile tests = ReadTestFile(e.tests);
        ASSERT_TRUE(tests.ok()) << tests.ErrorText();
        const SourceReport starter = TestSource(e.starter, tests);
        EXPECT_TRUE(starter.error.empty()) << starter.error; // it assembles...
        EXPECT_EQ(starter.Passed(), 0u);                     // ...and fails every case
        // The example table.s solves the keypad exercise.
        const std::string solution = name == "keypad-digit"
                                         ? std::string(EXAMPLES_DIR) + "/table.s"
                                         : std::string(FIXTURES_DIR) + "/" + name + "-solution.s";
        const SourceReport solved = TestSource(solution, tests);
        EXPECT_TRUE(solved.AllPassed()) << solved.error;
    }
}

TEST(Exercise, FaultsOfTheFile) {
    // The three files that an exercise names all exist, so each row below has just the one fault
    // it is about.
    testsupport::TempFolder dir;
    dir.Write("task.md", "# Task\n");
    dir.Write("starter.s", " ORG\n");
    dir.Write("tests.toml", "[[test]]\nname = \"a\"\nhalt = true\n");
    struct Case {
        const char* text;
        const char* error; // the first, after the file's name
    };
    const Case cases[] = {
        {"title = \"T\"\ntask = \"task.md\"\nstarter = \"starter.s\"\n",
         ":1: Error: tests needs a file name"},
        {"title = \"T\"\ntask = \"task.md\"\nstarter = \"../x.s\"\ntests = \"tests.toml\"\n",
         ":3: Error: ../x.s lies outside the exercise's folder"},
        {"title = \"T\"\ntask = \"nothere.md\"\nstarter = \"starter.s\"\ntests = \"tests.toml\"\n",
         ":2: Error: no file nothere.md"},
        {"title = \"T\"\ntask = \"task.md\"\nstarter = \"starter.s\"\ntests = "
         "\"tests.toml\"\nhints = 1\n",
         ":5: Error: unknown key hints"},
        {"title = \n", ":1: Error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dir.Write("exercise.toml", c.text);
        const Exercise e = ReadExercise(dir.Path().string());
        ASSERT_FALSE(e.ok());
        // Only the start of the message is compared. The last row ends after "Error: " and so
        // accepts whatever words the TOML fault is given, as long as the file and line are right.
        const std::string expected = dir / "exercise.toml" + c.error;
        EXPECT_EQ(e.errors.front().substr(0, expected.size()), expected);
    }
    dir.Write(
        "exercise.toml",
        "title = \"T\"\ntask = \"task.md\"\nstarter = \"starter.s\"\ntests = \"tests.toml\"\n");
    // The rows above pass the folder, this call the path of the file: ReadExercise takes either.
    const Exercise good = ReadExercise(dir / "exercise.toml");
    EXPECT_TRUE(good.ok());
    EXPECT_EQ(good.title, "T");
}

} // namespace
