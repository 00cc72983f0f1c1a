#pragma once
// The main window's exercise and test commands: Open Tests..., Run Tests, Open
// Exercise..., a test case opened in the simulator, and which test file and exercise
// belong to the text (the file beside the source, one chosen for it, an exercise's,
// remembered for the file its starter was saved as). It makes the Tests dock and the
// Task dock.

#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include "ui/app/DockMaker.h"

class QAction;
class QMainWindow;
class QMenu;
class QTextBrowser;

namespace qtmodel {
class ModelSignals;
}
namespace workbench {
class Model;
struct CommandStates;
} // namespace workbench

namespace ui {

class SourceFiles;
class StatusLine;
class TestsDock;

class TestCommands : public QObject {
    Q_OBJECT
  public:
    // What the commands use of the main window.
    struct Window {
        QMainWindow& window;
        workbench::Model& model;
        qtmodel::ModelSignals& told;
        SourceFiles& source;
        StatusLine& status;
        // "Save Changes?" before the text goes; false when it stays.
        std::function<bool()> querySaveChanges;
        // Edit mode, as EditButton1 gives it.
        std::function<void()> editMode;
        // Compile when the program may not be the text's as it stands; false when there
        // is no program of it after that.
        std::function<bool()> compileIfChanged;
        // The machine after a case taken into the history, shown with message.
        std::function<void(const QString&)> showAfterTimeTravel;
    };
    // Makes the Tests dock; the Task dock comes with MakeTaskDock, after the window's
    // other docks.
    TestCommands(Window window, const DockMaker& addDock);
    void MakeTaskDock(const DockMaker& addDock);

    // Open Exercise... in the File menu before beforeItem; Open Tests... and Run Tests
    // at the end of the Project menu.
    void AddMenuItems(QMenu* file, QAction* beforeItem, QMenu* project);
    // Open Tests and Run Tests as the model's states allow.
    void Apply(const workbench::CommandStates& c);

    TestsDock* Dock() const { return tests_; }
    QAction* ShowTests() const { return showTests_; }
    QAction* ShowTask() const { return showTask_; }

    // Open Tests...: a test file of the user's choice; OpenTests takes one chosen.
    void OpenTestsChosen();
    void OpenTests(const QString& path);
    // Run Tests: compiles if needed and runs the cases.
    void RunTests();
    // STOP while the cases run: stops them; false when none run.
    bool StopRunning();
    // Runs the tests and, once they have run, opens the case named as a double-click
    // on it does.
    void RunTestsAndOpenCase(const QString& name);
    // Loads the run of the test case at index (of the Tests dock) into the simulator.
    void OpenCase(int index);
    // Open Exercise...: the exercise's task, its starter as an untitled text, its tests.
    void OpenExerciseChosen();
    // Opens the exercise at path (its folder or its exercise.toml); false when it has
    // faults, which are shown, or the text was not let go.
    bool OpenExercise(const QString& path);

    // The text was saved under a name: the exercise is remembered for its file.
    void RememberExercise();
    // Another text in the editor (New, Open, a drop): its file's exercise, if it has one,
    // gets its task and tests again.
    void OtherText();
    // Another source file brings the test file beside it, unless one was chosen for the
    // text.
    void SourceChanged();

    // The menus' items (named as the tests find them).
    QAction* OpenExercise1 = nullptr; // File > Open Exercise...: task, starter copy and tests
    QAction* OpenTests1 = nullptr;    // Project > Open Tests...: a test file of the user's choice
    QAction* RunTests1 = nullptr;     // Ctrl+T: compiles if needed and runs the test cases

  private:
    bool Busy() const;
    void ShowTestsDock();
    void ShowTask(const std::string& task);
    void LoadTestsBesideSource();
    void RestoreExercise();

    Window w_;
    TestsDock* tests_;
    QTextBrowser* task_ = nullptr; // the exercise's task, in the Task dock
    QAction* showTests_;
    QAction* showTask_ = nullptr;
    bool testsChosen_ = false; // the test file was chosen, not the one beside the source
    std::string testsSource_;  // the source the Tests dock's file belongs to
    QString exercise_;         // the exercise the text belongs to, empty for none
};

} // namespace ui
