#include "cli/Trace.h"

#include <algorithm>

#include "machine/Disassembler.h"
#include "machine/HexText.h"

namespace cli {

namespace {

using machine::AppendHex;

constexpr size_t kTextWidth = 15; // "LDX R1,0FFFFH" and two blanks
constexpr size_t kFlushSize = 64 * 1024;

void AppendChange(std::string& out, char kind, size_t index, uint16_t value) {
    out += ' ';
    out += kind;
    out += machine::HexDigit(static_cast<uint32_t>(index));
    out += "=$";
    AppendHex(out, value, 4);
}

} // namespace

std::string TraceLine(const machine::Machine& m, uint16_t a, const machine::Registers& regsBefore,
                      const machine::Registers& portsBefore, bool halt,
                      const assembler::AddressNames* names) {
    machine::ValueName valueName;
    std::string label;
    if (names) {
        valueName = [names](uint32_t value) { return names->ExactName(value); };
        label = names->ExactName(a % machine::kMemorySize);
        if (!label.empty()) label += ": ";
    }
    machine::Instruction in = machine::Disassemble(m.CodeMemory, a, valueName);
    in.text.insert(0, label);
    std::string line;
    // Three digits, four from 1000 on (as the listing writes addresses), one blank less.
    AppendHex(line, a, 3);
    line += a >= 0x1000 ? " " : "  ";
    for (int i = 0; i < 3; ++i) {
        if (i < in.length) {
            AppendHex(line, machine::MemoryAt(m, a + static_cast<uint32_t>(i)), 2);
            line += ' ';
        } else {
            line += "   ";
        }
    }
    line += ' ';
    line += in.text;
    line.resize(line.size() + (in.text.size() < kTextWidth ? kTextWidth - in.text.size() : 1), ' ');
    const size_t changes = line.size();
    // Every instruction moves R0 on to its own last byte; only a move elsewhere is news.
    const uint16_t fallThrough = static_cast<uint16_t>(a + in.length - 1);
    if (m.Regs[0] != fallThrough) AppendChange(line, 'R', 0, m.Regs[0]);
    for (size_t r = 1; r < 16; ++r)
        if (m.Regs[r] != regsBefore[r]) AppendChange(line, 'R', r, m.Regs[r]);
    for (size_t p = 0; p < 16; ++p)
        if (m.Ports[p] != portsBefore[p]) AppendChange(line, 'P', p, m.Ports[p]);
    if (halt) line += " halt";
    // The first change follows the text after its padding, not after one more blank.
    if (line.size() > changes) line.erase(changes, 1);
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

sim::RunResult TraceRun(machine::Machine& m, const sim::RunSetup& setup, std::FILE* out,
                        const assembler::AddressNames* names) {
    std::string text;
    const auto flush = [&] {
        std::fwrite(text.data(), 1, text.size(), out);
        text.clear();
    };
    // One instruction at a time through the run loop itself, which owns the start rule
    // (an erased byte at R0 + 1 rewinds and executes nothing) and every end test; a run
    // of one instruction costs the loop no decoding.
    sim::RunSetup one = setup;
    one.limit = 1;
    one.Observer = nullptr;
    const uint64_t limit = std::max<uint64_t>(setup.limit, 1);
    sim::RunResult result;
    uint64_t executed = 0;
    // Output that can no longer be written ends the trace: the command fails anyway.
    while (executed < limit && !std::ferror(out)) {
        const machine::Registers regs = m.Regs, ports = m.Ports;
        const uint16_t a = static_cast<uint16_t>(m.Regs[0] + 1u);
        result = sim::RunMachine(m, one);
        if (result.end == sim::RunEnd::Rewound) return result;
        one.RewindAtErased = false;
        ++executed;
        text += TraceLine(m, a, regs, ports, result.end == sim::RunEnd::Halt, names) + '\n';
        if (text.size() >= kFlushSize) flush();
        if (result.end != sim::RunEnd::Limit) break;
    }
    flush();
    result.executed = executed;
    return result;
}

} // namespace cli
