#include "sim/RunLoop.h"

#include <algorithm>

#include "sim/Profile.h"
#include "sim/StopRules.h"

namespace sim {

namespace {

using machine::kMemorySize;

// A run goes in chunks: the inner loop executes up to a given number of instructions
// and comes back between two instructions, where the outer loop reads the stop flag
// and the limit. The first chunk is one instruction long, so that a stop requested
// before the start still ends the run after its first instruction; every later one is
// kChunk long, so the flag is read after instruction 1, 1 + kChunk, 1 + 2 kChunk, ...
constexpr uint64_t kChunk = 4096;

// No instruction writes program memory, so a run decodes the image once: the code to
// jump to for each address, and the value of an LDX at each address. Addresses from
// kMemorySize on (R0 past 4095, or an LDX at the end whose next opcode is past it) and
// addresses with a breakpoint go the general way, which fetches, masks the address and
// tests the entry after the instruction (the former after the target test of the
// address they fetch from); everything else runs specialised code for its
// opcode byte with no breakpoint test, because the entry it would test is its own.
struct Core {
    machine::Registers R;
    machine::Registers P;
    const uint8_t* memory = nullptr;
    const int32_t* map = nullptr;
    size_t mapCount = 0;
    bool decoded = false;
    bool started = false; // the run's first instruction has been executed
    int stopBefore = -1;
    // What the run ended on: the last instruction, the entry tested, the rule.
    uint16_t last = 0;
    uint32_t tested = 0;
    int rule = -1;
    // The checked loop's rules, and the places their enabled watches watch.
    StopRules* rules = nullptr;
    uint16_t watchedRegs = 0, watchedPorts = 0;
    // A Holds watch is judged after every instruction the general code runs: at the start
    // of a chunk where one holds (the run's start, or a device's input), the first
    // instruction goes there; every later one can only come to hold by a write.
    bool anyHolds = false;
    uint64_t* counts = nullptr; // by memory address, for the counting loop
    const void* code[kMemorySize + 3];
    uint16_t immediate[kMemorySize];

    bool Marked(uint32_t address) const { return address < mapCount && map[address] < 0; }
    // Whether an instruction with opcode byte b must be checked after it: it stores into
    // a watched register or port.
    bool Watched(uint8_t b) const {
        return (RegistersWritten(b) & watchedRegs) != 0 || (PortsWritten(b) & watchedPorts) != 0;
    }

    // The breakpoint test found the entry at tested marked, with R and P the state after
    // the instruction: whether the run stops there (rule set to the breakpoint's index).
    bool BreakpointStops(uint32_t address, const machine::Registers& regs,
                         const machine::Registers& ports) {
        std::vector<Breakpoint>& all = rules->breakpoints;
        for (size_t i = 0; i < all.size(); ++i) {
            Breakpoint& b = all[i];
            if (b.address != address) continue;
            if (!b.enabled || !b.condition.Holds(regs, ports)) return false;
            if (++b.passes < b.hitCount) return false;
            rule = static_cast<int>(i);
            return true;
        }
        rule = -1;
        return true;
    }

