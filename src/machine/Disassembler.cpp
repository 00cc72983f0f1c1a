#include "machine/Disassembler.h"

namespace machine {

namespace {

// The mnemonics in operation-code order. A register operand is written Rn, a port
// operand (RDX, WRX) Pn; the assembler's aliases (A, P, I, ...) are never used, so
// every operand reads the same whatever role its register plays.
constexpr const char* kMnemonics[16] = {
    "LDX", "CLX", "ANX", "ORX", "ADX", "STX", "SLX", "SRX",
    "INX", "DEX", "NGX", "BPX", "BNX", "RDX", "WRX", "MLT",
};

} // namespace

Instruction Disassemble(const std::array<uint8_t, kMemorySize>& memory, uint32_t address,
                        const ValueName& nameOf) {
    const uint8_t b = memory[address % kMemorySize];
    const unsigned op = b >> 4, n = b & 0x0Fu;
    Instruction in;
    if (op == opMLT) {
        if (b == 0xF3) {
            in.text = "MLT";
        } else {
            in.text = "DB " + AsmHex(b, 2);
            in.halt = true;
        }
        return in;
    }
    in.text = kMnemonics[op];
    in.text += ' ';
    in.text += op == opRDX || op == opWRX ? 'P' : 'R';
    in.text += HexDigit(n);
    if (op == opLDX) {
        in.text += ',';
        const uint32_t value = ImmediateAt(memory.data(), address);
        std::string name = nameOf && n == 0 ? nameOf(value) : std::string{};
        in.text += name.empty() ? AsmHex(value, 4) : name;
        in.length = 3;
    }
    return in;
}

} // namespace machine
