/*
 * Turns level changes on the break, RTS and DTR lines into command bytes and carries them out on a
 * machine model, whose replies go back one bit at a time on DSR. Break on opens a frame, falling
 * DTR edges clock its bits, and break off completes a byte, which loads a register nibble or runs
 * a command. A started CPU works in ticks, from its own thread or from the owner's calls. One
 * mutex guards the state shared by lines, CPU and snapshots; a second, taken before it, orders
 * starts and stops.
 */
#include "link/EmulatedBoard.h"

#include <chrono>

#include "sim/RunLoop.h"

namespace hwlink {

namespace {

// Holds only a reference, so the board must outlive the port; destroying the port changes nothing
// on the board.
class BoardPort : public SerialLines {
  public:
    explicit BoardPort(EmulatedBoard& board) : board_(board) {}
    void SetBreak(bool on) override { board_.SetBreak(on); }
    void SetRts(bool on) override { board_.SetRts(on); }
    void SetDtr(bool on) override { board_.SetDtr(on); }
    bool DsrOn() override { return board_.DsrOn(); }

  private:
    EmulatedBoard& board_;
};

} // namespace

EmulatedBoard::~EmulatedBoard() {
    // The thread must be joined before the members go: it uses them, and destroying a joinable
    // std::thread ends the program.
    StopCpu();
}

void EmulatedBoard::SetBreak(bool on) {
    // Start and stop are only noted under the lock and done after it, since both lock mutex_
    // themselves and stopping waits for a thread that needs it.
    CpuRequest request = CpuRequest::None;
    int received = -1;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Setting the same level again must not open a new frame, which would discard the bits
        // gathered so far.
        if (on == breakOn_) return;
        breakOn_ = on;
        if (on) {
            if (answerNext_) {
                frame_ = Frame::Answering;
                answerNext_ = false;
                bitCount_ = 0;
            } else {
                frame_ = Frame::Receiving;
                bits_ = 0;
                bitCount_ = 0;
            }
            return;
        }
        // A frame with more or fewer than eight clocks is no byte.
        if (frame_ == Frame::Receiving && bitCount_ == 8) {
            received = static_cast<int>(bits_);
            request = CarryOut(static_cast<uint8_t>(bits_));
        }
        frame_ = Frame::None;
    }
    if (request == CpuRequest::Start) StartCpu();
    if (request == CpuRequest::Stop) StopCpu();
    // Called without the mutex, so the observer may itself ask for a snapshot.
    if (received >= 0 && observer_) observer_(static_cast<uint8_t>(received));
}

void EmulatedBoard::SetRts(bool on) {
    std::lock_guard<std::mutex> guard(mutex_);
    rts_ = on;
}

void EmulatedBoard::SetDtr(bool on) {
    std::lock_guard<std::mutex> guard(mutex_);
    const bool falling = dtr_ && !on;
    dtr_ = on;
    if (!falling) return;
    if (frame_ == Frame::Receiving) {
        // A ninth clock stores no bit but still counts, so the frame fails the test for eight. The
        // byte 0x19 arrives as 1, 0, 0, 1, 1, 0, 0, 0.
        if (bitCount_ < 8 && !rts_) bits_ |= 1u << bitCount_; // RTS cleared carries a 1
        ++bitCount_;
    } else if (frame_ == Frame::Answering && bitCount_ < 16) {
        const bool one = (answer_ >> (15 - bitCount_)) & 1u;
        dsr_ = !one; // DSR on carries a 0
        ++bitCount_;
    }
}

bool EmulatedBoard::DsrOn() {
    std::lock_guard<std::mutex> guard(mutex_);
    return dsr_;
}

