#pragma once
// INX R2; BNX R7 back to it: an endless loop counting in R2, loaded into a session with
// R0 = 0 as after a Compile; line 3 holds a halt that no run reaches. The session's
// tests and the Run Back benchmark run it.

#include "machine/Machine.h"
#include "sim/Session.h"

namespace testsupport {

inline void LoadEndlessLoop(sim::Session& s) {
    machine::Machine& m = s.MutableState();
    m.CodeMemory.fill(machine::kErased);
    m.CodeMemory[1] = 0x82;
    m.CodeMemory[2] = 0xC7;
    m.Regs = {};
    m.Regs[5] = 1;
    m.Regs[7] = 0xFFFF;
    s.Load({0, 1, 2, 3});
}

} // namespace testsupport
