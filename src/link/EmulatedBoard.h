#pragma once
// The emulated board: what stands at the far end of the lines when no board is
// attached. It decodes the frames from the line changes exactly as a real board must,
// keeps the data and address registers, a 4096-byte flash, sixteen ports and a CPU that
// runs the workbench's own machine model on the flash, and answers reads on DSR.
//
// A started CPU runs in a thread of its own, about a thousand instructions every
// millisecond, until it is stopped; the ports and registers it changes can be read over
// the link while it runs. A halt byte keeps it on that byte, as on the board. Where
// there are no threads (a page in a browser), the board's owner is its clock instead:
// the started CPU runs only in Advance.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "link/Link.h"
#include "link/SerialLines.h"
#include "machine/Machine.h"

namespace hwlink {

class EmulatedBoard : public SerialLines {
  public:
    // Instructions the running CPU executes between two pauses of 1 ms.
    static constexpr int kInstructionsPerTick = 1000;

    // Who runs a started CPU: a thread of the board's own, or its owner through Advance.
    enum class Clock { Thread, Owner };

    explicit EmulatedBoard(Clock clock = Clock::Thread) : clock_(clock) {}
    ~EmulatedBoard() override;
    EmulatedBoard(const EmulatedBoard&) = delete;
    EmulatedBoard& operator=(const EmulatedBoard&) = delete;

    // The lines as the board sees them. A frame is the time the break state is set. In
    // a frame that carries a byte, each DTR clear takes the bit on RTS (cleared = 1),
    // least significant first; a byte counts when the frame ends with exactly eight.
    // The frame after the byte 0x19 is a read frame: at each DTR clear the board puts
    // the next bit of its answer on DSR, bit 15 first, DSR on for a 0.
    void SetBreak(bool on) override;
    void SetRts(bool on) override;
    void SetDtr(bool on) override;
    bool DsrOn() override;

    struct State {
        machine::Machine cpu; // CodeMemory is the flash; Regs and Ports as the CPU sees them
        uint16_t dataRegister = 0;
        uint16_t addressRegister = 0;
        bool running = false;
    };
    // A copy of the board as it is at this moment.
    State Snapshot() const;
    bool CpuRunning() const;

    // With Clock::Owner: runs a started CPU for ticks milliseconds of the board's time
    // (kInstructionsPerTick each, a halt ending a tick early); nothing while it is
    // stopped. With Clock::Thread the thread keeps the time and this does nothing.
    void Advance(int ticks);

    // A device on the board writes a port: the CPU reads it from its next instruction
    // on (the CPU runs in ticks, and this waits for the one in progress to end).
    void SetPortInput(int port, uint16_t value);

    // Changes one flash byte behind the link's back, as a failing cell would.
    void PokeFlash(uint16_t address, uint8_t value);

    // Called with every byte the board has received and carried out, on the thread that
    // drove the lines, after the board has let go of its state. Set it before the board
    // is used.
    void SetByteObserver(std::function<void(uint8_t)> observer) { observer_ = std::move(observer); }

  private:
    enum class Frame { None, Receiving, Answering };
    enum class CpuRequest { None, Start, Stop };

    CpuRequest CarryOut(uint8_t b); // with mutex_ held
    void StartCpu();
    void StopCpu();
    void CpuLoop();
    void RunTick(); // with mutex_ held

    const Clock clock_;

    mutable std::mutex mutex_; // everything below but the thread itself
    std::condition_variable cpuWake_;
    machine::Machine cpu_;
    uint16_t data_ = 0;
    uint16_t address_ = 0;
    uint16_t answer_ = 0;
    bool breakOn_ = false;
    bool rts_ = false;
    bool dtr_ = false;
    bool dsr_ = false;
    Frame frame_ = Frame::None;
    bool answerNext_ = false; // the last byte was 0x19
    unsigned bits_ = 0;
    int bitCount_ = 0;
    bool running_ = false;

    std::mutex control_; // serialises starting and stopping the CPU thread
    std::thread cpuThread_;
    std::function<void(uint8_t)> observer_;
};

// A port connected to the board; closing it leaves the board as it is.
std::unique_ptr<SerialLines> OpenBoardPort(EmulatedBoard& board);

// Opens kBoardSimulatorName on board and every other name as a serial device.
PortOpener BoardOrSerialOpener(EmulatedBoard& board);

} // namespace hwlink
