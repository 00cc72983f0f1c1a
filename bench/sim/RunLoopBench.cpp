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

constexpr uint16_t kOuterPasses = 100; // 6,000,603 instructions with the final halt

using bench::TheProgram;

void Measure(benchmark::State& state, const sim::RunSetup& setup) {
    bench::LoopProgram& p = TheProgram();
    if (!p.ok) {
        state.SkipWithError("loop.s did not assemble");
        return;
    }
    uint64_t executed = 0;
    for (auto _ : state) {
        p.Reset(kOuterPasses);
        const sim::RunResult r = sim::RunMachine(p.m, setup);
        executed += r.executed;
        benchmark::DoNotOptimize(p.m.Regs);
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
}

// As the simulator thread runs it: breakpoint test against LineMap and the stop flag.
void BM_ThreadRun(benchmark::State& state) {
    std::atomic<bool> terminated{false};
    sim::RunSetup setup;
    setup.Terminated = &terminated;
    setup.LineMap = TheProgram().a.LineMap;
    Measure(state, setup);
}

// As brimsel-cli run runs it: no breakpoints, no stop flag, an instruction limit.
void BM_CommandLineRun(benchmark::State& state) {
    sim::RunSetup setup;
    setup.limit = 100'000'000;
    Measure(state, setup);
}

// Nothing but the instruction cycles and the halt test, for comparison.
void BM_BareRun(benchmark::State& state) {
    Measure(state, sim::RunSetup{});
}

} // namespace

BENCHMARK(BM_ThreadRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandLineRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRun)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
