// Which commands the model allows in every mode and state of its work, computed without a
// window, and a model that tells its listeners each time they change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbench/CommandStates.h"
#include "workbench/Model.h"

namespace {

using workbench::CommandsFor;
using workbench::CommandStates;
using workbench::Mode;
using workbench::Work;

const Work kWorks[] = {Work::None, Work::Run, Work::RunBack, Work::Profile, Work::Tests};

TEST(CommandStates, NothingStartsWhileAnythingIsUnderWayAndStopEndsIt) {
    for (const Mode mode : {Mode::Edit, Mode::Simulation})
        for (const Work work : kWorks)
            for (const uint64_t history : {uint64_t{0}, uint64_t{5}}) {
                SCOPED_TRACE(std::to_string(int(mode)) + "/" + std::to_string(int(work)) + "/" +
                             std::to_string(history));
                const CommandStates c = CommandsFor(mode, work, history);
                const bool busy = work != Work::None;
                const bool idleSimulating = mode == Mode::Simulation && !busy;
                EXPECT_EQ(c.stop, busy);
                EXPECT_EQ(c.run, idleSimulating);
                EXPECT_EQ(c.step, idleSimulating);
                EXPECT_EQ(c.runToCursor, idleSimulating);
                EXPECT_EQ(c.back, idleSimulating && history > 0);
                EXPECT_EQ(c.editCondition, idleSimulating);
                EXPECT_EQ(c.compile, !busy);
                EXPECT_EQ(c.reset, !busy);
                EXPECT_EQ(c.runTests, !busy);
                // Breakpoints toggle in simulation mode, during a run too; the mode
                // changes at any time (a run goes on in Edit mode).
                EXPECT_EQ(c.toggleBreakpoint, mode == Mode::Simulation);
                EXPECT_TRUE(c.editMode);
            }
}

TEST(CommandStates, TheTextsCommandsBelongToEditMode) {
    struct Case {
        Mode mode;
        bool newOpenSaveReplace;
        bool editing;
    };
    for (const Case& c : {Case{Mode::Edit, true, true}, Case{Mode::Simulation, false, false}})
        for (const Work work : kWorks) {
            const CommandStates s = CommandsFor(c.mode, work, 0);
            EXPECT_EQ(s.newFile, c.newOpenSaveReplace);
            EXPECT_EQ(s.open, c.newOpenSaveReplace);
            EXPECT_EQ(s.save, c.newOpenSaveReplace);
            EXPECT_EQ(s.replace, c.newOpenSaveReplace);
            EXPECT_EQ(s.editing, c.editing);
            // Save As, Find and Delete Line in either mode, whatever goes on.
            EXPECT_TRUE(s.saveAs && s.find && s.deleteLine);
        }
}

// A model whose commands follow its state, told to a listener at each change.
TEST(CommandStates, TheModelTellsEachChangeOfItsCommands) {
    struct Told : workbench::Listener {
        const workbench::Model* model = nullptr;
        std::vector<CommandStates> seen;
        void Note() { seen.push_back(model->Commands()); }
        void ModeChanged(Mode) override { Note(); }
        void ProgramLoaded() override { Note(); }
        void StateChanged() override { Note(); }
        void RunStarted(Work) override { Note(); }
        void RunEnded(const workbench::WorkEnd&) override { Note(); }
        void TestsChanged() override { Note(); }
    } told;
    workbench::Model model;
    told.model = &model;
    model.Subscribe(told);
    EXPECT_EQ(model.Commands(), CommandsFor(Mode::Edit, Work::None, 0));

    machine::Machine image;
    image.CodeMemory[1] = 0x82; // INX R2, then the erased byte halts
    image.CodeSize = 2;
    ASSERT_TRUE(model.LoadProgram(image, {" ", " 001 82"}, {0, 1, 0}));
    model.SetMode(Mode::Simulation);
    ASSERT_TRUE(model.Start(sim::Session::Kind::Step));
    // The test is the driver.
    ASSERT_TRUE(model.DriverWork()->Advance(model.SliceBudget()).ended);
    model.EndWork();
    classroom::TestCase one;
    one.name = "one";
    model.SetTestCases({one});
    ASSERT_TRUE(model.StartTests(image));
    while (!model.DriverWork()->Advance(model.SliceBudget()).ended) {
    }
    model.EndWork();
    ASSERT_TRUE(model.StartRunBack());
    while (!model.DriverWork()->Advance(model.SliceBudget()).ended) {
    }
    model.EndWork();
    model.SetMode(Mode::Edit);

    const std::vector<CommandStates> expected = {
        CommandsFor(Mode::Edit, Work::None, 0),        // the program loaded
        CommandsFor(Mode::Simulation, Work::None, 0),  // simulation mode
        CommandsFor(Mode::Simulation, Work::Run, 0),   // STEP begins
        CommandsFor(Mode::Simulation, Work::None, 1),  // and ends
        CommandsFor(Mode::Simulation, Work::None, 1),  // other test cases
        CommandsFor(Mode::Simulation, Work::Tests, 1), // which run
        CommandsFor(Mode::Simulation, Work::None, 1),  // and end
        CommandsFor(Mode::Simulation, Work::RunBack, 1),
        CommandsFor(Mode::Simulation, Work::None, 0), // the state went back
        CommandsFor(Mode::Simulation, Work::None, 0), // Run Back's end
        CommandsFor(Mode::Edit, Work::None, 0),
    };
    EXPECT_EQ(told.seen, expected);
    model.Unsubscribe(told);
}

} // namespace
