// Grading a class in-process: 500 generated submissions of 10 cases of up to 100,000
// instructions each (GenerateClass.h), and one case alone with and without watched
// writes.
//
// Besides the benchmarks: `bench_classroom --generate DIR` writes the class into DIR,
// and `bench_classroom --grade DIR` grades DIR with DIR/tests.toml and prints the time,
// for bench/classroom/compare.sh to set beside one command-line process per case.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "GenerateClass.h"
#include "classroom/Grading.h"
#include "classroom/Reports.h"
#include "classroom/SourceTest.h"

namespace {

namespace fs = std::filesystem;

// The generated class, written once into a temporary folder that goes at the end.
struct TheClass {
    fs::path folder;
    classroom::TestFile tests;

    TheClass() {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        folder = fs::temp_directory_path() / ("brimsel_bench_class_" + std::to_string(now));
        bench::WriteClass(folder);
        tests = classroom::ReadTestFile((folder / "tests.toml").string());
    }
    ~TheClass() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

TheClass& Class() {
    static TheClass c;
    return c;
}

uint64_t Instructions(const std::vector<classroom::SubmissionResult>& results) {
    uint64_t n = 0;
    for (const auto& s : results)
        for (const auto& c : s.cases)
            n += c.run.executed;
    return n;
}

// The whole folder: finding, reading, assembling, running and judging, on as many
// threads as the argument says (0: as many as the processor runs at once).
void BM_GradeFolder(benchmark::State& state) {
    TheClass& c = Class();
    if (!c.tests.ok()) {
        state.SkipWithError("the generated test file has errors");
        return;
    }
    classroom::GradeOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    uint64_t instructions = 0;
    for (auto _ : state) {
        const classroom::ClassReport report =
            classroom::GradeFolder(c.folder.string(), c.tests, options);
        instructions += Instructions(report.submissions);
        benchmark::DoNotOptimize(report);
    }
    state.counters["submissions/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * bench::kSubmissions, benchmark::Counter::kIsRate);
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GradeFolder)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest case on one right submission: writes watched (three to P1, the first
// three of 14,000) or not, which shows what seeing the writes costs.
void BM_OneCase(benchmark::State& state) {
    TheClass& c = Class();
    const classroom::Program p = classroom::AssembleSource((c.folder / "s000.s").string());
    classroom::TestCase one = c.tests.cases.front();
    if (state.range(0) == 0) one.writes.clear();
    uint64_t instructions = 0;
    for (auto _ : state) {
        const classroom::CaseResult r = classroom::JudgeCase(one, classroom::RunCase(p.image, one));
        instructions += r.run.executed;
        benchmark::DoNotOptimize(r);
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OneCase)->ArgName("writes")->Arg(0)->Arg(1);

int Grade(const std::string& folder) {
    const classroom::TestFile tests = classroom::ReadTestFile(folder + "/tests.toml");
    if (!tests.ok()) {
        std::fputs(tests.ErrorText().c_str(), stderr);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const classroom::ClassReport report = classroom::GradeFolder(folder, tests);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    size_t passed = 0;
    for (const auto& s : report.submissions)
        passed += s.passed;
    std::printf("graded %zu submissions x %zu cases (%zu passed, %llu instructions) on %u "
                "threads in %.3f s\n",
                report.submissions.size(), tests.cases.size(), passed,
                static_cast<unsigned long long>(Instructions(report.submissions)),
                std::max(1u, std::thread::hardware_concurrency()), took.count());
    return report.error.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--generate") {
        bench::WriteClass(argv[2]);
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--grade") return Grade(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
