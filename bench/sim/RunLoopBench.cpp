// The run loop's speed in simulated instructions per second, on the long-running
// program loop.s.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "LoopProgram.h"
#include "asm/Assembler.h"
#include "asm/SourceText.h"
#include "machine/FileIo.h"
#include "sim/Breakpoints.h"
#include "sim/RunLoop.h"

namespace {

using bench::TheProgram;

// As the simulator thread runs it: breakpoint test against LineMap and the stop flag.
void BM_ThreadRun(benchmark::State& state) {
    std::atomic<bool> terminated{false};
    sim::RunSetup setup;
    setup.Terminated = &terminated;
    setup.LineMap = TheProgram().a.LineMap;
    bench::MeasureRuns(state, setup);
}

// As brimsel-cli run runs it: no breakpoints, no stop flag, an instruction limit.
void BM_CommandLineRun(benchmark::State& state) {
    sim::RunSetup setup;
    setup.limit = 100'000'000;
    bench::MeasureRuns(state, setup);
}

// Nothing but the instruction cycles and the halt test, for comparison.
void BM_BareRun(benchmark::State& state) {
    bench::MeasureRuns(state, sim::RunSetup{});
}

} // namespace

BENCHMARK(BM_ThreadRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandLineRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRun)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
