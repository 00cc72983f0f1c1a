#include "cli/StepBack.h"

#include <algorithm>

#include "sim/History.h"
#include "sim/Profile.h"

namespace cli {

sim::RunResult RunThenStepBack(machine::Machine& m, const sim::RunSetup& setup, uint64_t back) {
    sim::History history;
    history.Begin(m);
    sim::HistoryRecorder recorder(history, setup.Observer);
    sim::RunSetup recorded = setup;
    recorded.Observer = &recorder;
    // The counts are those of the shorter run: they come from the history below.
    recorded.Counts = nullptr;
    const sim::RunResult result = sim::RunMachine(m, recorded);
    history.Ran(result, m);

    const uint64_t target = setup.limit - std::min(back, setup.limit);
    const uint64_t end = std::min(target, history.Count());
    if (setup.Counts) history.CountExecutions(0, end, *setup.Counts);
    if (target >= history.Count()) return result;
    // The shorter run would have reached its limit there: the first halt comes later.
    // Its last instruction is the one after the state one before.
    sim::RunResult shorter{sim::RunEnd::Limit, target};
    if (target > 0) {
        history.StateAt(target - 1, m);
        shorter.last = static_cast<uint16_t>(m.Regs[0] + 1u);
    }
    history.StateAt(target, m);
    return shorter;
}

} // namespace cli
