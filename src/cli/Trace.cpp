#include "cli/Trace.h"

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
                      const machine::Registers& portsBefore, bool halt) {
    const machine::Instruction in = machine::Disassemble(m.CodeMemory, a);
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

sim::RunResult TraceRun(machine::Machine& m, uint64_t limit, std::FILE* out) {
    std::string text;
    const auto flush = [&] {
        std::fwrite(text.data(), 1, text.size(), out);
        text.clear();
    };
    // The first instruction goes through the run loop itself, which owns the start rule
    // (an erased byte at R0 + 1 rewinds and executes nothing); every further one is the
    // plain instruction cycle that the run loop carries out when no breakpoint is set.
    sim::RunSetup first;
    first.limit = 1;
    machine::Registers regs = m.Regs, ports = m.Ports;
    uint16_t a = static_cast<uint16_t>(m.Regs[0] + 1u);
    sim::RunResult result = sim::RunMachine(m, first);
    if (result.end == sim::RunEnd::Rewound) return result;
    bool halt = result.end == sim::RunEnd::Halt;
    text += TraceLine(m, a, regs, ports, halt) + '\n';
    // Output that can no longer be written ends the trace: the command fails anyway.
    while (!halt && result.executed < limit && !std::ferror(out)) {
        regs = m.Regs;
        ports = m.Ports;
        a = static_cast<uint16_t>(m.Regs[0] + 1u);
        halt = machine::ExecuteInstruction(m);
        ++result.executed;
        text += TraceLine(m, a, regs, ports, halt) + '\n';
        if (text.size() >= kFlushSize) flush();
    }
    flush();
    result.end = halt ? sim::RunEnd::Halt : sim::RunEnd::Limit;
    return result;
}

} // namespace cli
