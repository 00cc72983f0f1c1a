#pragma once
// What may end a run besides a halt, a step, STOP and a limit: the breakpoints with their
// conditions and hit counts, and the watchpoints on registers and ports; and the one text
// that tells why a run ended, for the command-line tool and the window alike. Standard
// library only.
//
// Breakpoints. Where a run stops is the LineMap's bit 31, as before: the run tests the
// entry at R0 after every instruction (after an LDX, the LDX's own address), and a
// marked entry is a breakpoint place. A Breakpoint below gives such a place (by the
// address of its entry) a condition, a hit count and an enabled flag: when the test finds
// the entry marked, the run evaluates the breakpoint on the state after the instruction.
// A disabled one never stops; else, when its condition holds, that is a pass: Passes goes
// up by one, and the run stops when Passes has reached HitCount (on the Nth pass and every
// pass after it; HitCount 0 or 1 stops on every pass). A marked entry without a Breakpoint
// stops the run as it always has, and its passes are not counted. An address with a
// Breakpoint but no bit 31 is never tested.
//
// Watchpoints. A Watch on a register R1 to RF or a port P0 to PF ends the run after the
// instruction that
//   - writes it (Written): every instruction whose operation stores into it, whatever
//     the value (WRX P2; STX R3; ADX, ANX, ORX, RDX and MLT store into R1; MLT into R4;
//     LDX Rn, CLX Rn, SLX Rn, SRX Rn, INX Rn, DEX Rn, NGX Rn, STX Rn into Rn);
//   - changes it (Changed): its value after the instruction differs from the one before;
//   - makes it hold Value (Becomes): it holds Value after the instruction and did not
//     hold it before ("R3 becomes 5"): a register that holds 5 already does not stop the
//     run again until it has left 5 and come back;
//   - leaves it holding Value (Holds): it holds Value after the instruction, whatever it
//     held before: a run that starts with R3 = 5 stops after its first instruction
//     unless that one changes R3, and so does every RUN after it while R3 stays 5.
// "Before" is the state just before the instruction: a device's input that reaches a
// port between two instructions is no instruction and stops nothing, but the next
// instruction is judged from the value it left (with Holds, the next instruction stops
// the run while the port holds Value). Hits counts the stops of each watch.
//
// The end tests after each instruction, in this order: a halt (or step mode); the
// watchpoints, in the order of the list (the first that fires is the reason); the
// breakpoint test of the entry; the stop flag; the limit.
//
// Cost. A run without rules, or with rules that have nothing to check (no enabled watch,
// no breakpoint with a condition, a hit count or disabled), runs the plain loop, as fast
// as without them. Otherwise the run takes a checked copy of the loop: only the
// instructions that write a watched register or port, and the marked entries, are
// checked; every other instruction runs as in the plain loop. A breakpoint's condition is
// compiled for the run into a chain of tests of one place against a stretch of values
// each (a comparison of two places is evaluated as it stands).
//
// During a run its thread updates Passes and Hits; the owner reads and changes the rules
// only between runs, as it does the machine.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/Disassembler.h"
#include "machine/Machine.h"
#include "sim/Conditions.h"
#include "sim/RunLoop.h"

namespace sim {

struct Breakpoint {
    uint32_t address = 0; // of the LineMap entry the run tests (the instruction's own
                          // address for a one-byte instruction or an LDX)
    Condition condition;  // empty: every test of the entry is a pass
    uint64_t hitCount = 0;
    bool enabled = true;
    uint64_t passes = 0; // passes so far
};

struct Watch {
    enum class Kind : uint8_t { Written, Changed, Becomes, Holds };
    Place place;
    Kind kind = Kind::Changed;
    uint16_t value = 0; // for Becomes and Holds
    bool enabled = true;
    uint64_t hits = 0; // runs it has stopped

    // "P2 written", "P1 changes", "R3 = 5", "R3 holds 5"
    std::string Text() const;

