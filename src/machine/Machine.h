#pragma once
// The teaching processor: program memory, registers, ports and one instruction cycle.

#include <array>
#include <cstdint>

namespace machine {

constexpr int kMemorySize = 4096; // program memory; addresses wrap modulo this size
constexpr uint8_t kErased = 0xFF; // erased flash byte, also a halt

// Operation codes (the high nibble of the opcode byte).
// clang-format off
enum Operation : uint8_t {
    opLDX, opCLX, opANX, opORX, opADX, opSTX, opSLX, opSRX,
    opINX, opDEX, opNGX, opBPX, opBNX, opRDX, opWRX, opMLT,
};
// clang-format on

// The whole machine state as a plain value; its owner (the main window, a test, the
// command-line tool) holds it and hands it to whoever assembles or executes.
struct Machine {
    std::array<uint8_t, kMemorySize> CodeMemory;
    int32_t CodeSize = 0; // assembler's location counter; the image length after a good assembly
    std::array<uint16_t, 16> Regs{};
    std::array<uint16_t, 16> Ports{};

    Machine() { CodeMemory.fill(kErased); }
};

inline uint8_t MemoryAt(const Machine& m, uint32_t address) {
    return m.CodeMemory[address % kMemorySize];
}

using Registers = std::array<uint16_t, 16>;

// Whether the operation of opcode byte B can leave R0 elsewhere than on its own last
// byte: an operation on R0 itself (LDX P included), a branch, or a halt.
constexpr bool MovesR0(unsigned b) {
    const unsigned op = b >> 4, n = b & 0x0Fu;
    if (op == opBPX || op == opBNX) return true;
    if (op == opMLT) return b != 0xF3;
    return n == 0 && op != opANX && op != opORX && op != opADX && op != opRDX && op != opWRX;
}

// The effect of the opcode byte B fetched from address a, with R0 already set to a.
// Written per byte value so that the register number is a constant in every case: the
// compiler then knows which register each operation touches, which doubles the speed of
// a run. immediate() gives the 16-bit value that follows an LDX opcode.
// clang-format off
template <unsigned B, class Immediate>
[[gnu::always_inline]] inline bool Operate(Registers& R, Registers& Ports, uint16_t a,
                                           const Immediate& immediate) {
    constexpr unsigned op = B >> 4, n = B & 0x0Fu;
    uint16_t& A = R[1];
    using u16 = uint16_t;
    if constexpr (op == opLDX) {
        R[0] = u16(a + 2);  // R0 ends on the last immediate byte; LDX P, v overrides it
        R[n] = immediate();
    }
    else if constexpr (op == opCLX) R[n] = 0;
    else if constexpr (op == opANX) A = u16(A & R[n]);
    else if constexpr (op == opORX) A = u16(A | R[n]);
    else if constexpr (op == opADX) A = u16(A + R[n]);
    else if constexpr (op == opSTX) R[n] = A;
    // SLX R6 takes bit 15 of R4 in, so SLX R6 then SLX R4 shifts the pair R6:R4.
    else if constexpr (op == opSLX) R[n] = u16(R[n] << 1 | (n == 6 ? R[4] >> 15 : 0u));
    else if constexpr (op == opSRX) R[n] = u16((R[n] >> 1) | (R[n] & 0x8000u));
    else if constexpr (op == opINX) R[n] = u16(R[n] + 1);
    else if constexpr (op == opDEX) R[n] = u16(R[n] - 1);
    else if constexpr (op == opNGX) R[n] = u16(~R[n]);
    // A taken branch continues at a + Rn: R0 is left one before the next fetch.
    else if constexpr (op == opBPX) { if ((R[5] & 0x8000u) == 0) R[0] = u16(a + R[n] - 1u); }
    else if constexpr (op == opBNX) { if (R[5] != 0) R[0] = u16(a + R[n] - 1u); }
    else if constexpr (op == opRDX) A = Ports[n];
    else if constexpr (op == opWRX) Ports[n] = A;
    else if constexpr (B == 0xF3) {  // MLT: the product's high half to A, low half to R4
        const uint32_t p = uint32_t{R[3]} * uint32_t{R[4]};
        R[4] = u16(p);
        A = u16(p >> 16);
    }
    else {  // every other byte of operation 15 halts; the next cycle fetches it again
        R[0] = u16(a - 1);
        return true;
    }
    return false;
}
// clang-format on

// The 16-bit value that follows an LDX opcode at address a, high byte first.
inline uint16_t ImmediateAt(const uint8_t* memory, uint32_t a) {
    return static_cast<uint16_t>(memory[(a + 1u) % kMemorySize] << 8 |
                                 memory[(a + 2u) % kMemorySize]);
}

// One instruction cycle on the given registers, ports and program memory. Returns
// true when the instruction was a halt. R0 holds the address of the last byte
// consumed, so the next fetch is R0 + 1.
[[gnu::always_inline]] inline bool ExecuteInstruction(Registers& R, Registers& Ports,
                                                      const uint8_t* memory) {
    const uint16_t a = static_cast<uint16_t>(R[0] + 1);
    R[0] = a;
    const auto immediate = [memory, a] { return ImmediateAt(memory, a); };
    switch (memory[a % kMemorySize]) {
#define BRIMSEL_OP(b)                                                                              \
    case b:                                                                                        \
        return Operate<b>(R, Ports, a, immediate);
#define BRIMSEL_OP4(b) BRIMSEL_OP(b) BRIMSEL_OP(b + 1) BRIMSEL_OP(b + 2) BRIMSEL_OP(b + 3)
#define BRIMSEL_OP16(b) BRIMSEL_OP4(b) BRIMSEL_OP4(b + 4) BRIMSEL_OP4(b + 8) BRIMSEL_OP4(b + 12)
#define BRIMSEL_OP64(b)                                                                            \
    BRIMSEL_OP16(b) BRIMSEL_OP16(b + 16) BRIMSEL_OP16(b + 32) BRIMSEL_OP16(b + 48)
        BRIMSEL_OP64(0) BRIMSEL_OP64(64) BRIMSEL_OP64(128) BRIMSEL_OP64(192)
#undef BRIMSEL_OP64
#undef BRIMSEL_OP16
#undef BRIMSEL_OP4
#undef BRIMSEL_OP
    }
    return false; // not reached: every byte value has its case
}

// One instruction cycle on m. Returns true when the instruction was a halt.
inline bool ExecuteInstruction(Machine& m) {
    return ExecuteInstruction(m.Regs, m.Ports, m.CodeMemory.data());
}

} // namespace machine
