/*
 * Runs single instructions on a small hand-built machine and compares registers, ports and the
 * halt result with worked values. R0 is advanced before each byte is fetched, so between
 * instructions it holds the address of the last byte consumed, and a test starts with R0 one below
 * its first opcode. A parameterized table covers one-byte operations through a full register
 * comparison. The separate tests cover pairs of instructions, address wrapping, writes to R0 and
 * halts, where the exact value left in R0 is the point.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "machine/Machine.h"

using machine::ExecuteInstruction;
using machine::Machine;

namespace {

// A machine with the given bytes from address `at` on and R0 set so that the next
// fetch reads `at`.
Machine At(uint16_t at, std::initializer_list<uint8_t> bytes) {
    Machine m;
    uint32_t a = at;
    for (uint8_t b : bytes)
        m.CodeMemory[a++ % machine::kMemorySize] = b;
    // For `at` 0 the subtraction gives -1, which the cast turns into 0xFFFF; the next fetch then
    // wraps round to address 0.
    m.Regs[0] = static_cast<uint16_t>(at - 1);
    return m;
}

// One row of the table: `before` is laid over a zeroed register set, and `after` lists only the
// registers that must differ from that. A register changed by the operation but absent from
// `after` makes the row fail.
struct RegCase {
    const char* what;
    uint8_t opcode;
    std::vector<std::pair<int, uint16_t>> before;
    std::vector<std::pair<int, uint16_t>> after;
};

class OneByteOperation : public ::testing::TestWithParam<RegCase> {};

TEST_P(OneByteOperation, ChangesExactlyTheRegistersGiven) {
    const RegCase& c = GetParam();
    Machine m = At(0x20, {c.opcode});
    for (auto [r, v] : c.before)
        m.Regs[static_cast<size_t>(r)] = v;
    // The copy is taken after `before` is applied and before execution, so registers and ports not
    // named in `after` are required to keep their values. R0 is expected at the opcode's own
    // address, 0x20, unless `after` overrides it.
    Machine expected = m;
    expected.Regs[0] = 0x20;
    for (auto [r, v] : c.after)
        expected.Regs[static_cast<size_t>(r)] = v;
    EXPECT_FALSE(ExecuteInstruction(m));
    EXPECT_EQ(m.Regs, expected.Regs) << c.what;
    EXPECT_EQ(m.Ports, expected.Ports) << c.what;
}

// MLT splits the 32-bit product of R3 and R4: 0xFFFF x 0xFFFF is 0xFFFE0001, so R1 gets 0xFFFE and
// R4 gets 0x0001 while R3 stays. SLX R6 gives 0x4000 x 2 = 0x8000 plus bit 15 of R4, hence 0x8001.
// An empty `after` on the branch rows means that R0 just moves to 0x20.
INSTANTIATE_TEST_SUITE_P(
    Machine, OneByteOperation,
    ::testing::Values(
        RegCase{"CLX R7", 0x17, {{7, 0x1234}}, {{7, 0}}},
        RegCase{"ANX R2", 0x22, {{1, 0xF0F0}, {2, 0x3C3C}}, {{1, 0x3030}}},
        RegCase{"ORX R2", 0x32, {{1, 0xF000}, {2, 0x000F}}, {{1, 0xF00F}}},
        RegCase{"ADX wraps", 0x42, {{1, 0xFFFF}, {2, 2}}, {{1, 1}}},
        RegCase{"STX R9", 0x59, {{1, 0xBEEF}}, {{9, 0xBEEF}}},
        RegCase{"SLX R2 loses bit 15", 0x62, {{2, 0x8001}}, {{2, 0x0002}}},
        RegCase{"SLX R6 takes bit 15 of R4", 0x66, {{6, 0x4000}, {4, 0x8000}}, {{6, 0x8001}}},
        RegCase{"SRX keeps bit 15", 0x72, {{2, 0x8001}}, {{2, 0xC000}}},
        RegCase{"SRX of 1", 0x72, {{2, 0x0001}}, {{2, 0}}},
        RegCase{"INX wraps", 0x8A, {{10, 0xFFFF}}, {{10, 0}}},
        RegCase{"DEX wraps", 0x9A, {{10, 0}}, {{10, 0xFFFF}}},
        RegCase{"NGX of 0", 0xAB, {{11, 0}}, {{11, 0xFFFF}}},
        RegCase{"MLT full product", 0xF3, {{3, 0xFFFF}, {4, 0xFFFF}}, {{1, 0xFFFE}, {4, 0x0001}}},
        RegCase{"MLT 256 x 256", 0xF3, {{3, 0x0100}, {4, 0x0100}}, {{1, 1}, {4, 0}}},
        RegCase{"BPX not taken on negative", 0xB2, {{5, 0x8000}, {2, 7}}, {}},
        RegCase{"BNX not taken on zero", 0xC2, {{5, 0}, {2, 7}}, {}}));

// Order matters: R6 must shift first, while R4 still holds the bit 15 it takes in. As one 32-bit
// value, 0x00018001 doubles to 0x00030002.
TEST(Machine, SlxR6ThenSlxR4ShiftsThePair) {
    Machine m = At(1, {0x66, 0x64});
    m.Regs[6] = 0x0001;
    m.Regs[4] = 0x8001;
    ExecuteInstruction(m);
    ExecuteInstruction(m);
    EXPECT_EQ(m.Regs[6], 0x0003);
    EXPECT_EQ(m.Regs[4], 0x0002);
}

TEST(Machine, PortsAreNotRegisters) {
    Machine m = At(1, {0xE3, 0xD4});
    m.Regs[1] = 0x1234;
    m.Regs[3] = 7;
    m.Ports[4] = 0x5678;
    ExecuteInstruction(m);
    EXPECT_EQ(m.Ports[3], 0x1234);
    EXPECT_EQ(m.Regs[3], 7);
    ExecuteInstruction(m);
    EXPECT_EQ(m.Regs[1], 0x5678);
    EXPECT_EQ(m.Regs[4], 0);
}

TEST(Machine, FetchWrapsFromFFFFToAddressZero) {
    Machine m;
    m.CodeMemory[0] = 0x10; // CLX P
    m.Regs[0] = 0xFFFF;
    // The other bytes of a new machine are 0xFF, which halts, so a false result shows that the
    // opcode came from address 0. The R0 check alone could not tell, since the wrap and the clear
    // both give 0.
    EXPECT_FALSE(ExecuteInstruction(m));
    EXPECT_EQ(m.Regs[0], 0);
}

TEST(Machine, AddressesAboveMemoryWrap) {
    Machine m;
    m.CodeMemory[6] = 0x82; // INX R2
    m.Regs[0] = 0x1005;
    ExecuteInstruction(m);
    // Only the memory index is reduced modulo 4096; R0 itself keeps its full 16 bits, so 0x1006
    // reads address 6.
    EXPECT_EQ(m.Regs[0], 0x1006);
    EXPECT_EQ(m.Regs[2], 1);
}

// The opcode sits at 4094, the high byte at 4095 and the low byte at 0. R0 ends at 4096 rather
// than 0, and the next fetch uses 4097, which is address 1.
TEST(Machine, LdxAtTheEndOfMemoryTakesItsLowByteFromAddressZero) {
    Machine m = At(4094, {0x02, 0xAB});
    m.CodeMemory[0] = 0xCD;
    ExecuteInstruction(m);
    EXPECT_EQ(m.Regs[2], 0xABCD);
    EXPECT_EQ(m.Regs[0], 4096);
    m.CodeMemory[1] = 0x83;
    ExecuteInstruction(m); // fetches address 1
    EXPECT_EQ(m.Regs[3], 1);
}

TEST(Machine, LdxIntoProgramCounterJumps) {
    Machine m = At(5, {0x00, 0x00, 0x10});
    ExecuteInstruction(m);
    EXPECT_EQ(m.Regs[0], 0x0010); // the next fetch is 0x11
}

// A taken branch leaves R0 at its own address plus the offset minus 1, so that the next fetch
// lands on address plus offset. With offset 0xFFFB (-5), 0x20 - 5 - 1 = 0x1A; offset 1 falls
// through to the next instruction, and offset 0 repeats the branch.
TEST(Machine, TakenBranchesCountFromTheirOwnAddress) {
    struct Case {
        uint8_t op;
        uint16_t r5, offset, r0After;
    };
    for (const Case c : {Case{0xB2, 0, 5, 0x24}, Case{0xC2, 0x8000, 0xFFFB, 0x1A},
                         Case{0xC2, 1, 1, 0x20}, Case{0xB2, 0x7FFF, 0, 0x1F}}) {
        Machine m = At(0x20, {c.op});
        m.Regs[5] = c.r5;
        m.Regs[2] = c.offset;
        ExecuteInstruction(m);
        EXPECT_EQ(m.Regs[0], c.r0After) << std::hex << int(c.op) << " offset " << c.offset;
    }
}

TEST(Machine, OperationsOnTheProgramCounter) {
    struct Case {
        const char* what;
        uint8_t op;
        uint16_t a;
        uint16_t r0After;
    };
    // The operations see R0 already advanced to 0x12. BPX P is taken because R5 is 0, and it uses
    // R0 as its own offset: 0x12 + 0x12 - 1 = 0x23. DEX P leaves 0x11, so it would be fetched
    // again.
    for (const Case c : {Case{"CLX P", 0x10, 0, 0}, Case{"STX P", 0x50, 0x0300, 0x0300},
                         Case{"INX P", 0x80, 0, 0x13}, Case{"DEX P", 0x90, 0, 0x11},
                         Case{"ADX P", 0x40, 0x100, 0x12}, Case{"ANX P", 0x20, 0xFFFF, 0x12},
                         Case{"SLX P", 0x60, 0, 0x24}, Case{"BPX P", 0xB0, 0, 0x23}}) {
        Machine m = At(0x12, {c.op});
        m.Regs[1] = c.a;
        ExecuteInstruction(m);
        EXPECT_EQ(m.Regs[0], c.r0After) << c.what;
    }
    Machine adx = At(0x12, {0x40});
    adx.Regs[1] = 0x100;
    ExecuteInstruction(adx);
    EXPECT_EQ(adx.Regs[1], 0x112) << "ADX P adds the instruction's own address";
    Machine anx = At(0x12, {0x20});
    anx.Regs[1] = 0xFFFF;
    ExecuteInstruction(anx);
    EXPECT_EQ(anx.Regs[1], 0x0012) << "ANX P masks with the instruction's own address";
}

TEST(Machine, HaltBytesStayPut) {
    for (int b = 0xF0; b <= 0xFF; ++b) {
        // 0xF3 is MLT, the one byte in this range that does not halt.
        if (b == 0xF3) continue;
        Machine m = At(0x40, {static_cast<uint8_t>(b)});
        EXPECT_TRUE(ExecuteInstruction(m)) << b;
        // A halt puts R0 back to one below its own address, which is why executing again meets the
        // same byte.
        EXPECT_EQ(m.Regs[0], 0x3F) << b;
        EXPECT_TRUE(ExecuteInstruction(m)) << "a halt is met again and again";
    }
    Machine m = At(0, {0xFF});
    ExecuteInstruction(m);
    EXPECT_EQ(m.Regs[0], 0xFFFF) << "a halt at address 0";
}

TEST(Machine, NewMachineIsErasedAndZeroed) {
    const Machine m;
    for (uint8_t b : m.CodeMemory)
        ASSERT_EQ(b, 0xFF);
    for (uint16_t r : m.Regs)
        ASSERT_EQ(r, 0);
    for (uint16_t p : m.Ports)
        ASSERT_EQ(p, 0);
    EXPECT_EQ(m.CodeSize, 0);
}

} // namespace