    // Whether it fires after an instruction that left its place at now from before,
    // written saying whether the instruction stored into the place. The one rule of
    // every run loop.
    [[gnu::always_inline]] bool Fires(bool written, uint16_t before, uint16_t now) const {
        switch (kind) {
        case Kind::Written: return written;
        case Kind::Changed: return now != before;
        case Kind::Becomes: return now == value && before != value;
        case Kind::Holds: return now == value;
        }
        return false;
    }
};

// A watch as text, in the words of the window's watch dialog: "NAME" or "NAME changes",
// "NAME written" or "NAME is written", "NAME becomes VALUE", "NAME holds VALUE" (VALUE
// read as a condition reads a number); and "NAME=VALUE", a watch of the kind equalsKind:
// Becomes as Text() writes it and the settings keep it, Holds on the command line,
// where it has always meant that. Blanks around the parts are allowed, names and words
// in any case. Nothing, with error set, for any other text.
std::optional<Watch> ParseWatch(std::string_view text, ConditionError* error = nullptr,
                                Watch::Kind equalsKind = Watch::Kind::Becomes);

class StopRules {
  public:
    std::vector<Breakpoint> breakpoints; // at most one per address; the first counts
    std::vector<Watch> watches;

    // Whether a run with these rules needs the checked loop (see Cost above).
    bool NeedsChecks() const;
    // The breakpoint of the entry at address, or null.
    Breakpoint* At(uint32_t address);
    const Breakpoint* At(uint32_t address) const;
    // Passes and hits back to 0 (a Compile or a Reset).
    void ResetCounts();
    // Whether an enabled Holds watch holds now.
    bool HoldsNow(const machine::Registers& regs, const machine::Registers& ports) const;
    // The ports (bit n for Pn) that enabled watches watch.
    uint16_t WatchedPorts() const;
};

// The registers (bit n for Rn, R0 included) and ports (bit n for Pn) that the opcode
// byte b stores into when it is executed (a branch counts as storing into R0 only when
// taken, but is counted here).
constexpr uint16_t RegistersWritten(uint8_t b) {
    const unsigned op = b >> 4, n = b & 0x0Fu;
    // Every instruction stores its own address (or a target) into R0.
    unsigned bits = 1;
    switch (op) {
    case machine::opANX:
    case machine::opORX:
    case machine::opADX:
    case machine::opRDX: bits |= 1u << 1; break;
    case machine::opBPX:
    case machine::opBNX:
    case machine::opWRX: break;
    case machine::opMLT: bits |= b == 0xF3 ? (1u << 1 | 1u << 4) : 0u; break;
    default: bits |= 1u << n; break; // LDX, CLX, STX, SLX, SRX, INX, DEX, NGX store into Rn
    }
    return static_cast<uint16_t>(bits);
}
constexpr uint16_t PortsWritten(uint8_t b) {
    return (b >> 4) == machine::opWRX ? static_cast<uint16_t>(1u << (b & 0x0Fu)) : 0;
}

// Gives the program's name for an address ("LOOP", "LOOP+2"), or an empty text where it
// has none; an empty function names nothing.
using AddressNamer = std::function<std::string(uint32_t address)>;

// Why the run ended and where, as one line without its line end, from the result, the
// machine after the run (its memory and state), the rules the run had (or null), the
// program's names of addresses and its names of LDX values (machine/Disassembler.h):
//   "halt at 00B DB 0FFH"
//   "step after 003 INX R2"
//   "breakpoint after 0A3 ADX R2"               (the entry tested was the instruction's own)
//   "breakpoint at 0B0 after 0A3 BNX R9"        (after a jump: the entry tested)
//   "breakpoint if R3 = 5, pass 3, after 0A3 ADX R2"
//   "watch P1=7 after 0A3 WRX P1"               (the value after the instruction, decimal)
//   "STOP after 0A3 ADX R2"
//   "step limit after 0A3 ADX R2"                (STOP and the limit after no instruction:
//                                                "step limit, nothing executed")
//   "run to 0A4 reached: next 0A4 INX R3"        (Run to Cursor; not executed)
//   "erased byte at 00C: R0 set to 65535, nothing executed"
// Addresses are written as the listing writes them (three hex digits, four from 1000 on)
// or, where names gives one, as the name ("after LOOP+2 ADX R2"); the instruction is the
// disassembly of the bytes at that address, an LDX value named by values
// ("after 010 LDX R0,LOOP").
messages::Message StopMessage(const RunResult& result, const machine::Machine& after,
                              const StopRules* rules = nullptr, const AddressNamer& names = {},
                              const machine::ValueName& values = {});
// Its English text.
std::string StopText(const RunResult& result, const machine::Machine& after,
                     const StopRules* rules = nullptr, const AddressNamer& names = {},
                     const machine::ValueName& values = {});

} // namespace sim
