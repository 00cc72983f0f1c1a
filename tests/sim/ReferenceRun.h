#pragma once
// The run as defined, one instruction and every end test at a time, which the run loop's
// tests hold the loop to.

#include <cstdint>
#include <utility>
#include <vector>

#include "machine/Machine.h"
#include "sim/Profile.h"
#include "sim/RunLoop.h"
#include "sim/StopRules.h"

namespace simtest {

using machine::Machine;
using machine::Registers;
using sim::RunEnd;
using sim::RunResult;
using sim::StopRules;
using sim::Watch;

// Which registers an instruction stores into, written out from the machine's table of
// operations, apart from the run loop's own table.
inline bool Stores(uint8_t b, const sim::Place& p) {
    const unsigned op = b >> 4, n = b & 15u;
    if (p.port) return op == machine::opWRX && n == p.index;
    switch (op) {
    case machine::opANX:
    case machine::opORX:
    case machine::opADX:
    case machine::opRDX: return p.index == 1;
    case machine::opBPX:
    case machine::opBNX:
    case machine::opWRX: return false;
    case machine::opMLT: return b == 0xF3 && (p.index == 1 || p.index == 4);
    default: return n == p.index;
    }
}

struct Expected {
    RunResult result;
    StopRules rules;
    sim::ExecutionCounts counts;
};

// The run as defined, one instruction and every end test at a time, to hold the run loop
// to: with the stop rules (none: every marked address stops), a run to stopBefore (-1:
// none), counted into counts (else into the result's own). The stop flag is left out:
// where the loop reads it is its own choice.
inline Expected ReferenceRun(Machine& m, const std::vector<int32_t>& lineMap, uint64_t limit,
                             StopRules rules = {}, int stopBefore = -1,
                             sim::ExecutionCounts* counts = nullptr) {
    Expected e{{}, std::move(rules), {}};
    sim::ExecutionCounts& counted = counts ? *counts : e.counts;
    if (machine::MemoryAt(m, m.Regs[0] + 1u) == machine::kErased) {
        e.result = {RunEnd::Rewound, 0, static_cast<uint16_t>(m.Regs[0] + 1u)};
        m.Regs[0] = 0xFFFF;
        return e;
    }
    for (uint64_t executed = 1;; ++executed) {
        RunResult& r = e.result;
        if (executed > 1 && static_cast<int>((m.Regs[0] + 1u) % 4096) == stopBefore) {
            r.end = RunEnd::Target;
            r.executed = executed - 1;
            return e;
        }
        const uint16_t at = static_cast<uint16_t>(m.Regs[0] + 1u);
        const uint8_t b = machine::MemoryAt(m, at);
        const Registers regs = m.Regs, ports = m.Ports;
        ++counted.at[at % 4096];
        r.executed = executed;
        r.last = at;
        if (machine::ExecuteInstruction(m)) {
            r.end = RunEnd::Halt;
            return e;
        }
        for (size_t i = 0; i < e.rules.watches.size(); ++i) {
            Watch& w = e.rules.watches[i];
            if (!w.enabled) continue;
            const uint16_t before = w.place.Of(regs, ports), now = w.place.Of(m.Regs, m.Ports);
            const bool fires =
                (w.kind == Watch::Kind::Written && Stores(b, w.place)) ||
                (w.kind == Watch::Kind::Changed && now != before) ||
                (w.kind == Watch::Kind::Becomes && now == w.value && before != w.value) ||
                (w.kind == Watch::Kind::Holds && now == w.value);
            if (fires) {
                ++w.hits;
                r.end = RunEnd::Watch;
                r.rule = static_cast<int>(i);
                return e;
            }
        }
        const bool ldx = (b >> 4) == machine::opLDX;
        const uint32_t tested = m.Regs[0] == at || ldx ? at : m.Regs[0];
        if (tested < lineMap.size() && lineMap[tested] < 0) {
            sim::Breakpoint* bp = e.rules.At(tested);
            // An entry of listing line 0 without a breakpoint of its own takes the first
            // breakpoint of an entry of line 0, as it takes line 0's marker.
            const auto lineZero = [&](uint32_t a) {
                return a < lineMap.size() &&
                       (static_cast<uint32_t>(lineMap[a]) & sim::kLineBits) == 0;
            };
            if (!bp && lineZero(tested))
                for (sim::Breakpoint& other : e.rules.breakpoints)
                    if (e.rules.At(other.address) == &other && lineZero(other.address)) {
                        bp = &other;
                        break;
                    }
            bool stops = !bp;
            if (bp && bp->enabled && bp->condition.Holds(m.Regs, m.Ports))
                stops = ++bp->passes >= bp->hitCount;
            if (stops) {
                r.end = RunEnd::Breakpoint;
                r.tested = tested;
                r.rule = bp ? static_cast<int>(bp - e.rules.breakpoints.data()) : -1;
                return e;
            }
        }
        if (executed == limit) {
            r.end = RunEnd::Limit;
            return e;
        }
    }
}

} // namespace simtest
