#include "sim/RunLoop.h"

namespace sim {

namespace {

using machine::ExecuteInstruction;
using machine::MemoryAt;

// The loop proper, specialised so that a run without breakpoints, stop flag or limit
// pays nothing for them. Nothing here allocates, prints or waits. The instruction cycle
// must be inlined into it (flatten): a call per instruction costs a third of the speed.
template <bool kBreakpoints, bool kStopFlag, bool kLimit>
[[gnu::flatten]] RunResult Loop(machine::Machine& m, const int32_t* map, size_t mapCount,
                                const std::atomic<bool>* stop, uint64_t limit) {
    uint64_t executed = 0;
    for (;;) {
        // The opcode about to run is at R0 + 1; after an LDX the entry tested is that
        // address, not R0, which then holds the LDX's last value byte (or, for LDX P,
        // the value loaded).
        const uint16_t at = static_cast<uint16_t>(m.Regs[0] + 1u);
        const bool threeBytes = kBreakpoints && (MemoryAt(m, at) >> 4) == machine::opLDX;
        const bool halt = ExecuteInstruction(m);
        ++executed;
        if (halt) return {RunEnd::Halt, executed};
        if constexpr (kBreakpoints) {
            const size_t tested = threeBytes ? at : m.Regs[0];
            if (tested < mapCount && map[tested] < 0) return {RunEnd::Breakpoint, executed};
        }
        if constexpr (kStopFlag) {
            if (stop->load(std::memory_order_relaxed)) return {RunEnd::Stopped, executed};
        }
        if constexpr (kLimit) {
            if (executed >= limit) return {RunEnd::Limit, executed};
        }
    }
}

using LoopFn = RunResult (*)(machine::Machine&, const int32_t*, size_t, const std::atomic<bool>*,
                             uint64_t);

// Indexed by breakpoints * 4 + stop flag * 2 + limit.
constexpr LoopFn kLoops[8] = {
    Loop<false, false, false>, Loop<false, false, true>, Loop<false, true, false>,
    Loop<false, true, true>,   Loop<true, false, false>, Loop<true, false, true>,
    Loop<true, true, false>,   Loop<true, true, true>,
};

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
    const bool breakpoints = !setup.LineMap.empty();
    const bool stopFlag = setup.Terminated != nullptr;
    const bool limited = setup.limit != kNoLimit;
    const LoopFn loop = kLoops[breakpoints * 4 + stopFlag * 2 + limited];
    return loop(m, setup.LineMap.data(), setup.LineMap.size(), setup.Terminated, setup.limit);
}

} // namespace sim