    // After the instruction with opcode byte b, with the registers and ports before it
    // and after it: whether a watch fires (rule set to its index).
    bool WatchFires(uint8_t b, const machine::Registers& regsBefore,
                    const machine::Registers& portsBefore, const machine::Registers& regs,
                    const machine::Registers& ports) {
        const uint16_t regsWritten = RegistersWritten(b), portsWritten = PortsWritten(b);
        std::vector<Watch>& all = rules->watches;
        for (size_t i = 0; i < all.size(); ++i) {
            Watch& w = all[i];
            if (!w.enabled) continue;
            const uint16_t now = w.place.Of(regs, ports);
            if (w.kind == Watch::Kind::Holds) {
                if (now != w.value) continue;
            } else {
                const uint16_t written = w.place.port ? portsWritten : regsWritten;
                if (((written >> w.place.index) & 1u) == 0) continue;
                const uint16_t before = w.place.Of(regsBefore, portsBefore);
                const bool fires =
                    w.kind == Watch::Kind::Written ||
                    (w.kind == Watch::Kind::Changed && now != before) ||
                    (w.kind == Watch::Kind::Becomes && now == w.value && before != w.value);
                if (!fires) continue;
            }
            ++w.hits;
            rule = static_cast<int>(i);
            return true;
        }
        return false;
    }
};

enum class ChunkEnd : uint8_t { Done, Halt, Breakpoint, Target, Watch };

// Executes up to count (at least 1) instructions on c, stopping early at a halt or a
// breakpoint; done receives the number executed. The specialised code per opcode byte
// is reached through the addresses of its labels (a GNU extension that GCC and Clang
// share): one indirect jump per instruction, from the code of the previous one.
//
// Three copies: the plain loop; Checked, which sends the instructions that write a
// watched place through the general code with the watch test and decides each marked
// entry by its breakpoint; Counted, which counts each instruction at its address. A
// run without rules or counts runs the plain copy, unchanged by the others.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
template <bool Checked, bool Counted>
[[gnu::noinline]] ChunkEnd RunChunk(Core& c, uint64_t count, uint64_t& done) {
#define BRIMSEL_ROW(h)                                                                             \
    BRIMSEL_CELL(h, 0)                                                                             \
    BRIMSEL_CELL(h, 1)                                                                             \
    BRIMSEL_CELL(h, 2)                                                                             \
    BRIMSEL_CELL(h, 3)                                                                             \
    BRIMSEL_CELL(h, 4)                                                                             \
    BRIMSEL_CELL(h, 5) BRIMSEL_CELL(h, 6) BRIMSEL_CELL(h, 7) BRIMSEL_CELL(h, 8) BRIMSEL_CELL(h, 9) \
        BRIMSEL_CELL(h, A) BRIMSEL_CELL(h, B) BRIMSEL_CELL(h, C) BRIMSEL_CELL(h, D)                \
            BRIMSEL_CELL(h, E) BRIMSEL_CELL(h, F)
#define BRIMSEL_ALL                                                                                \
    BRIMSEL_ROW(0)                                                                                 \
    BRIMSEL_ROW(1)                                                                                 \
    BRIMSEL_ROW(2)                                                                                 \
    BRIMSEL_ROW(3)                                                                                 \
    BRIMSEL_ROW(4)                                                                                 \
    BRIMSEL_ROW(5) BRIMSEL_ROW(6) BRIMSEL_ROW(7) BRIMSEL_ROW(8) BRIMSEL_ROW(9) BRIMSEL_ROW(A)      \
        BRIMSEL_ROW(B) BRIMSEL_ROW(C) BRIMSEL_ROW(D) BRIMSEL_ROW(E) BRIMSEL_ROW(F)

#define BRIMSEL_CELL(h, l) &&op_##h##l,
    static const void* const kByByte[256] = {BRIMSEL_ALL};
#undef BRIMSEL_CELL

    // A chunk of the run's first instruction alone (a step, one instruction of a paced
    // run or a trace) goes the general way and needs no decoding.
    if (!c.decoded && (c.started || count > 1)) {
        for (uint32_t a = 0; a < kMemorySize; ++a) {
            const bool check = c.Marked(a) || (Checked && c.Watched(c.memory[a]));
            c.code[a] = check ? &&general : kByByte[c.memory[a]];
            c.immediate[a] = machine::ImmediateAt(c.memory, a);
        }
        c.code[kMemorySize] = c.code[kMemorySize + 1] = c.code[kMemorySize + 2] = &&wrapped;
        if (c.stopBefore >= 0) c.code[c.stopBefore] = &&target;
        c.decoded = true;
    }

    // The registers live in locals for the chunk: every access below names its
    // register by a constant, so the compiler keeps the busy ones in machine registers.
    machine::Registers R = c.R;
    machine::Registers P = c.P;
    const uint8_t* const memory = c.memory;
    const void* const* const code = c.code;
    const uint16_t* const immediate = c.immediate;
    [[maybe_unused]] uint64_t* const counts = c.counts;
    uint64_t left = count; // instructions still to go in this chunk, this one included
    // The address of the next opcode; R0 is always at - 1.
    uint16_t at = static_cast<uint16_t>(R[0] + 1u);
    ChunkEnd end = ChunkEnd::Done;
    // The run's first instruction is executed wherever it stands, StopBefore included.
    if (!c.started) {
        c.started = true;
        goto general;
    }
    // A Holds watch that holds between chunks is judged after the next instruction: it
    // goes the general way, past a target first as at a wrap.
    if constexpr (Checked) {
        if (c.anyHolds && c.rules->HoldsNow(R, P)) goto wrapped;
    }
    if (at >= kMemorySize) goto wrapped;
    goto* code[at];

    // One opcode byte. After an operation that cannot move R0, the next opcode follows
    // it and the entry tested is the instruction's own, unmarked. An operation that may
    // move R0 tests the entry at R0 when it did (an LDX tests its own entry always).
#define BRIMSEL_CELL(h, l)                                                                         \
    op_##h##l : {                                                                                  \
        constexpr unsigned b = 0x##h##l;                                                           \
        const uint16_t a = at;                                                                     \
        if constexpr (Counted) ++counts[a];                                                        \
        R[0] = a;                                                                                  \
        if (machine::Operate<b>(R, P, a, [immediate, a] { return immediate[a]; })) {               \
            c.last = a;                                                                            \
            goto halted;                                                                           \
        }                                                                                          \
        if constexpr (machine::MovesR0(b) && (b >> 4) != machine::opLDX) {                         \
            if (R[0] != a && c.Marked(R[0]) && (!Checked || c.BreakpointStops(R[0], R, P))) {      \
                c.last = a;                                                                        \
                c.tested = R[0];                                                                   \
                goto breakpoint;                                                                   \
            }                                                                                      \
        }                                                                                          \
        at = static_cast<uint16_t>(R[0] + 1u);                                                     \
        if (--left == 0) {                                                                         \
            c.last = a;                                                                            \
            goto finished;                                                                         \
        }                                                                                          \
        if constexpr (machine::MovesR0(b)) {                                                       \
            if (at >= kMemorySize) goto wrapped;                                                   \
        }                                                                                          \
        goto* code[at];                                                                            \
    }
    BRIMSEL_ALL
#undef BRIMSEL_CELL
#undef BRIMSEL_ALL
#undef BRIMSEL_ROW

general : {
    // The full cycle with the full test of the entry: after an LDX its own address,
    // else R0 (which after a one-byte instruction in straight flow is its own); in the
    // checked copy the watch test before it.
    const uint16_t a = at;
    const uint8_t opcode = memory[a % kMemorySize];
    if constexpr (Counted) ++counts[a % kMemorySize];
    [[maybe_unused]] machine::Registers regsBefore, portsBefore;
    if constexpr (Checked) {
        regsBefore = R;
        portsBefore = P;
    }
    if (machine::ExecuteInstruction(R, P, memory)) {
        c.last = a;
        goto halted;
    }
    if constexpr (Checked) {
        if ((c.anyHolds || c.Watched(opcode)) &&
            c.WatchFires(opcode, regsBefore, portsBefore, R, P)) {
            c.last = a;
            goto watched;
        }
    }
    const uint16_t r0 = R[0];
    const uint32_t tested = r0 == a || (opcode >> 4) == machine::opLDX ? a : r0;
    if (c.Marked(tested) && (!Checked || c.BreakpointStops(tested, R, P))) {
        c.last = a;
        c.tested = tested;
        goto breakpoint;
    }
    at = static_cast<uint16_t>(r0 + 1u);
    if (--left == 0) {
        c.last = a;
        goto finished;
    }
    if (at >= kMemorySize) goto wrapped;
    goto* code[at];
}

wrapped:
    // R0 past 4095: the next opcode comes from the address modulo the memory size, and
    // a target there ends the run as it does without the wrap.
    if (c.stopBefore >= 0 && at % kMemorySize == static_cast<unsigned>(c.stopBefore)) goto target;
    goto general;

target:
    end = ChunkEnd::Target;
    goto finished;
halted:
    end = ChunkEnd::Halt;
    --left;
    goto finished;
breakpoint:
    end = ChunkEnd::Breakpoint;
    --left;
    goto finished;
    [[maybe_unused]] watched : end = ChunkEnd::Watch;
    --left;
finished:
    c.R = R;
    c.P = P;
    done = count - left;
    return end;
}
#pragma GCC diagnostic pop

} // namespace

