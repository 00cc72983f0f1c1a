#include "sim/RunLoop.h"

namespace sim {

namespace {

using machine::ExecuteInstruction;
using machine::MemoryAt;

// The loop proper, specialised so that a run without stop flag or limit pays nothing for
// them. Nothing here allocates, prints or waits. The instruction cycle must be inlined
// into it (flatten): a call per instruction costs a third of the speed. The breakpoint
// test stays in every variant (with no LineMap the count is 0): the value of R0 it
// carries from one cycle to the next keeps R0 in a register, and without it the loop
// was a third slower, test or no test.
template <bool kStopFlag, bool kLimit>
[[gnu::flatten]] RunResult Loop(machine::Machine& shared, const int32_t* map, size_t mapCount,
                                const std::atomic<bool>* stop, uint64_t limit) {
    // The run works on a copy on its own stack: nothing else can reach it, so the
    // compiler need not reload R0 after the flag read. No instruction writes program
    // memory; the registers and ports go back at the end.
    machine::Machine m = shared;
    const auto done = [&](RunEnd end, uint64_t executed) {
        shared.Regs = m.Regs;
        shared.Ports = m.Ports;
        return RunResult{end, executed};
    };
    uint64_t executed = 0;
    uint16_t r0 = m.Regs[0];
    for (;;) {
        // The opcode about to run is at R0 + 1, its own address.
        const uint16_t at = static_cast<uint16_t>(r0 + 1u);
        const bool halt = ExecuteInstruction(m);
        ++executed;
        if (halt) return done(RunEnd::Halt, executed);
        r0 = m.Regs[0];
        // The entry tested is the one at R0, which after a one-byte instruction in
        // straight flow is the instruction's own address. After an LDX it is that
        // address as well, not R0, which then holds the LDX's last value byte (or, for
        // LDX P, the value loaded). Only when R0 has moved elsewhere is the opcode
        // looked at again.
        const size_t tested = r0 == at || (MemoryAt(m, at) >> 4) == machine::opLDX ? at : r0;
        if (tested < mapCount && map[tested] < 0) return done(RunEnd::Breakpoint, executed);
        if constexpr (kStopFlag) {
            if (stop->load(std::memory_order_relaxed)) return done(RunEnd::Stopped, executed);
        }
        if constexpr (kLimit) {
            if (executed == limit) return done(RunEnd::Limit, executed);
        }
    }
}

using LoopFn = RunResult (*)(machine::Machine&, const int32_t*, size_t, const std::atomic<bool>*,
                             uint64_t);

// Indexed by stop flag * 2 + limit.
constexpr LoopFn kLoops[4] = {Loop<false, false>, Loop<false, true>, Loop<true, false>,
                              Loop<true, true>};

} // namespace

RunResult RunMachine(machine::Machine& m, const RunSetup& setup) {
    // An erased byte at the start is not executed: the run only rewinds to address 0,
    // so that the next run fetches the restart instruction there first.
    if (MemoryAt(m, m.Regs[0] + 1u) == machine::kErased) {
        m.Regs[0] = 0xFFFF;
        return {RunEnd::Rewound, 0};
    }
    // Step mode ends after the first instruction, before any other end test.
    if (setup.StepMode) {
        const bool halt = ExecuteInstruction(m);
        return {halt ? RunEnd::Halt : RunEnd::Step, 1};
    }
    const bool stopFlag = setup.Terminated != nullptr;
    const bool limited = setup.limit != kNoLimit;
    const LoopFn loop = kLoops[stopFlag * 2 + limited];
    return loop(m, setup.LineMap.data(), setup.LineMap.size(), setup.Terminated, setup.limit);
}

} // namespace sim
