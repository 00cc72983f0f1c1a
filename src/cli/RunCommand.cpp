/*
 * Assembles a source into a fresh machine, presets registers and ports, runs it and prints the
 * final state. The Machine m passes through each stage: Compile fills it, the --set values
 * overwrite parts of it, one of three runners advances it, and PrintValues reads what is left.
 * Argument problems and an unreadable source end with 2, a source that gives nothing to run with
 * 1, and a finished run with 0 whether or not it halted.
 */
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asm/Assembler.h"
#include "asm/Operands.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/SourceLoad.h"
#include "cli/StepBack.h"
#include "cli/Trace.h"
#include "machine/HexText.h"
#include "sim/RunLoop.h"

namespace cli {

namespace {
const char* const RunUsage =
    "brimsel-cli run SOURCE [--steps N] [--back K] [--set NAME=VALUE]... [--trace]\n"
    "    Assembles SOURCE (no files written), sets R0 to 0, applies each --set (NAME is\n"
    "    R0 to RF or P0 to PF; VALUE is read like a register cell, low 16 bits), then\n"
    "    runs as RUN does, without breakpoints, until a halt or N instructions (default\n"
    "    100000000). Prints R0=.. to RF=.., P0=.. to PF=.. and halt=1 when the run\n"
    "    ended at a halt instruction, else halt=0. With --back K (K at most N) the run is\n"
    "    recorded and stepped back by K instructions: the output is that of --steps N-K.\n"
    "    --trace first prints one line per\n"
    "    instruction executed: its address, bytes and text, then the registers and\n"
    "    ports it changed, as R1=$0005 P3=$00FF (R0 only where it jumped).\n";

constexpr uint64_t kDefaultSteps = 100'000'000;

int RunCommand(const Args& args);
const Registration reg({"run", RunCommand, RunUsage});

struct Setting {
    bool port = false; // a port P0..PF, else a register R0..RF
    size_t index = 0;
    uint16_t value = 0;
};

// NAME=VALUE with NAME one of R0..RF, P0..PF in either case; the value is read as a
// grid cell is: IntOrDefault with the default 0, low 16 bits.
bool ParseSet(std::string_view text, Setting& s) {
    // The size check comes first so that text[1] and text[2] exist. "R1=" also passes, as
    // substr(3) of three characters is empty, not out of range.
    if (text.size() < 3 || text[2] != '=') return false;
    const int digit = machine::HexDigitValue(text[1]);
    if (digit < 0) return false;
    if (text[0] == 'P' || text[0] == 'p') {
        s.port = true;
    } else if (text[0] != 'R' && text[0] != 'r') {
        return false;
    }
    s.index = static_cast<size_t>(digit);
    // The cast keeps the low 16 bits: a result of 65537 becomes 1.
    s.value = static_cast<uint16_t>(assembler::IntOrDefault(text.substr(3), 0));
    return true;
}

// Accepts digits only, up to the end of the text and within 64 bits. Zero is refused, which is why
// --back tests for "0" before calling this.
bool ParseSteps(std::string_view text, uint64_t& steps) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, steps);
    return ec == std::errc() && ptr == end && steps > 0;
}

// Values come out in decimal, the index as one hex digit: register 10 holding 255 prints as
// RA=255.
void PrintValues(char prefix, const std::array<uint16_t, 16>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        std::printf("%s%c%c=%u", i ? " " : "", prefix, machine::HexDigit(static_cast<uint32_t>(i)),
                    unsigned{values[i]});
    std::printf("\n");
}

int RunCommand(const Args& args) {
    std::string source;
    uint64_t steps = kDefaultSteps;
    std::vector<Setting> sets;
    std::optional<uint64_t> back;
    bool trace = false;
    Options options("run", RunUsage);
    options
        .Value("--steps",
               [&steps](const std::string& value) {
                   return ParseSteps(value, steps)
                              ? std::string()
                              : "--steps needs a whole number of at least 1, not " + value;
               })
        .Value("--back",
               [&back](const std::string& value) {
                   // Gives back a value first, since ParseSteps writes through *back; for "0" this
                   // value is already the answer.
                   back = 0;
                   return value == "0" || ParseSteps(value, *back)
                              ? std::string()
                              : "--back needs a whole number, not " + value;
               })
        .Value("--set",
               [&sets](const std::string& value) {
                   Setting set;
                   if (!ParseSet(value, set))
                       return "--set needs NAME=VALUE, NAME R0 to RF or P0 to PF, not " + value;
                   sets.push_back(set);
                   return std::string();
               })
        .Flag("--trace", trace)
        .Positional("SOURCE", source);
    if (!options.Read(args)) return 2;
    if (back && trace) return options.Fail("--trace and --back cannot be used together");
    // Waits until all arguments are read because --steps may follow --back. Without --steps, K is
    // held against the default.
    if (back && *back > steps)
        return options.Fail("--back needs a number no greater than that of --steps, not " +
                            std::to_string(*back));

    machine::Machine m;
    assembler::Assembler a;
    // No listing is shown: its text is made in one small buffer and let go piece by piece.
    a.ListingAsText = true;
    a.ListingOut = [](std::string_view) {};
    LoadedSource loaded;
    if (!LoadSource(source, loaded)) return 2;
    const assembler::CompileResult r = assembler::Compile(m, a, loaded.Lines(), loaded.path, false);
    if (ReportCompileFailure(source, loaded.path, r)) return 1;
    if (r.outcome == assembler::CompileResult::Outcome::NoCode) {
        // The workbench does not enter simulation mode for such a text either.
        std::fprintf(stderr, "brimsel-cli run: %s assembles into no bytes, nothing to run\n",
                     source.c_str());
        return 1;
    }

    // Applied in the order given, so a later --set of the same name wins. R0 sets the starting
    // point: the first opcode is fetched at R0 + 1, so R0=4 starts at address 5.
    for (const Setting& s : sets)
        (s.port ? m.Ports : m.Regs)[s.index] = s.value;

    sim::RunSetup setup;
    setup.limit = steps;
    // back is tested for being given, not for being above 0. With --steps 10 --back 3 the state
    // after 7 instructions is restored; a program that halted after 5 stays at its halt.
    const sim::RunResult result = trace  ? TraceRun(m, steps, stdout)
                                  : back ? RunThenStepBack(m, setup, *back)
                                         : sim::RunMachine(m, setup);

    PrintValues('R', m.Regs);
    PrintValues('P', m.Ports);
    // A run stepped back from its halt counts as ended by the limit, so it prints halt=0.
    std::printf("halt=%d\n", result.end == sim::RunEnd::Halt ? 1 : 0);
    return 0;
}

} // namespace
} // namespace cli
