#pragma once
// loop.s assembled once, as the simulator's benchmarks run it.

#include <cstdint>
#include <string>

#include "asm/Assembler.h"
#include "asm/SourceText.h"
#include "machine/FileIo.h"
#include "sim/Breakpoints.h"

namespace bench {

struct LoopProgram {
    machine::Machine m;
    assembler::Assembler a;
    bool ok = false;

    LoopProgram() {
        const std::string path = BENCH_DIR "/loop.s";
        const auto lines = assembler::SplitSourceLines(machine::ReadWholeFile(path));
        ok = assembler::Compile(m, a, lines, path, false).outcome ==
             assembler::CompileResult::Outcome::Assembled;
        // A listing without markers, turned into LineMap bits as every start does.
        sim::MarkBreakpoints(a.LineMap, a.Listing);
    }
    // outerPasses of 60,006 instructions each; 0 runs for about 3.9 billion.
    void Reset(uint16_t outerPasses) {
        m.Regs = {};
        m.Ports = {};
        m.Regs[6] = outerPasses;
    }
};

// The one copy a benchmark program shares.
inline LoopProgram& TheProgram() {
    static LoopProgram p;
    return p;
}

} // namespace bench
