#pragma once
// Which commands may be used now: one value computed from the model's state (the mode,
// the work under way, whether the test cases run, whether there is history to go back
// through), which a front end applies to its buttons and menu items whenever the model
// says its state changed. Standard library only.

#include <cstdint>

#include "workbench/Listener.h"

namespace workbench {

struct CommandStates {
    // The simulator.
    bool run = false;  // RUN, and Run to Cursor
    bool step = false; // STEP
    bool stop = false; // STOP: a run, a Run Back, the profile's count or the tests
    bool back = false; // BACK (Step Back) and Run Back
    bool runToCursor = false;
    bool toggleBreakpoint = false;
    bool editCondition = false; // a line's condition, the Breakpoints dock's settings
    bool reset = false;         // Reset and Reset All
    // Compile and the two modes.
    bool compile = false;
    bool editMode = true; // the Edit mode button and menu item
    bool editing = true;  // Edit mode is the mode (the menu item checked)
    // The source file and its text.
    bool newFile = false;
    bool open = false; // Open and the recent files
    bool save = false;
    bool saveAs = true;
    bool find = true;
    bool replace = false;
    bool deleteLine = true;
    // The test cases.
    bool runTests = false; // Run Tests and Open Tests
    friend bool operator==(const CommandStates&, const CommandStates&) = default;
};

// The commands in mode while work is under way (or none), with history instructions to
// go back through.
CommandStates CommandsFor(Mode mode, Work work, uint64_t history);

} // namespace workbench
