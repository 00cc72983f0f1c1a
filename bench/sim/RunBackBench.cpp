// Run Back as the window meets it: a history of N instructions with a breakpoint that
// was never reached, so the search goes through the whole history. The search goes on
// the window's driver thread, slice by slice; what the window's thread does meanwhile
// (starting it, taking each progress report, going back at the end) is timed call by
// call, and the longest of these is the figure that counts (goal: at most 50 ms at any
// history length).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

#include "EndlessLoop.h"
#include "LoopProgram.h"
#include "qtmodel/TDebug.h"
#include "sim/Session.h"

namespace {

using testsupport::LoadEndlessLoop;

void BM_RunBackWindowThread(benchmark::State& state) {
    const auto length = static_cast<uint64_t>(state.range(0));
    sim::Session s;
    LoadEndlessLoop(s);
    s.Start(sim::Session::Kind::Run);
    bool ran = false;
    qtmodel::TDebug run(s.Run(), uint64_t{1} << 26, [&] {
        s.EndRun();
        ran = true;
    });
    run.start();
    while (s.Latest().Executed < length)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    s.Stop();
    while (!ran)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::vector<bool> never(4, false);
    never[3] = true;
    s.SetBreakpoints(never);

    double longestMs = 0, searchMs = 0;
    for (auto _ : state) {
        bool ended = false;
        QElapsedTimer whole;
        whole.start();
        QElapsedTimer call;
        call.start();
        s.StartRunBack();
        qtmodel::TDebug search(
            s.RunBackSearch(), sim::Session::kRunBackSlice,
            [&] {
                s.EndRunBack();
                ended = true;
            },
            [&] { benchmark::DoNotOptimize(s.RunBackProgress()); });
        search.start();
        longestMs = std::max(longestMs, call.nsecsElapsed() / 1e6);
        while (!ended) {
            call.restart();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            longestMs = std::max(longestMs, call.nsecsElapsed() / 1e6);
        }
        searchMs = whole.nsecsElapsed() / 1e6;
    }
    state.counters["history"] = static_cast<double>(length);
    state.counters["longest_ui_call_ms"] = longestMs;
    state.counters["search_ms"] = searchMs;
}

// loop.s run to its halt as the window runs it: the session's run advanced on the
// driver's thread, its end handed to this thread through the event loop. Wall time,
// for the run's thread does the work.
void BM_WindowRun(benchmark::State& state) {
    const bench::LoopProgram& p = bench::TheProgram();
    sim::Session s;
    uint64_t executed = 0;
    for (auto _ : state) {
        s.MutableState() = p.m;
        s.MutableState().Regs = {};
        s.MutableState().Ports = {};
        s.MutableState().Regs[6] = bench::kOuterPasses;
        s.Load(p.a.LineMap);
        s.Start(sim::Session::Kind::Run);
        bool ended = false;
        qtmodel::TDebug run(s.Run(), uint64_t{1} << 26, [&] {
            executed += s.EndRun().executed;
            ended = true;
        });
        run.start();
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["instructions"] = static_cast<double>(executed);
}

} // namespace

BENCHMARK(BM_WindowRun)->UseRealTime()->Unit(benchmark::kMillisecond);

// Each round goes back to the start of the history; the next round needs the history
// again, so each length is measured once.
BENCHMARK(BM_RunBackWindowThread)
    ->Arg(100'000'000)
    ->Arg(1'000'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
