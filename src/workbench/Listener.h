#pragma once
// How the workbench's model tells its front ends what changed: one interface, called on
// the front end's thread (the one that calls the model), never during a slice of work.
// The window's Qt adapter turns it into signals once (qtmodel/ModelSignals); a browser's
// front end forwards it to its page. Standard library only.

#include <cstdint>

#include "sim/RunLoop.h"

namespace workbench {

enum class Mode : uint8_t { Edit, Simulation };

// The work a driver advances off the front end's thread (sim/Work.h).
enum class Work : uint8_t {
    None,
    Run,     // a run, a step, a run to an address, a paced run
    RunBack, // Run Back's search
    Profile, // the profile's replay of what no run counted
    Tests,   // the test cases of the open test file
};

// How a piece of work ended.
struct WorkEnd {
    Work work = Work::None;
    sim::RunResult run;     // a run's result
    bool cancelled = false; // a Run Back that STOP cancelled
    uint64_t undone = 0;    // the instructions a Run Back undid
};

class Listener {
  public:
    virtual ~Listener() = default;
    virtual void ModeChanged(Mode) {}
    // A good Compile's program has been taken over (listing, names, breakpoints).
    virtual void ProgramLoaded() {}
    // A line's breakpoint marker was set or cleared.
    virtual void BreakpointToggled(int /*line*/) {}
    // The settings of a breakpoint or the watchpoints changed (not their counts, which
    // change with a run's end).
    virtual void StopPointsChanged() {}
    // Registers or ports changed between runs (a typed value, a reset, a device input,
    // time travel).
    virtual void StateChanged() {}
    // Work has begun; a driver advances it from now on.
    virtual void RunStarted(Work) {}
    // A Run Back has searched done of total instructions of the history; the test cases
    // have done of total results.
    virtual void RunProgress(Work, uint64_t /*done*/, uint64_t /*total*/) {}
    // Work has ended and its end has been taken over (values typed during a run
    // included).
    virtual void RunEnded(const WorkEnd&) {}
    // The test cases of the open test file are others.
    virtual void TestsChanged() {}
};

} // namespace workbench
