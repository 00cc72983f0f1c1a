#pragma once
// The teaching processor: program memory, registers, ports and one instruction cycle.

#include <array>
#include <cstdint>

namespace machine {

constexpr int kMemorySize = 4096;  // program memory; addresses wrap modulo this size
constexpr uint8_t kErased = 0xFF;  // erased flash byte, also a halt

// Operation codes (the high nibble of the opcode byte).
enum Operation : uint8_t {
    opLDX, opCLX, opANX, opORX, opADX, opSTX, opSLX, opSRX,
    opINX, opDEX, opNGX, opBPX, opBNX, opRDX, opWRX, opMLT,
};

// The whole machine state as a plain value; its owner (the main window, a test, the
// command-line tool) holds it and hands it to whoever assembles or executes.
struct Machine {
    std::array<uint8_t, kMemorySize> CodeMemory;
    int32_t CodeSize = 0;  // assembler's location counter; the image length after a good assembly
    std::array<uint16_t, 16> Regs{};
    std::array<uint16_t, 16> Ports{};

    Machine() { CodeMemory.fill(kErased); }
};

inline uint8_t MemoryAt(const Machine& m, uint32_t address) {
    return m.CodeMemory[address % kMemorySize];
}

// One instruction cycle. Returns true when the instruction was a halt.
// R0 holds the address of the last byte consumed, so the next fetch is R0 + 1.
inline bool ExecuteInstruction(Machine& m) {
    auto& R = m.Regs;
    const uint16_t a = static_cast<uint16_t>(R[0] + 1);
    R[0] = a;
    const uint8_t b = MemoryAt(m, a);
    const unsigned n = b & 0x0Fu;
    uint16_t& A = R[1];
    switch (b >> 4) {
    case opLDX:
        R[0] = static_cast<uint16_t>(a + 2);
        R[n] = static_cast<uint16_t>(MemoryAt(m, a + 1u) << 8 | MemoryAt(m, a + 2u));
        break;
    case opCLX: R[n] = 0; break;
    case opANX: A = static_cast<uint16_t>(A & R[n]); break;
    case opORX: A = static_cast<uint16_t>(A | R[n]); break;
    case opADX: A = static_cast<uint16_t>(A + R[n]); break;
    case opSTX: R[n] = A; break;
    case opSLX:
        // SLX R6 takes bit 15 of R4 in, so SLX R6 then SLX R4 shifts the pair R6:R4.
        R[n] = static_cast<uint16_t>(R[n] << 1 | (n == 6 ? R[4] >> 15 : 0u));
        break;
    case opSRX: R[n] = static_cast<uint16_t>((R[n] >> 1) | (R[n] & 0x8000u)); break;
    case opINX: R[n] = static_cast<uint16_t>(R[n] + 1); break;
    case opDEX: R[n] = static_cast<uint16_t>(R[n] - 1); break;
    case opNGX: R[n] = static_cast<uint16_t>(~R[n]); break;
    // A taken branch continues at a + Rn; R0 is one before the next fetch.
    case opBPX:
        if ((R[5] & 0x8000u) == 0) R[0] = static_cast<uint16_t>(a + R[n] - 1u);
        break;
    case opBNX:
        if (R[5] != 0) R[0] = static_cast<uint16_t>(a + R[n] - 1u);
        break;
    case opRDX: A = m.Ports[n]; break;
    case opWRX: m.Ports[n] = A; break;
    default:  // operation 15: MLT only as 0xF3, every other byte is a halt
        if (n == 3) {
            const uint32_t p = uint32_t{R[3]} * uint32_t{R[4]};
            R[4] = static_cast<uint16_t>(p);
            A = static_cast<uint16_t>(p >> 16);
            break;
        }
        R[0] = static_cast<uint16_t>(a - 1);  // the next cycle fetches the same halt again
        return true;
    }
    return false;
}

} // namespace machine
