/*
 * Assembles one source, runs it on a simulated machine and prints the registers, the ports and why
 * the run ended. The options are parsed into local lists first, because a breakpoint's place,
 * unlike its condition, can be resolved only from the assembler's symbols and listing. Breakpoints
 * and watches meet in one set of stop rules, which goes into the run and again into the closing
 * message. Depending on the options the run is traced, recorded and stepped back, or plain. Faulty
 * arguments return 2, a break place that does not exist among them; a source that does not
 * assemble returns 1.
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
#include "cli/Outputs.h"
#include "cli/SourceLoad.h"
#include "cli/StepBack.h"
#include "cli/Trace.h"
#include "machine/HexText.h"
#include "sim/Breakpoints.h"
#include "sim/Conditions.h"
#include "sim/Profile.h"
#include "sim/RunLoop.h"
#include "sim/StopRules.h"

namespace cli {

namespace {
const char* const RunUsage =
    "brimsel-cli run SOURCE [--steps N] [--back K] [--set NAME=VALUE]... [--trace]\n"
    "                [--break LABEL|ADDRESS[:CONDITION]]... [--watch NAME[=VALUE]]...\n"
    "                [--profile FILE]\n"
    "    Assembles SOURCE (- for standard input; no files written), sets R0 to 0, applies each "
    "--set (NAME is\n"
    "    R0 to RF or P0 to PF; VALUE is read like a register cell, low 16 bits), then\n"
    "    runs as RUN does until a halt, a breakpoint, a watch or N instructions (default\n"
    "    100000000). Prints R0=.. to RF=.., P0=.. to PF=.., halt=1 when the run ended at\n"
    "    a halt instruction, else halt=0, and a line that says why it ended and where:\n"
    "    stopped: halt at 00B DB 0FFH, stopped: watch P1=7 after LOOP+2 WRX P1, ...\n"
    "    (addresses as the program's labels where one is near, else in hex).\n"
    "    --break LABEL or ADDRESS (a label or EQU name, or a number: 163, $A3, 0A3H) is\n"
    "    a breakpoint on the statement there, as a marked listing line: the run stops\n"
    "    after executing it; with :CONDITION only when the condition holds then, e.g.\n"
    "    --break LOOP:R3=5 or --break LOOP:\"R2 >= R4 AND P1 <> $FF\" (registers R1 to RF,\n"
    "    ports P0 to PF, numbers; = <> < <= > >=; AND binds tighter than OR; values\n"
    "    compared as unsigned 16-bit numbers).\n"
    "    --watch NAME (R1 to RF, P0 to PF) stops after the first instruction that\n"
    "    changes NAME; the words of the window's watchpoints say when: --watch \"NAME\n"
    "    changes\", \"NAME written\" (or \"NAME is written\") after the first that writes\n"
    "    NAME, \"NAME becomes VALUE\" after the first that makes NAME hold VALUE when it\n"
    "    did not, \"NAME holds VALUE\" (or NAME=VALUE) after the first after which NAME\n"
    "    holds VALUE, also when it held VALUE from the start.\n"
    "    --profile FILE writes CSV with the header address,line,count,text: a row for\n"
    "    each listing line with code (address in three hex digits, line counted from 1,\n"
    "    the times executed, halts included, and the statement) and for each address\n"
    "    executed where no line begins (fetches past 4095 count modulo 4096); a text\n"
    "    with a comma or a quote is quoted as RFC 4180 does (\"LDX R1,5\"), lines end\n"
    "    with CR LF.\n"
    "    With --back K (K at most N) the run is recorded and stepped back by K\n"
    "    instructions: the output is that of --steps N-K.\n"
    "    --trace first prints one line per\n"
    "    instruction executed: its address, bytes and text, then the registers and\n"
    "    ports it changed, as R1=$0005 P3=$00FF (R0 only where it jumped); an\n"
    "    instruction at a label follows the label (LOOP: INX R2), an LDX value that is a\n"
    "    label's address is written as the label.\n";

constexpr uint64_t kDefaultSteps = 100'000'000;

int RunCommand(const Args& args);
const Registration reg({"run", RunCommand, RunUsage});

// One parsed --set, held back until the program is assembled, since the machine it applies to does
// not exist while the options are read.
struct Setting {
    bool port = false; // a port P0..PF, else a register R0..RF
    size_t index = 0;
    uint16_t value = 0;
};

// NAME=VALUE with NAME one of R0..RF, P0..PF in either case; the value is read as a
// grid cell is: IntOrDefault with the default 0, low 16 bits.
bool ParseSet(std::string_view text, Setting& s) {
    // The name is exactly two characters, so = must be the third: P3=7 gives port, index 3 and
    // value 7, while R10=1 fails here. R1= passes, with empty text left to IntOrDefault. Nothing
    // in s is changed before the last check that can fail.
    if (text.size() < 3 || text[2] != '=') return false;
    const int digit = machine::HexDigitValue(text[1]);
    if (digit < 0) return false;
    if (text[0] == 'P' || text[0] == 'p') {
        // Only ever set to true, so s must come in fresh; a reused one would keep the port of an
        // earlier call.
        s.port = true;
    } else if (text[0] != 'R' && text[0] != 'r') {
        return false;
    }
    s.index = static_cast<size_t>(digit);
    s.value = static_cast<uint16_t>(assembler::IntOrDefault(text.substr(3), 0));
    return true;
}

// steps can be changed even when this returns false: 10x writes 10 before the leftover x is
// noticed, and 0 is written, then refused. Callers must therefore stop on false. A sign or a
// leading blank is refused as well, and a number beyond 64 bits sets ec.
bool ParseSteps(std::string_view text, uint64_t& steps) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, steps);
    return ec == std::errc() && ptr == end && steps > 0;
}

// Values are decimal although the index in the name is a hex digit: register 10 holding 255 prints
// as RA=255.
void PrintValues(char prefix, const std::array<uint16_t, 16>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        std::printf("%s%c%c=%u", i ? " " : "", prefix, machine::HexDigit(static_cast<uint32_t>(i)),
                    unsigned{values[i]});
    std::printf("\n");
}

// A --break before the program is known: where, as written, and its condition.
struct BreakRequest {
    std::string where;
    sim::Condition condition;
};

// LABEL|ADDRESS[:CONDITION]; the condition is read at once, the place after assembly.
std::string ParseBreak(const std::string& value, std::vector<BreakRequest>& breaks) {
    // The first colon splits, so LOOP:R3=5 gives LOOP and R3=5. Without a colon find returns npos
    // and substr takes the whole text as the place.
    const size_t colon = value.find(':');
    BreakRequest b{value.substr(0, colon), {}};
    if (b.where.empty()) return "--break needs LABEL or ADDRESS, not " + value;
    if (colon != std::string::npos) {
        sim::ConditionError error;
        const std::optional<sim::Condition> c =
            sim::Condition::Parse(std::string_view(value).substr(colon + 1), &error);
        if (!c) return "--break " + value + ": condition at " + error.Text();
        b.condition = *c;
    }
    breaks.push_back(std::move(b));
    return {};
}

// The address of a --break place: a number of the system's syntax, else a word the
// assembler evaluates (a label, an EQU name, 0A3H); it must begin a listing line's
// statement. Nothing, with problem set, for anything else.
std::optional<uint32_t> BreakAddress(assembler::Assembler& a, const std::string& where,
                                     std::string& problem) {
    // Numbers are tried first, so text that NumberOf accepts is not looked up as a label.
    std::optional<int32_t> value = sim::NumberOf(where);
    if (!value) {
        int32_t v = 0;
        if (a.EvalOperand(where, v)) value = v;
    }
    if (!value) {
        problem = "--break " + where + ": no such label or address";
        return std::nullopt;
    }
    // Needs the listing, which RunCommand keeps whenever a --break is given. An address inside a
    // statement, past its first byte, begins no line and ends up as an error.
    for (const std::string& line : a.Listing)
        if (static_cast<int64_t>(*value) == sim::ListedAddress(line))
            return static_cast<uint32_t>(*value);
    // Hex only from 0 to 65535; a negative or larger value stays decimal, so -1 reads as -1 and
    // not as a wrapped hex number.
    problem = "--break " + where + ": no statement of the listing begins at " +
              (*value >= 0 && *value < 0x10000 ? machine::Hex(static_cast<uint32_t>(*value), 3)
                                               : std::to_string(*value));
    return std::nullopt;
}

int RunCommand(const Args& args) {
    std::string source, profile;
    uint64_t steps = kDefaultSteps;
    std::vector<Setting> sets;
    // Empty means --back was not given; --back 0 still holds a value, so it goes through
    // RunThenStepBack and conflicts with --trace.
    std::optional<uint64_t> back;
    bool trace = false;
    std::vector<BreakRequest> breaks;
    sim::StopRules rules;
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
                   // Gives the optional a value first, since ParseSteps writes through *back; 0 is
                   // accepted separately because ParseSteps refuses it.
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
        .Value("--break", [&breaks](const std::string& value) { return ParseBreak(value, breaks); })
        .Value("--watch",
               [&rules](const std::string& value) {
                   sim::ConditionError error;
                   // NAME=VALUE: after the first instruction after which NAME holds VALUE,
                   // also when it held VALUE from the start.
                   std::optional<sim::Watch> w =
                       sim::ParseWatch(value, &error, sim::Watch::Kind::Holds);
                   if (!w) return "--watch " + value + ": " + error.Text();
                   rules.watches.push_back(*w);
                   return std::string();
               })
        .Value("--profile", profile)
        .Flag("--trace", trace)
        .Positional("SOURCE", source);
    if (const auto done = options.Read(args)) return *done;
    InputFiles inputs;
    inputs.Add({"SOURCE", source});
    if (!OutputsApart("run", inputs, {{"--profile", profile}})) return 2;
    if (back && trace) return options.Fail("--trace and --back cannot be used together");
    // Has to wait until Read is done, as options come in any order: --back 5 --steps 3 would pass
    // if --back were compared as it is read, with the default still in steps.
    if (back && *back > steps)
        return options.Fail("--back needs a number no greater than that of --steps, not " +
                            std::to_string(*back));

    machine::Machine m;
    assembler::Assembler a;
    // The listing is kept for the breakpoints and the profile; without them its text is
    // made in one small buffer and let go piece by piece.
    const bool listed = !breaks.empty() || !profile.empty();
    if (!listed) {
        a.ListingAsText = true;
        a.ListingOut = [](std::string_view) {};
    }
    LoadedSource loaded;
    if (!LoadSource(source, loaded)) return 2;
    const assembler::CompileResult r = assembler::Compile(m, a, loaded.Lines(), loaded.path, false);
    if (ReportCompileFailure(loaded, r)) return 1;
    if (r.outcome == assembler::CompileResult::Outcome::NoCode) {
        // The workbench does not enter simulation mode for such a text either.
        std::fprintf(stderr, "brimsel-cli: %s assembles into no bytes, nothing to run\n",
                     loaded.shown.c_str());
        return 1;
    }

    // Each --break marks its statement's listing line, as a ">" would.
    std::vector<bool> markedLines(a.Listing.size(), false);
    for (const BreakRequest& b : breaks) {
        std::string problem;
        const std::optional<uint32_t> address = BreakAddress(a, b.where, problem);
        if (!address) return options.Fail(problem);
        // BreakAddress vouches for the listing alone, so the range is tested here before LineMap
        // is indexed below.
        if (*address >= a.LineMap.size())
            return options.Fail("--break " + b.where + ": no statement of the listing begins at " +
                                machine::Hex(*address, 3));
        // Addresses are compared, not texts: --break LOOP --break 163 is refused when LOOP is at
        // 163.
        if (rules.At(*address))
            return options.Fail("--break " + b.where + ": a second breakpoint at " +
                                machine::Hex(*address, 3));
        // An entry of LineMap may hold more than a line number; the mask keeps the bits that index
        // the listing.
        markedLines[static_cast<uint32_t>(a.LineMap[*address]) & sim::kLineBits] = true;
        rules.breakpoints.push_back({*address, b.condition, 0, true, 0});
    }
    // Done before the map goes into setup, so that the run sees the marks.
    sim::MarkBreakpoints(a.LineMap, markedLines.size(),
                         [&](size_t line) { return markedLines[line]; });

    // After Compile, which is given the same machine, so the settings have the last word; in the
    // order given, so --set R1=1 --set R1=2 leaves 2.
    for (const Setting& s : sets)
        (s.port ? m.Ports : m.Regs)[s.index] = s.value;

    const assembler::AddressNames names(a.SymbolRecords, m.CodeSize);
    sim::ExecutionCounts counts;
    sim::RunSetup setup;
    setup.limit = steps;
    setup.LineMap = a.LineMap;
    setup.Rules = &rules;
    if (!profile.empty()) setup.Counts = &counts;
    // trace and back exclude each other by the check above, so their order here decides nothing.
    // setup points to rules and counts, both locals that outlive the run.
    const sim::RunResult result = trace  ? TraceRun(m, setup, stdout, &names)
                                  : back ? RunThenStepBack(m, setup, *back)
                                         : sim::RunMachine(m, setup);

    PrintValues('R', m.Regs);
    PrintValues('P', m.Ports);
    std::printf("halt=%d\n", result.end == sim::RunEnd::Halt ? 1 : 0);
    // Addresses may be shown relative to a nearby label, as LOOP+2, while values go through
    // ExactName; hence two lookups.
    const std::string why = sim::StopText(
        result, m, &rules, [&names](uint32_t address) { return names.Name(address); },
        [&names](uint32_t value) { return names.ExactName(value); });
    std::printf("stopped: %s\n", why.c_str());
    // Comes last, so the results are already printed when the profile cannot be written; that
    // failure returns 1.
    if (!profile.empty() &&
        !WriteReportFile(profile, sim::ProfileCsv(sim::ProfileRows(counts, a.Listing))))
        return 1;
    return 0;
}

} // namespace
} // namespace cli