RunResult RunMachine(machine::Machine& m, const RunSetup& setup) {
    // An erased byte at the start is not executed: the run only rewinds to address 0,
    // so that the next run fetches the restart instruction there first.
    if (setup.RewindAtErased && MemoryAt(m, m.Regs[0] + 1u) == machine::kErased) {
        const uint16_t erased = static_cast<uint16_t>(m.Regs[0] + 1u);
        m.Regs[0] = 0xFFFF;
        return {RunEnd::Rewound, 0, erased};
    }
    // Step mode ends after the first instruction, before any other end test.
    if (setup.StepMode) {
        const uint16_t a = static_cast<uint16_t>(m.Regs[0] + 1u);
        if (setup.Counts) ++setup.Counts->at[a % kMemorySize];
        const bool halt = machine::ExecuteInstruction(m);
        return {halt ? RunEnd::Halt : RunEnd::Step, 1, a};
    }

    // The run works on a copy of the registers: nothing else can reach them, and they
    // go back at the end.
    Core c;
    c.R = m.Regs;
    c.P = m.Ports;
    c.memory = m.CodeMemory.data();
    c.map = setup.LineMap.data();
    c.mapCount = setup.LineMap.size();
    c.stopBefore = setup.StopBefore >= 0 && setup.StopBefore < kMemorySize ? setup.StopBefore : -1;
    const bool checked = setup.Rules && setup.Rules->NeedsChecks();
    if (checked) {
        c.rules = setup.Rules;
        c.watchedRegs = setup.Rules->WatchedRegisters();
        c.watchedPorts = setup.Rules->WatchedPorts();
        c.anyHolds = setup.Rules->AnyHolds();
    }
    if (setup.Counts) c.counts = setup.Counts->at.data();
    using Chunk = ChunkEnd (*)(Core&, uint64_t, uint64_t&);
    const Chunk runChunk = checked
                               ? (setup.Counts ? RunChunk<true, true> : RunChunk<true, false>)
                               : (setup.Counts ? RunChunk<false, true> : RunChunk<false, false>);
    const auto finish = [&](RunEnd end, uint64_t executed) {
        m.Regs = c.R;
        m.Ports = c.P;
        RunResult r{end, executed, c.last, 0, -1};
        if (end == RunEnd::Breakpoint) {
            r.tested = c.tested;
            r.rule = c.rule;
            // The plain loop stops at every marked entry: each stop is a pass of the
            // breakpoint there, if the rules give it one.
            if (setup.Rules && !checked) {
                if (Breakpoint* b = setup.Rules->At(c.tested)) {
                    ++b->passes;
                    r.rule = static_cast<int>(b - setup.Rules->breakpoints.data());
                }
            }
        }
        if (end == RunEnd::Watch) r.rule = c.rule;
        if (end == RunEnd::Target) r.last = static_cast<uint16_t>(c.R[0] + 1u);
        return r;
    };
    const uint64_t limit = std::max<uint64_t>(setup.limit, 1);
    uint64_t executed = 0;
    uint64_t chunk = 1;
    for (;;) {
        uint64_t done = 0;
        const ChunkEnd end = runChunk(c, std::min(chunk, limit - executed), done);
        executed += done;
        if (end == ChunkEnd::Halt) return finish(RunEnd::Halt, executed);
        if (end == ChunkEnd::Breakpoint) return finish(RunEnd::Breakpoint, executed);
        if (end == ChunkEnd::Watch) return finish(RunEnd::Watch, executed);
        if (end == ChunkEnd::Target) return finish(RunEnd::Target, executed);
        // Between two instructions, with the registers and ports settled in c: the
        // place for whatever a run hands over or takes in while it goes on.
        if (setup.Terminated && setup.Terminated->load(std::memory_order_relaxed))
            return finish(RunEnd::Stopped, executed);
        if (executed == limit) return finish(RunEnd::Limit, executed);
        if (setup.Observer) setup.Observer->Between(executed, c.R, c.P);
        chunk = kChunk;
    }
}

} // namespace sim
