/*
 * Times the assembler, the Intel HEX writer and reader, and the bare instruction step, each on its
 * own machine. Each benchmark prepares its input before the timed loop, so file writing, line
 * splitting and memory filling stay out of the figures. The rates come from totals handed to the
 * library after the loop.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>

#include "GenerateSource.h"
#include "asm/Assembler.h"
#include "asm/SourceText.h"
#include "machine/FileIo.h"
#include "machine/IntelHex.h"

namespace {

namespace fs = std::filesystem;

// Both passes with the listing and the line map, on a generated source with INCLUDE;
// the second argument 0 leaves out the warnings, to show what they cost.
void BM_Assemble(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "brimsel_bench";
    fs::create_directories(dir);
    machine::WriteWholeFile((dir / "defs.s").string(), benchsrc::GenerateInclude());
    const auto lines = assembler::SplitSourceLines(
        benchsrc::GenerateSource(static_cast<int>(state.range(0)), "defs.s"));
    // No main.s is written: the text goes to Compile as lines in memory, and this path only names
    // a place beside defs.s, which is on disk.
    const std::string source = (dir / "main.s").string();
    machine::Machine m;
    assembler::Assembler a;
    a.CollectWarnings = state.range(1) != 0;
    for (auto _ : state) {
        const auto r = assembler::Compile(m, a, lines, source, false);
        if (r.outcome != assembler::CompileResult::Outcome::Assembled)
            state.SkipWithError("failed");
        benchmark::DoNotOptimize(a.Listing.data());
    }
    state.counters["lines"] = static_cast<double>(lines.size());
    state.counters["listing"] = static_cast<double>(a.Listing.size());
    // One more compile after the timed loop, because each pass's result is gone by now; it adds
    // nothing to the measured time.
    state.counters["warnings"] =
        static_cast<double>(assembler::Compile(m, a, lines, source, false).warnings.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_Assemble)
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_HexWrite(benchmark::State& state) {
    machine::Machine m;
    // The cast keeps the product modulo 256, so i = 20 gives 260, stored as 4. As 13 is odd, each
    // run of 256 addresses holds every byte value once.
    for (size_t i = 0; i < machine::kMemorySize; ++i)
        m.CodeMemory[i] = static_cast<uint8_t>(i * 13);
    m.CodeSize = machine::kMemorySize;
    for (auto _ : state)
        benchmark::DoNotOptimize(machine::HexImageText(m));
    // Counts bytes of the memory image, not characters of the longer hex text, so that writing and
    // reading are rated in the same unit.
    state.SetBytesProcessed(state.iterations() * machine::kMemorySize);
}
BENCHMARK(BM_HexWrite);

void BM_HexRead(benchmark::State& state) {
    machine::Machine m;
    for (size_t i = 0; i < machine::kMemorySize; ++i)
        m.CodeMemory[i] = static_cast<uint8_t>(i * 13);
    m.CodeSize = machine::kMemorySize;
    const std::string text = machine::HexImageText(m);
    std::array<uint8_t, machine::kMemorySize> buffer;
    for (auto _ : state) {
        const auto status = machine::ReadHexText(text, buffer.data(), machine::kMemorySize);
        benchmark::DoNotOptimize(status);
    }
    state.SetBytesProcessed(state.iterations() * machine::kMemorySize);
}
BENCHMARK(BM_HexRead);

// ExecuteInstruction in a tight loop on a counting program with a multiply and branch.
void BM_ExecuteInstruction(benchmark::State& state) {
    machine::Machine m;
    // 1: LDX R2,0FFFFH  4: LDX R9,-5  7: DEX R2  8: MLT  9: STX I  A: ADX R2  B: BNX R9  C: CLX P
    const uint8_t program[] = {0x10, 0x02, 0xFF, 0xFF, 0x09, 0xFF, 0xFA,
                               0x92, 0xF3, 0x55, 0x42, 0xC9, 0x10};
    std::copy(std::begin(program), std::end(program), m.CodeMemory.begin());
    int64_t executed = 0;
    for (auto _ : state) {
        // A million steps per pass make the library's own loop overhead negligible. The machine is
        // not reset in between, so each pass goes on from the state the last one left.
        for (int i = 0; i < 1'000'000; ++i)
            benchmark::DoNotOptimize(machine::ExecuteInstruction(m));
        executed += 1'000'000;
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExecuteInstruction)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
