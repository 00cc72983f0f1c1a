#include "workbench/CommandStates.h"

namespace workbench {

CommandStates CommandsFor(Mode mode, Work work, uint64_t history) {
    const bool simulating = mode == Mode::Simulation;
    const bool editing = !simulating;
    // Nothing else starts while a run, a Run Back, the profile's count or the test cases
    // go on; STOP ends any of them.
    const bool busy = work != Work::None;
    const bool canRun = simulating && !busy;
    CommandStates c;
    c.run = canRun;
    c.step = canRun;
    c.stop = busy;
    c.back = canRun && history > 0;
    c.runToCursor = canRun;
    c.toggleBreakpoint = simulating;
    c.editCondition = simulating && !busy;
    c.reset = !busy;
    // A Compile during a run would change the image and the line map the run works on.
    c.compile = !busy;
    c.editMode = true;
    c.editing = editing;
    // In simulation mode the listing stands in the text's place: the text is not
    // replaced or changed there, and Save writes the listing.
    c.newFile = editing;
    c.open = editing;
    c.save = editing;
    c.saveAs = true;
    c.find = true;
    c.replace = editing;
    c.deleteLine = true;
    c.runTests = !busy;
    return c;
}

} // namespace workbench
