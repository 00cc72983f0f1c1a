#pragma once
// The run loop of the simulator: instruction cycles on a machine until a halt, one step,
// a breakpoint, a stop request or an instruction limit ends the run. Standard library
// only, so the thread class, the command-line tool, tests and benchmarks share it.

#include <atomic>
#include <bitset>
#include <cstdint>
#include <span>

#include "machine/Machine.h"

namespace sim {

class StopRules;
struct ExecutionCounts;

// Bit 31 of a LineMap entry marks a breakpoint; the bits below it hold a listing line,
// whole, however long the listing.
inline constexpr uint32_t kBreakpointBit = 0x80000000u;
inline constexpr uint32_t kLineBits = 0x7FFFFFFFu;
inline constexpr uint64_t kNoLimit = UINT64_MAX;

// Why a run ended.
enum class RunEnd : uint8_t {
    Rewound,    // 0xFF at R0 + 1: R0 set to 0xFFFF, nothing executed
    Halt,       // the last instruction was a halt
    Step,       // step mode: one instruction executed
    Breakpoint, // the LineMap entry tested after the instruction has bit 31 set
    Stopped,    // the stop flag was set
    Limit,      // the instruction limit was reached
    Target,     // the next instruction is the one at StopBefore (not executed)
    Watch,      // a watchpoint of the rules fired after the last instruction
};

struct RunResult {
    RunEnd end = RunEnd::Rewound;
    uint64_t executed = 0; // instruction cycles carried out
    // The address of the opcode of the last instruction executed (R0 + 1 before it, 16
    // bits; the memory address is this modulo 4096). After a Target end, the address of
    // the next instruction, the target, which was not executed; after a Rewound end, the
    // address of the erased byte.
    uint16_t last = 0;
    // After a Breakpoint end: the address of the LineMap entry that the test found marked.
    uint32_t tested = 0;
    // After a Breakpoint or Watch end with rules: the index of the breakpoint (in
    // StopRules::breakpoints) or watch (in StopRules::watches) that stopped the run; -1
    // for a marked entry that has no breakpoint in the rules.
    int rule = -1;
};

// A set of memory addresses, 0 to 4095.
using AddressSet = std::bitset<machine::kMemorySize>;

// Sees a run between two instructions: after its first instruction and then after every
// 4096th, where the stop flag is read, when the run goes on from there. Between runs on the run's
// thread and must be quick (it is called about 150,000 times a second at full speed); it may change
// the ports, which is how an input reaches a running program.
class RunObserver {
  public:
    virtual ~RunObserver() = default;
    // executed counts the instructions of this run so far; regs and ports hold the state
    // after the last of them.
    virtual void Between(uint64_t executed, const machine::Registers& regs,
                         machine::Registers& ports) = 0;

    // An observer that takes the addresses the run executes: a run of the plain loop
    // (no rules to check) then counts its instructions as a profile does, and hands them
    // over in stretches: where WantsExecuted says so, before the Between there, and at
    // the run's end. Each stretch runs from the end of the one before it (0 at the
    // start) to executed, and addresses holds every memory address an instruction of it
    // was fetched from. A run of the checked loop hands nothing over.
    virtual bool TakesExecuted() const { return false; }
    virtual bool WantsExecuted(uint64_t /*executed*/) { return false; }
    virtual void TakeExecuted(uint64_t /*from*/, uint64_t /*to*/, const AddressSet& /*addresses*/) {
    }
};

struct RunSetup {
    // Breakpoint bits by code address; addresses at or above its size are never tested.
    std::span<const int32_t> LineMap;
    bool StepMode = false;
    // The run's stop request; none when null. It is read after the first instruction
    // and then after every 4096th, always at the same instructions of a run, so a run
    // ends at most a few microseconds after the request.
    const std::atomic<bool>* Terminated = nullptr;
    // Most instructions to execute (at least 1); kNoLimit runs until another end.
    uint64_t limit = kNoLimit;
    // Whether an erased byte at R0 + 1 rewinds instead of running (the simulator's
    // rule); the board's CPU executes it as the halt it is.
    bool RewindAtErased = true;
    // Called between instructions as described above; none when null.
    RunObserver* Observer = nullptr;
    // An address (0 to 4095) at which the run ends before executing the instruction there,
    // unless it is the run's first; -1 for none.
    int StopBefore = -1;
    // Conditions, hit counts and watchpoints (sim/StopRules.h), whose counts the run
    // updates; none when null. Rules with nothing to check cost nothing.
    StopRules* Rules = nullptr;
    // Execution counts by address (sim/Profile.h) that the run adds to; none when null.
    ExecutionCounts* Counts = nullptr;
};

// One run on m. The erased-byte check comes first; then instruction cycles, each
// followed by the end tests in this order: halt or step mode, the watchpoints, the
// breakpoint bit of the entry tested (with its breakpoint's condition and hit count), the stop flag
// (where it is read), the limit. The entry tested is the one at R0 (the address just before the
// next fetch), except after an LDX, where it is the LDX's own address, so that a breakpoint on an
// LDX line ends the run after that LDX like one on a one-byte instruction. After the end tests, a
// next instruction fetched from StopBefore (R0 + 1 modulo the memory size) ends the run.
RunResult RunMachine(machine::Machine& m, const RunSetup& setup);

} // namespace sim
