#pragma once
// Assembles small sources held in strings and shows the result as text, so that the
// tables of the tests read like listings.

#include <cstdio>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "asm/SourceText.h"

namespace asmtest {

struct Assembled {
    machine::Machine m;
    assembler::Assembler a;
    assembler::CompileResult r;

    // The image as "01 00 05", or "Error: <message>".
    std::string Bytes() const {
        if (r.outcome == assembler::CompileResult::Outcome::AsmError)
            return "Error: " + messages::Text(r.message);
        std::string out;
        for (int32_t i = 0; i < m.CodeSize; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", m.CodeMemory[static_cast<size_t>(i) % 4096]);
            if (!out.empty()) out += ' ';
            out += hex;
        }
        return out;
    }
};

// Lines separated by "\n"; sourceFileName only matters for INCLUDE.
inline Assembled Assemble(const std::string& source,
                          const std::string& sourceFileName = "/nonexistent/t.s") {
    Assembled x;
    x.r = assembler::Compile(x.m, x.a, assembler::SplitSourceLines(source), sourceFileName, false);
    return x;
}

} // namespace asmtest
