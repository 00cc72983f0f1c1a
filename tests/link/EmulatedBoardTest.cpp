// The emulated board driven through the link, end to end, as the window drives it.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestLinks.h"

using namespace hwlink;

namespace {

// Counts in A and shows it on P3: 0 CLX P, 1 INX A, 2 WRX P3, 3 LDX P,0 (on at 1).
const std::vector<uint8_t> kCounter = {0x10, 0x81, 0xE3, 0x00, 0x00, 0x00};

void Load(Link& link, const std::vector<uint8_t>& program) {
    for (size_t i = 0; i < program.size(); ++i)
        link.WriteFlashByte(static_cast<int32_t>(i), program[i]);
}

// Waits (a bounded time) until cond holds; the running CPU is another thread.
template <class F> bool Eventually(F cond) {
    for (int i = 0; i < 2000; ++i) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

} // namespace

TEST(EmulatedBoard, StartsErasedStoppedAndSilent) {
    BoardLink b;
    EXPECT_EQ(b.link.ReadFlashByte(0), 0xFF);
    EXPECT_EQ(b.link.ReadFlashByte(0xFFF), 0xFF);
    EXPECT_EQ(b.link.ReadPC(), 0);
    EXPECT_EQ(b.link.ReadA(), 0);
    EXPECT_FALSE(b.board.CpuRunning());
}

TEST(EmulatedBoard, PortsAndFlashKeepWhatIsWrittenAndReadItBack) {
    BoardLink b;
    struct Case {
        int32_t port, value;
        uint16_t read;
    } ports[] = {{0, 1, 1}, {5, -1, 0xFFFF}, {15, 0x8000, 0x8000}, {0x13, 0x12345, 0x2345}};
    for (const Case& c : ports) {
        b.link.WritePort(c.port, c.value);
        EXPECT_EQ(b.link.ReadPort(c.port & 0xF), c.read) << c.port;
    }
    EXPECT_EQ(b.board.Snapshot().cpu.Ports[3], 0x2345); // port 0x13 is port 3

    b.link.WriteFlashByte(0x000, 0x3C);
    b.link.WriteFlashByte(0x1FFF, 0xA5); // the address is cut to 0xFFF
    b.link.WriteFlashByte(0x123, 0x1FF); // only the low byte is a flash byte
    EXPECT_EQ(b.link.ReadFlashByte(0), 0x3C);
    EXPECT_EQ(b.link.ReadFlashByte(0xFFF), 0xA5);
    EXPECT_EQ(b.link.ReadFlashByte(0x123), 0xFF);
    EXPECT_EQ(b.link.ReadFlashByte(1), 0xFF);

    b.link.SendByte(cmdEraseFlash);
    EXPECT_EQ(b.link.ReadFlashByte(0), 0xFF);
    EXPECT_EQ(b.link.ReadFlashByte(0xFFF), 0xFF);
}

TEST(EmulatedBoard, StepRunsOneInstructionAndResetsSetTheStateBack) {
    BoardLink b;
    Load(b.link, kCounter);
    b.link.SendByte(cmdResetPC);
    b.link.SendByte(cmdStepCPU); // INX A at 1
    EXPECT_EQ(b.link.ReadPC(), 1);
    EXPECT_EQ(b.link.ReadA(), 1);
    b.link.SendByte(cmdStepCPU); // WRX P3
    EXPECT_EQ(b.link.ReadPort(3), 1);
    b.link.SendByte(cmdStepCPU); // LDX P,0
    EXPECT_EQ(b.link.ReadPC(), 0);
    b.link.SendByte(cmdStepCPU);
    EXPECT_EQ(b.link.ReadA(), 2);

    b.link.EnableWrite(); // writes PD, PE, PF
    EXPECT_EQ(b.link.ReadPort(13), 0x1000);
    b.link.SendByte(cmdResetAll);
    EXPECT_EQ(b.link.ReadA(), 0);
    EXPECT_EQ(b.link.ReadPort(3), 0);
    EXPECT_EQ(b.link.ReadPort(13), 0);
    EXPECT_EQ(b.link.ReadPC(), 1); // the program counter has its own reset
    b.link.SendByte(cmdResetPC);
    EXPECT_EQ(b.link.ReadPC(), 0);
}

TEST(EmulatedBoard, AStartedCpuRunsInTheBackgroundUntilStopped) {
    BoardLink b;
    Load(b.link, kCounter);
    b.link.SendByte(cmdResetPC);
    b.link.SendByte(cmdStartCPU);
    EXPECT_TRUE(b.board.CpuRunning());
    // The count on P3 keeps growing while the PC only reads the port.
    const uint16_t first = b.link.ReadPort(3);
    EXPECT_TRUE(Eventually([&] { return b.link.ReadPort(3) != first; }));
    b.link.SendByte(cmdStartCPU); // already running: still one CPU
    b.link.SendByte(cmdStopCPU);
    EXPECT_FALSE(b.board.CpuRunning());
    const uint16_t a = b.link.ReadA();
    const uint16_t pc = b.link.ReadPC();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(b.link.ReadA(), a); // stopped means stopped
    EXPECT_EQ(b.link.ReadPC(), pc);
    EXPECT_LE(pc, 2); // the loop's instructions leave it at 1, 2 or 0
}

TEST(EmulatedBoard, RunningIntoErasedFlashStaysOnTheHalt) {
    BoardLink b;
    b.link.WriteFlashByte(1, 0x81); // INX A, then 0xFF at 2
    b.link.SendByte(cmdResetPC);
    b.link.SendByte(cmdStartCPU);
    EXPECT_TRUE(Eventually([&] { return b.link.ReadPC() == 1 && b.link.ReadA() == 1; }));
    b.link.SendByte(cmdStepCPU); // a running CPU is not stepped
    b.link.SendByte(cmdStopCPU);
    EXPECT_EQ(b.link.ReadA(), 1);
}

TEST(EmulatedBoard, KeepsItsStateWhileThePortIsClosed) {
    BoardLink b;
    b.link.WriteFlashByte(7, 0x42);
    b.link.ClosePort();
    EXPECT_EQ(b.link.ReadFlashByte(7), 0xFF); // no port: nothing from the board
    ASSERT_TRUE(b.link.OpenPort(kBoardSimulatorName));
    EXPECT_EQ(b.link.ReadFlashByte(7), 0x42);
}

TEST(EmulatedBoard, DecodesRawLineChangesOnlyAsWholeFrames) {
    EmulatedBoard board;
    auto frame = [&](uint8_t b, int clocks) {
        board.SetBreak(true);
        for (int bit = 0; bit < clocks; ++bit) {
            board.SetRts(((b >> bit) & 1) == 0);
            board.SetDtr(true);
            board.SetDtr(false);
        }
        board.SetDtr(true);
        board.SetBreak(false);
    };
    // DTR starts cleared: the first frame's first set is a rising edge, not a bit.
    frame(0x5A, 8);
    frame(0x04, 8);
    frame(0x05, 8);
    frame(0x06, 8);
    frame(0x07, 8); // address 0
    frame(0x00, 8);
    frame(0x01, 8);
    frame(0x02, 8);
    frame(0x03, 8); // data 0 ...
    frame(0xA0, 8); // ... then nibble 0 := A
    frame(0x18, 7); // seven clocks: no byte, nothing written
    EXPECT_EQ(board.Snapshot().cpu.CodeMemory[0], 0xFF);
    frame(0x18, 9); // nine clocks: no byte either
    EXPECT_EQ(board.Snapshot().cpu.CodeMemory[0], 0xFF);
    frame(0x18, 8);
    EXPECT_EQ(board.Snapshot().cpu.CodeMemory[0], 0x0A);
    EXPECT_EQ(board.Snapshot().dataRegister, 0x000A);
}

namespace {

// A device on the board's port: the running CPU reads what it set.
TEST(EmulatedBoard, APortInputReachesTheRunningCpu) {
    BoardLink b;
    Load(b.link, {0x10, 0xD2, 0xE3, 0x00, 0x00, 0x00}); // RDX P2; WRX P3; back to 1
    b.link.SendByte(cmdResetPC);
    b.link.SendByte(cmdStartCPU);
    b.board.SetPortInput(2, 0x5A5A);
    EXPECT_TRUE(Eventually([&] { return b.board.Snapshot().cpu.Ports[3] == 0x5A5A; }));
    b.board.SetPortInput(16, 1); // no such port: nothing happens
    b.link.SendByte(cmdStopCPU);
    EXPECT_EQ(b.board.Snapshot().cpu.Ports[2], 0x5A5A);
}

} // namespace

// The board whose owner keeps its time, as a page without threads does: a started CPU
// runs only when advanced, exactly a tick's instructions each time, and stop holds it.
TEST(EmulatedBoard, ABoardClockedByItsOwnerRunsOnlyWhenAdvanced) {
    EmulatedBoard board(EmulatedBoard::Clock::Owner);
    Link link(BoardOrSerialOpener(board));
    ASSERT_TRUE(link.OpenPort(kBoardSimulatorName));
    Load(link, kCounter);
    link.SendByte(cmdResetPC);
    board.Advance(5); // stopped: nothing runs
    EXPECT_EQ(link.ReadA(), 0);

    link.SendByte(cmdStartCPU);
    EXPECT_TRUE(board.CpuRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_EQ(link.ReadA(), 0); // no thread runs it behind the owner's back
    board.Advance(1);
    // Three instructions a count (INX A, WRX P3, LDX P,0): a tick of 1000 leaves 333 on
    // P3 and A one ahead of it or equal.
    EXPECT_EQ(link.ReadPort(3), EmulatedBoard::kInstructionsPerTick / 3);
    board.Advance(2);
    EXPECT_EQ(link.ReadPort(3), 3 * EmulatedBoard::kInstructionsPerTick / 3);

    link.SendByte(cmdStopCPU);
    EXPECT_FALSE(board.CpuRunning());
    const uint16_t a = link.ReadA();
    board.Advance(3);
    EXPECT_EQ(link.ReadA(), a);
}
