// What the history costs: a full-speed run with and without recording, and one step
// back after 1, a million and a billion instructions, on the long-running loop.s.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LoopProgram.h"
#include "asm/Assembler.h"
#include "asm/SourceText.h"
#include "machine/FileIo.h"
#include "sim/Breakpoints.h"
#include "sim/History.h"
#include "sim/RunFeed.h"
#include "sim/RunLoop.h"

namespace {

using bench::TheProgram;

// What a run does between instructions: nothing but the stop flag; feeding a history
// (its checkpoints); or the whole of what the workbench's run does, the history, the
// look for handed-over inputs and the snapshots, with a reader taking one 25 times a
// second as the window does.
enum class Between { Nothing, Recording, Feed };

// A run as the simulator thread makes it (breakpoint test and stop flag), 1000 outer
// passes (60 million instructions, fourteen checkpoints).
void RunWith(benchmark::State& state, Between between) {
    bench::LoopProgram& p = TheProgram();
    if (!p.ok) {
        state.SkipWithError("loop.s did not assemble");
        return;
    }
    std::atomic<bool> terminated{false};
    sim::History history;
    sim::HistoryRecorder recorder(history);
    sim::RunFeed feed(history);
    sim::RunSetup setup;
    setup.Terminated = &terminated;
    setup.LineMap = p.a.LineMap;
    if (between == Between::Recording) setup.Observer = &recorder;
    if (between == Between::Feed) setup.Observer = &feed;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (between == Between::Feed && !done.load()) {
            benchmark::DoNotOptimize(feed.Latest());
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    });
    uint64_t executed = 0;
    for (auto _ : state) {
        p.Reset(1000);
        history.Begin(p.m);
        feed.BeginRun(p.m.Regs, p.m.Ports);
        const sim::RunResult r = sim::RunMachine(p.m, setup);
        history.Ran(r, p.m);
        executed += r.executed;
        benchmark::DoNotOptimize(p.m.Regs);
    }
    done = true;
    reader.join();
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
}

void BM_RunRecordingOff(benchmark::State& state) {
    RunWith(state, Between::Nothing);
}
void BM_RunRecordingOn(benchmark::State& state) {
    RunWith(state, Between::Recording);
}
void BM_RunPublishing(benchmark::State& state) {
    RunWith(state, Between::Feed);
}

// A history of one run of count instructions, made once per count.
const sim::History& HistoryOf(uint64_t count) {
    static std::map<uint64_t, std::unique_ptr<sim::History>> made;
    auto& h = made[count];
    if (!h) {
        bench::LoopProgram& p = TheProgram();
        p.Reset(0);
        h = std::make_unique<sim::History>();
        h->Begin(p.m);
        sim::HistoryRecorder recorder(*h);
        sim::RunSetup setup;
        setup.limit = count;
        setup.Observer = &recorder;
        h->Ran(sim::RunMachine(p.m, setup), p.m);
    }
    return *h;
}

// One step back from the end of a history of range(0) instructions to range(0) - 1 -
// range(1): the replay from the checkpoint before the target, which is longest where
// the target lies just before a checkpoint; the offsets spread the target over a whole
// checkpoint interval.
void BM_StepBack(benchmark::State& state) {
    if (!TheProgram().ok) {
        state.SkipWithError("loop.s did not assemble");
        return;
    }
    const uint64_t count = static_cast<uint64_t>(state.range(0));
    const uint64_t target = count - 1 - std::min<uint64_t>(count - 1, state.range(1));
    const sim::History& h = HistoryOf(count);
    machine::Machine m = TheProgram().m;
    for (auto _ : state) {
        h.StateAt(target, m);
        benchmark::DoNotOptimize(m.Regs);
    }
}

// The last breakpoint stop before the end of a history of range(0) instructions, with a
// marker on the outer loop's first line (range(1) = 1: a stop every 60,006 instructions)
// or only on the entry past the program's end, which this run never tests (range(1) = 0:
// the search replays the whole history).
void BM_PreviousBreakpointStop(benchmark::State& state) {
    bench::LoopProgram& p = TheProgram();
    if (!p.ok) {
        state.SkipWithError("loop.s did not assemble");
        return;
    }
    const uint64_t count = static_cast<uint64_t>(state.range(0));
    const sim::History& h = HistoryOf(count);
    std::vector<int32_t> lineMap = p.a.LineMap;
    // OUTER: LDX I,6000 stands at address 7, after the restart byte and two LDX.
    lineMap[state.range(1) ? 7 : lineMap.size() - 1] |= static_cast<int32_t>(sim::kBreakpointBit);
    for (auto _ : state)
        benchmark::DoNotOptimize(h.PreviousBreakpointStop(count, lineMap));
}

// An endless loop after two LDX that run once at the start, recorded as the workbench
// records a run at full speed: 10^10 instructions, made once.
const sim::History& EndlessHistory() {
    static std::unique_ptr<sim::History> h;
    if (!h) {
        const std::vector<std::string> lines = {
            "        ORG",    "        LDX R7,LOOP-BACK", "        LDX I,1", "LOOP:   INX R2",
            "        ADX R2", "        SLX R3",           "        WRX P1",  "BACK:   BNX R7"};
        machine::Machine m;
        assembler::Assembler a;
        assembler::Compile(m, a, lines, "/nowhere/endless.s", false);
        h = std::make_unique<sim::History>();
        h->Begin(m);
        sim::HistoryRecorder recorder(*h);
        sim::RunSetup setup;
        setup.limit = 10'000'000'000;
        setup.Observer = &recorder;
        h->Ran(sim::RunMachine(m, setup), m);
    }
    return *h;
}

// Run Back's search over the whole of that history: range(0) = 0, a breakpoint on the
// entry past the program's end, which the run never tests (no stop); 1, one on the first
// LDX, which stops only after the run's first instruction (the stop at the very start).
// The bytes the history holds per 10^9 instructions are a counter.
void BM_RunBackOverTenBillion(benchmark::State& state) {
    const sim::History& h = EndlessHistory();
    std::vector<int32_t> lineMap(13, 0);
    lineMap[state.range(0) ? 1 : 12] = static_cast<int32_t>(sim::kBreakpointBit);
    std::optional<uint64_t> stop;
    for (auto _ : state) {
        stop = h.PreviousBreakpointStop(h.Count(), lineMap);
        benchmark::DoNotOptimize(stop);
    }
    if (stop != (state.range(0) ? std::optional<uint64_t>(1) : std::nullopt))
        state.SkipWithError("the search found another stop");
    state.counters["history"] = static_cast<double>(h.Count());
    state.counters["bytes_per_1e9"] =
        static_cast<double>(h.MemoryBytes()) / (static_cast<double>(h.Count()) / 1e9);
}

} // namespace

BENCHMARK(BM_RunRecordingOff)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_RunRecordingOn)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_RunPublishing)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_StepBack)
    ->Unit(benchmark::kMillisecond)
    ->Args({1, 0})
    ->Args({1'000'000, 0})
    ->Args({1'000'000'000, 0})
    ->Args({1'000'000'000, 1'000'000})
    ->Args({1'000'000'000, 2'000'000})
    ->Args({1'000'000'000, 3'000'000})
    ->Args({1'000'000'000, 4'000'000});
BENCHMARK(BM_PreviousBreakpointStop)
    ->Unit(benchmark::kMillisecond)
    ->Args({1'000'000'000, 1})
    ->Args({1'000'000'000, 0});
BENCHMARK(BM_RunBackOverTenBillion)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK_MAIN();
