#pragma once
// loop.s assembled once, as the simulator's benchmarks run it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "asm/Assembler.h"
#include "asm/SourceText.h"
#include "machine/FileIo.h"
#include "sim/Breakpoints.h"
#include "sim/RunLoop.h"

namespace bench {

struct LoopProgram {
    machine::Machine m;
    assembler::Assembler a;
    bool ok = false;

    LoopProgram() {
        const std::string path = BENCH_DIR "/loop.s";
        const auto lines = assembler::SplitSourceLines(machine::ReadWholeFile(path));
        ok = assembler::Compile(m, a, lines, path, false).outcome ==
             assembler::CompileResult::Outcome::Assembled;
        // No breakpoints: every LineMap bit clear, as a start without any leaves them.
        sim::MarkBreakpoints(a.LineMap, a.Listing.size(), [](size_t) { return false; });
    }
    // outerPasses of 60,006 instructions each; 0 runs for about 3.9 billion.
    void Reset(uint16_t outerPasses) {
        m.Regs = {};
        m.Ports = {};
        m.Regs[6] = outerPasses;
    }
};

// The one copy a benchmark program shares.
inline LoopProgram& TheProgram() {
    static LoopProgram p;
    return p;
}

constexpr uint16_t kOuterPasses = 100; // 6,000,603 instructions with the final halt

// Runs kOuterPasses of loop.s with setup, from the same start each time, to its halt;
// the rate of instructions is the benchmark's counter.
inline void MeasureRuns(benchmark::State& state, const sim::RunSetup& setup) {
    LoopProgram& p = TheProgram();
    if (!p.ok) {
        state.SkipWithError("loop.s did not assemble");
        return;
    }
    uint64_t executed = 0;
    for (auto _ : state) {
        p.Reset(kOuterPasses);
        const sim::RunResult r = sim::RunMachine(p.m, setup);
        if (r.end != sim::RunEnd::Halt) {
            state.SkipWithError("the run did not end at its halt");
            break;
        }
        executed += r.executed;
        benchmark::DoNotOptimize(p.m.Regs);
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
}

} // namespace bench
