// What watchpoints, conditional breakpoints and execution counts cost the run loop, on
// loop.s: the plain run beside a run with one watchpoint and one conditional breakpoint
// that never fire, each of them alone, a run that counts every instruction, and the count
// of a run taken afterwards from its history.

#include <benchmark/benchmark.h>

#include "LoopProgram.h"
#include "sim/Conditions.h"
#include "sim/History.h"
#include "sim/Profile.h"
#include "sim/RunLoop.h"
#include "sim/Session.h"
#include "sim/StopRules.h"

namespace {

using bench::kOuterPasses;
using bench::TheProgram;

// The LineMap with a breakpoint bit on the line of INNER, tested once a pass of the inner
// loop (every tenth instruction).
std::vector<int32_t> MarkedAtInner(const bench::LoopProgram& p, uint32_t& inner) {
    std::vector<int32_t> map = p.a.LineMap;
    for (const assembler::SymbolRecord& s : p.a.SymbolRecords)
        if (s.name == "INNER") inner = static_cast<uint32_t>(s.value);
    const uint32_t line = static_cast<uint32_t>(map[inner]) & sim::kLineBits;
    sim::MarkBreakpoints(map, p.a.Listing.size(), [line](size_t l) { return l == line; });
    return map;
}

void BM_PlainRun(benchmark::State& state) {
    sim::RunSetup setup;
    setup.limit = 100'000'000;
    setup.LineMap = TheProgram().a.LineMap;
    bench::MeasureRuns(state, setup);
}

// A watch on I (R5), which DEX I writes every inner pass and which never reaches 7000
// in these passes, and a breakpoint on INNER whose condition never holds (R7 is 0, R8
// is not): every tenth instruction goes through each test.
void BM_WatchAndConditionRun(benchmark::State& state) {
    uint32_t inner = 0;
    const std::vector<int32_t> map = MarkedAtInner(TheProgram(), inner);
    sim::StopRules rules;
    rules.watches.push_back(*sim::ParseWatch("R5=7000"));
    rules.breakpoints.push_back({inner, *sim::Condition::Parse("R7 = 1 OR R8 = 0"), 0, true, 0});
    sim::RunSetup setup;
    setup.limit = 100'000'000;
    setup.LineMap = map;
    setup.Rules = &rules;
    bench::MeasureRuns(state, setup);
}

// Each alone, every tenth instruction: a one-comparison condition on INNER that never
// holds (range 1), a two-comparison one (range 2), and the watch on I (range 0).
void BM_OneCheckRun(benchmark::State& state) {
    uint32_t inner = 0;
    const std::vector<int32_t> map = MarkedAtInner(TheProgram(), inner);
    sim::StopRules rules;
    if (state.range(0) == 0) {
        rules.watches.push_back(*sim::ParseWatch("R5=7000"));
    } else {
        const char* condition = state.range(0) == 1 ? "R7 = 1" : "R7 = 1 OR R8 = 0";
        rules.breakpoints.push_back({inner, *sim::Condition::Parse(condition), 0, true, 0});
    }
    sim::RunSetup setup;
    setup.limit = 100'000'000;
    setup.LineMap = state.range(0) == 0 ? TheProgram().a.LineMap : map;
    setup.Rules = &rules;
    bench::MeasureRuns(state, setup);
}

void BM_CountedRun(benchmark::State& state) {
    sim::ExecutionCounts counts;
    sim::RunSetup setup;
    setup.limit = 100'000'000;
    setup.LineMap = TheProgram().a.LineMap;
    setup.Counts = &counts;
    bench::MeasureRuns(state, setup);
    benchmark::DoNotOptimize(counts);
}

// The counts of a whole run, from its history afterwards (the profile asked for after
// runs that did not count).
void BM_ProfileFromHistory(benchmark::State& state) {
    bench::LoopProgram& p = TheProgram();
    p.Reset(kOuterPasses);
    sim::History history;
    history.Begin(p.m);
    sim::HistoryRecorder recorder(history);
    sim::RunSetup setup;
    setup.Observer = &recorder;
    history.Ran(sim::RunMachine(p.m, setup), p.m);
    for (auto _ : state) {
        sim::ExecutionCounts counts;
        history.CountExecutions(0, history.Count(), counts);
        benchmark::DoNotOptimize(counts);
    }
    state.counters["instructions/s"] = benchmark::Counter(
        static_cast<double>(history.Count()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

} // namespace

// The same runs as the window's driver advances them: the session's run, in slices as
// the driver gives them, with its history and snapshots (what the window's runs do).
void MeasureSessionRuns(benchmark::State& state, const std::vector<int32_t>& map,
                        const sim::StopRules& rules) {
    bench::LoopProgram& p = TheProgram();
    sim::Session s;
    uint64_t executed = 0;
    for (auto _ : state) {
        p.Reset(kOuterPasses);
        s.MutableState() = p.m;
        s.Load(map);
        s.MutableRules() = rules;
        s.Start(sim::Session::Kind::Run);
        while (!s.Run().Advance(uint64_t{1} << 26).ended) {
        }
        executed += s.EndRun().executed;
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
}

void BM_SessionPlainRun(benchmark::State& state) {
    MeasureSessionRuns(state, TheProgram().a.LineMap, {});
}

void BM_SessionWatchAndConditionRun(benchmark::State& state) {
    uint32_t inner = 0;
    const std::vector<int32_t> map = MarkedAtInner(TheProgram(), inner);
    sim::StopRules rules;
    rules.watches.push_back(*sim::ParseWatch("R5=7000"));
    rules.breakpoints.push_back({inner, *sim::Condition::Parse("R7 = 1 OR R8 = 0"), 0, true, 0});
    MeasureSessionRuns(state, map, rules);
}

BENCHMARK(BM_PlainRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionPlainRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionWatchAndConditionRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchAndConditionRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneCheckRun)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_CountedRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileFromHistory)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
