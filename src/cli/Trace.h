#pragma once
// brimsel-cli run --trace: the run of the simulator, one line per instruction executed.

#include <cstdint>
#include <cstdio>
#include <string>

#include "machine/Machine.h"
#include "sim/RunLoop.h"

namespace cli {

// The trace line of the instruction whose opcode was fetched at a (R0 + 1 before it),
// with the registers and ports as they were before it and as m holds them after it:
// "004  07 FF FC  LDX R7,0FFFCH  R7=$FFFC". The address is written as the listing
// writes addresses; R0 is named only when the instruction left it elsewhere than on
// its own last byte (a jump, a taken branch, a halt), and a halt ends with "halt".
std::string TraceLine(const machine::Machine& m, uint16_t a, const machine::Registers& regsBefore,
                      const machine::Registers& portsBefore, bool halt);

// Runs m as sim::RunMachine runs it without breakpoints (the erased-byte rewind at the
// start, then instructions until a halt or limit of them), writing each instruction's
// trace line to out as it goes.
sim::RunResult TraceRun(machine::Machine& m, uint64_t limit, std::FILE* out);

} // namespace cli
