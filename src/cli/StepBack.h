#pragma once
// brimsel-cli run --back: a run recorded in a history, then a step back through it.

#include <cstdint>

#include "machine/Machine.h"
#include "sim/RunLoop.h"

namespace cli {

// Runs m with setup while a history records it, then steps back: m is left as a run
// with the limit setup.limit - back (back at most setup.limit) would have left it, and
// that run's result is returned. When the run ended before its limit, at a halt or a
// rewind, the state is the earlier of that end and the count setup.limit - back. Counts
// in setup receive the shorter run's executions.
sim::RunResult RunThenStepBack(machine::Machine& m, const sim::RunSetup& setup, uint64_t back);

} // namespace cli
