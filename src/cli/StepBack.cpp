#include "cli/StepBack.h"

#include <algorithm>

#include "sim/History.h"

namespace cli {

sim::RunResult RunThenStepBack(machine::Machine& m, const sim::RunSetup& setup, uint64_t back) {
    sim::History history;
    history.Begin(m);
    sim::HistoryRecorder recorder(history, setup.Observer);
    sim::RunSetup recorded = setup;
    recorded.Observer = &recorder;
    const sim::RunResult result = sim::RunMachine(m, recorded);
    history.Ran(result, m);

    const uint64_t target = setup.limit - std::min(back, setup.limit);
    if (target >= history.Count()) return result;
    // The shorter run would have reached its limit there: the first halt comes later.
    history.StateAt(target, m);
    return {sim::RunEnd::Limit, target};
}

} // namespace cli
