#pragma once
// brimsel-cli run --trace: the run of the simulator, one line per instruction executed.

#include <cstdint>
#include <cstdio>
#include <string>

#include "asm/ProgramNames.h"
#include "machine/Machine.h"
#include "sim/RunLoop.h"

namespace cli {

// The trace line of the instruction whose opcode was fetched at a (R0 + 1 before it),
// with the registers and ports as they were before it and as m holds them after it:
// "004  07 FF FC  LDX R7,0FFFCH  R7=$FFFC". The address is written as the listing
// writes addresses; R0 is named only when the instruction left it elsewhere than on
// its own last byte (a jump, a taken branch, a halt), and a halt ends with "halt".
// With the program's names, an instruction at a label's address is written after the
// label as in the source ("00D  D3        SKIP: RDX P3"), and an LDX value that is a
// label's address as that label ("LDX R0,LOOP").
std::string TraceLine(const machine::Machine& m, uint16_t a, const machine::Registers& regsBefore,
                      const machine::Registers& portsBefore, bool halt,
                      const assembler::AddressNames* names = nullptr);

// Runs m as sim::RunMachine runs it with setup (the erased-byte rewind at the start,
// then instructions with every end test of setup, its rules and counts included, until
// one ends the run or setup.limit of them have run), writing each instruction's trace
// line to out as it goes.
sim::RunResult TraceRun(machine::Machine& m, const sim::RunSetup& setup, std::FILE* out,
                        const assembler::AddressNames* names = nullptr);

} // namespace cli
