#include <gtest/gtest.h>

#include <string>

#include "AsmHarness.h"
#include "machine/Disassembler.h"

namespace {

using machine::Disassemble;
using machine::kMemorySize;

// A memory that holds bytes from address at on, erased elsewhere.
std::array<uint8_t, kMemorySize> MemoryWith(std::initializer_list<uint8_t> bytes, uint32_t at = 0) {
    std::array<uint8_t, kMemorySize> memory;
    memory.fill(machine::kErased);
    for (uint8_t b : bytes)
        memory[at++ % kMemorySize] = b;
    return memory;
}

TEST(Disassembler, EncodingsAsText) {
    struct Case {
        std::initializer_list<uint8_t> bytes;
        const char* text;
        int length;
        bool halt;
    };
    const Case cases[] = {
        {{0x01, 0x00, 0x11}, "LDX R1,0011H", 3, false},
        {{0x0F, 0xAB, 0xCD}, "LDX RF,0ABCDH", 3, false},
        {{0x00, 0xFF, 0xFF}, "LDX R0,0FFFFH", 3, false},
        {{0x10}, "CLX R0", 1, false},
        {{0x2A}, "ANX RA", 1, false},
        {{0x31}, "ORX R1", 1, false},
        {{0x45}, "ADX R5", 1, false},
        {{0x5F}, "STX RF", 1, false},
        {{0x66}, "SLX R6", 1, false},
        {{0x77}, "SRX R7", 1, false},
        {{0x81}, "INX R1", 1, false},
        {{0x95}, "DEX R5", 1, false},
        {{0xA0}, "NGX R0", 1, false},
        {{0xB7}, "BPX R7", 1, false},
        {{0xC7}, "BNX R7", 1, false},
        // Ports, not registers, for RDX and WRX.
        {{0xD3}, "RDX P3", 1, false},
        {{0xEF}, "WRX PF", 1, false},
        {{0xF3}, "MLT", 1, false},
        // Halt bytes have no mnemonic: they are data.
        {{0xF0}, "DB 0F0H", 1, true},
        {{0xF2}, "DB 0F2H", 1, true},
        {{0xFF}, "DB 0FFH", 1, true},
    };
    for (const Case& c : cases) {
        const machine::Instruction in = Disassemble(MemoryWith(c.bytes, 7), 7);
        EXPECT_EQ(in.text, c.text);
        EXPECT_EQ(in.length, c.length) << c.text;
        EXPECT_EQ(in.halt, c.halt) << c.text;
    }
}

TEST(Disassembler, AddressesWrapAsTheMachineWraps) {
    // An LDX in the last byte takes its value from addresses 0 and 1.
    const auto memory = MemoryWith({0x03, 0x12, 0x34}, 4095);
    EXPECT_EQ(Disassemble(memory, 4095).text, "LDX R3,1234H");
    // An address past the memory names the byte it wraps to.
    EXPECT_EQ(Disassemble(memory, 4096 + 4095).text, "LDX R3,1234H");
    EXPECT_EQ(Disassemble(memory, 4096).text, "CLX R2");
}

// Every byte value, as the first byte of an instruction, comes back from the real
// assembler as the same bytes; LDX with value bytes that vary with the opcode.
TEST(Disassembler, EveryByteAssemblesBackToItself) {
    for (unsigned b = 0; b < 256; ++b) {
        const uint8_t high = static_cast<uint8_t>(b * 37 + 11), low = static_cast<uint8_t>(~b);
        const auto memory = MemoryWith({static_cast<uint8_t>(b), high, low}, 100);
        const machine::Instruction in = Disassemble(memory, 100);
        const asmtest::Assembled x = asmtest::Assemble(" " + in.text);
        ASSERT_EQ(x.m.CodeSize, in.length) << in.text << ": " << x.Bytes();
        for (int i = 0; i < in.length; ++i)
            EXPECT_EQ(x.m.CodeMemory[static_cast<size_t>(i)], memory[100u + static_cast<size_t>(i)])
                << in.text << " byte " << i;
    }
}

TEST(Disassembler, HexNumbersBeginWithADigit) {
    EXPECT_EQ(machine::AsmHex(0x0A, 2), "0AH");
    EXPECT_EQ(machine::AsmHex(0xA0, 2), "0A0H");
    EXPECT_EQ(machine::AsmHex(0x9FFF, 4), "9FFFH");
    EXPECT_EQ(machine::AsmHex(0x0005, 4), "0005H");
}

} // namespace