// The low nibble selects the function, the high one is its argument. With 0x1234 in the address
// register, 0xA5 is function 5 with argument 0xA: shift 4, giving 0x12A4.
EmulatedBoard::CpuRequest EmulatedBoard::CarryOut(uint8_t b) {
    const unsigned function = b & 0xFu;
    const unsigned argument = b >> 4;
    if (function < 8) {
        // Nibble loads: functions 0-3 the data register, 4-7 the address register.
        uint16_t& reg = function < 4 ? data_ : address_;
        const unsigned shift = 4 * (function & 3u);
        reg = static_cast<uint16_t>((reg & ~(0xFu << shift)) | argument << shift);
        return CpuRequest::None;
    }
    if (function == 9) {
        answerNext_ = b == cmdShiftOut;
        return CpuRequest::None;
    }
    if (function != 8) return CpuRequest::None;
    auto& m = cpu_;
    switch (b) {
    case cmdWritePort: m.Ports[address_ & 0xFu] = data_; break;
    case cmdWriteFlash: m.CodeMemory[address_ & 0xFFFu] = static_cast<uint8_t>(data_); break;
    // The answer is latched here, so later changes to the port don't disturb the bits being
    // shifted out.
    case cmdReadPort: answer_ = m.Ports[address_ & 0xFu]; break;
    case cmdReadFlash: answer_ = m.CodeMemory[address_ & 0xFFFu]; break;
    case cmdReadA: answer_ = m.Regs[1]; break;
    case cmdReadPC: answer_ = m.Regs[0]; break;
    case cmdStopCPU: return CpuRequest::Stop;
    case cmdStartCPU: return CpuRequest::Start;
    case cmdStepCPU:
        // A running CPU is not stepped; it is already going.
        if (!running_) machine::ExecuteInstruction(m);
        break;
    // R0 = 0 fetches address 1 next, the first instruction after the restart byte.
    case cmdResetPC: m.Regs[0] = 0; break;
    // The modules behind the ports (PD, PE and PF included, which Enable Write set) and
    // the working registers; the program counter has a command of its own.
    case cmdResetAll:
        m.Ports.fill(0);
        for (size_t r = 1; r < m.Regs.size(); ++r)
            m.Regs[r] = 0;
        break;
    case cmdEraseFlash: m.CodeMemory.fill(machine::kErased); break;
    default: break; // 0x58, 0xC8, 0xD8 and 0xF8 mean nothing
    }
    return CpuRequest::None;
}

void EmulatedBoard::StartCpu() {
    std::lock_guard<std::mutex> control(control_);
    if (clock_ == Clock::Owner) {
        std::lock_guard<std::mutex> guard(mutex_);
        running_ = true;
        return;
    }
    if (cpuThread_.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Set before the thread exists; otherwise the loop could see false and return at once.
        running_ = true;
    }
    cpuThread_ = std::thread(&EmulatedBoard::CpuLoop, this);
}

void EmulatedBoard::StopCpu() {
    std::lock_guard<std::mutex> control(control_);
    if (clock_ == Clock::Owner) {
        std::lock_guard<std::mutex> guard(mutex_);
        running_ = false;
        return;
    }
    if (!cpuThread_.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        running_ = false;
    }
    // Cuts the pause short; mutex_ is already released, as the loop must retake it to see the
    // change and end.
    cpuWake_.notify_all();
    cpuThread_.join();
}

void EmulatedBoard::RunTick() {
    // The simulator's run loop, without its rewind: the board executes an erased byte
    // as the halt it is. A halt ends the tick early, as it only repeats itself.
    sim::RunSetup tick;
    tick.limit = kInstructionsPerTick;
    tick.RewindAtErased = false;
    sim::RunMachine(cpu_, tick);
}

void EmulatedBoard::CpuLoop() {
    std::unique_lock<std::mutex> guard(mutex_);
    while (running_) {
        RunTick();
        // The wait releases the mutex, which gives line changes and snapshots their turn between
        // ticks.
        cpuWake_.wait_for(guard, std::chrono::milliseconds(1), [this] { return !running_; });
    }
}

void EmulatedBoard::Advance(int ticks) {
    if (clock_ != Clock::Owner) return;
    std::lock_guard<std::mutex> guard(mutex_);
    for (int i = 0; i < ticks && running_; ++i)
        RunTick();
}

EmulatedBoard::State EmulatedBoard::Snapshot() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return State{cpu_, data_, address_, running_};
}

bool EmulatedBoard::CpuRunning() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return running_;
}

void EmulatedBoard::SetPortInput(int port, uint16_t value) {
    if (port < 0 || port > 15) return;
    std::lock_guard<std::mutex> guard(mutex_);
    cpu_.Ports[static_cast<size_t>(port)] = value;
}

void EmulatedBoard::PokeFlash(uint16_t address, uint8_t value) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Addresses wrap at 4096: 0x1005 changes cell 0x005.
    cpu_.CodeMemory[address & 0xFFFu] = value;
}

std::unique_ptr<SerialLines> OpenBoardPort(EmulatedBoard& board) {
    return std::make_unique<BoardPort>(board);
}

PortOpener BoardOrSerialOpener(EmulatedBoard& board) {
    // The board is captured by reference and must outlive the opener.
    return [&board](const std::string& portName) -> std::unique_ptr<SerialLines> {
        if (portName == kBoardSimulatorName) return OpenBoardPort(board);
        return OpenSerialPort(portName);
    };
}

} // namespace hwlink
