#pragma once
// The instruction at an address of the program memory as assembly text, written the way
// the assembler reads it back into the same bytes.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "machine/HexText.h"
#include "machine/Machine.h"

namespace machine {

struct Instruction {
    // "LDX R1,0011H", "ADX R5", "RDX P3", "MLT"; a halt byte, which no mnemonic names,
    // is written as data: "DB 0F0H". Values are written as AsmHex writes them.
    std::string text;
    int length = 1;    // 3 for LDX, else 1
    bool halt = false; // 0xF0 to 0xFF except MLT (0xF3)
};

// The program's name for an LDX value ("LOOP"), or empty to write it as a number.
using ValueName = std::function<std::string(uint32_t value)>;

// The instruction whose opcode byte is at address (taken modulo the memory size, as
// the machine takes it). An LDX at the end of the memory takes its value bytes from
// its start. With nameOf given, an LDX into R0 writes the address it loads as the
// name nameOf gives it ("LDX R0,LOOP"). Into any other register an LDX loads a count,
// a distance or a constant as often as an address, so its value stays a number: a
// label that happens to stand at 10 does not make "LDX I,10" read "LDX R5,BACK".
Instruction Disassemble(const std::array<uint8_t, kMemorySize>& memory, uint32_t address,
                        const ValueName& nameOf = {});

} // namespace machine
