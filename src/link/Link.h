#pragma once
// The bit-serial link to the board: frames built from line changes, the loads of the
// board's data and address registers, the commands and the 16-bit reads.
//
// The link is shared by the window (UI thread) and the upload thread. Every composite
// operation holds the link's one lock for its whole length, so frames of the two never
// interleave, and ClosePort takes the same lock, so no call ever uses a closed port.
// The lock is taken in arrival order: the upload, which takes it again right after
// each byte, cannot keep a waiting button press out.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "link/SerialLines.h"

namespace hwlink {

// Command bytes: the command number in the high nibble, function 8 (execute) in the
// low one; 0x19 asks the board to shift its answer out in the next frame.
enum Command : uint8_t {
    cmdWritePort = 0x08,
    cmdWriteFlash = 0x18,
    cmdShiftOut = 0x19,
    cmdReadPort = 0x28,
    cmdReadFlash = 0x38,
    cmdReadA = 0x48,
    cmdReadPC = 0x68,
    cmdStopCPU = 0x78,
    cmdStartCPU = 0x88,
    cmdStepCPU = 0x98,
    cmdResetPC = 0xA8,
    cmdResetAll = 0xB8,
    cmdEraseFlash = 0xE8,
};

// Base of LoadNibbles: function codes 0-3 load the data register, 4-7 the address register.
inline constexpr int kDataRegister = 0;
inline constexpr int kAddressRegister = 4;

// What a read gives when no port is open: every bit reads as DSR off, exactly what a
// silent board gives. A flash read then shows FF, the erased value; its whole answer,
// which a board that answers fills with the byte alone, is this.
inline constexpr uint16_t kNoAnswer = 0xFFFF;

// The entry of the port list that stands for the emulated board.
inline constexpr const char* kBoardSimulatorName = "Board simulator";

// The device a port name opens. On Linux "COM1" to "COM4" name /dev/ttyS0 to
// /dev/ttyS3; on Windows "COMn" names "\\.\COMn". Any other name is a device path.
std::string DevicePathForPort(const std::string& portName);

// Opens the lines of a port by its name; nullptr when it cannot be opened.
using PortOpener = std::function<std::unique_ptr<SerialLines>(const std::string& portName)>;

// Opens a serial device (DevicePathForPort) with the platform's implementation: POSIX
// (PosixSerial) or Win32 (WindowsSerial), chosen when the program is built.
std::unique_ptr<SerialLines> OpenSerialPort(const std::string& portName);

// Why the serial device of portName does not open, in the system's words, asked of the
// system again by opening it as OpenSerialPort does: "Permission denied (is the user in
// the dialout group?)", "No such file or directory", "it is not a serial port". Empty
// when it opens now.
std::string PortOpenProblem(const std::string& portName);

// A lock that admits its waiters in the order they came.
class FairLock {
  public:
    void lock();
    void unlock();

  private:
    std::mutex mutex_;
    std::condition_variable turn_;
    uint64_t nextTicket_ = 0;
    uint64_t serving_ = 0;
};

class Link {
  public:
    explicit Link(PortOpener opener = OpenSerialPort);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Opens the named port; a port already open is closed first. No line is set here:
    // the first frame sets them.
    bool OpenPort(const std::string& portName);
    void ClosePort();
    // Closes the port and opens ports by opener from now on.
    void SetPortOpener(PortOpener opener);
    // Whether PortHandle holds an open port at this moment. Answered without waiting
    // for an operation in progress (on a USB adapter a flash write takes a quarter of a
    // second), so the window's timer never stalls behind the upload.
    bool PortHandleValid() const { return openPort_ != 0; }

    // One frame: break set, eight bits least significant first (RTS cleared for a 1,
    // set for a 0, each with a DTR set-then-clear pulse), DTR set, break cleared.
    void SendByte(uint8_t b);
    // cmdShiftOut, then a read frame of sixteen DSR samples, bit 15 first.
    uint16_t ReadWord();
    // Four frames, nibble 0 first; bits above 15 are ignored.
    void LoadNibbles(uint32_t value, int base);

    void WritePort(int32_t port, int32_t value);
    uint16_t ReadPort(int32_t port);
    uint16_t ReadA();
    uint16_t ReadPC();
    // Ends with a 1 ms pause while the board programs the byte.
    void WriteFlashByte(int32_t address, int32_t data);
    uint8_t ReadFlashByte(int32_t address);
    // Stops the CPU and writes ports 13, 14 and 15 with 0x1000, 0x0031 and 0x8000.
    void EnableWrite();

  private:
    friend class PortSession;

    // The same operations for a caller that already holds lock_.
    void SendByteLocked(uint8_t b);
    uint16_t ReadWordLocked();
    void LoadNibblesLocked(uint32_t value, int base);
    void WritePortLocked(int32_t port, int32_t value);
    uint16_t ReadPortLocked(int32_t port);
    // A command that selects an answer, and the read of it.
    uint16_t ReadAnswerLocked(Command command);
    void WriteFlashByteLocked(int32_t address, int32_t data);
    uint16_t ReadFlashAnswerLocked(int32_t address);
    void EnableWriteLocked();
    void SetPortLocked(std::unique_ptr<SerialLines> lines);

    PortOpener opener_;
    FairLock lock_;
    // The open port's lines, or nullptr when no port is open.
    std::unique_ptr<SerialLines> PortHandle;
    // Every port opened gets a number of its own; openPort_ is that of the open one, 0
    // when none is open. Changed under lock_.
    uint64_t lastPort_ = 0;
    std::atomic<uint64_t> openPort_{0};
};

// The link for as long as one opened port stays open. Its operations act on the port
// that was open when the session began; once that port has been closed they send
// nothing and say so, even when another port has been opened since. The upload works
// through one, so that closing the port ends it and a port opened later never
// receives a frame of it; the window makes one for each of its board actions.
//
// A session also keeps the first fault of the port's lines in its operations (Fault):
// an operation always runs whole, and whoever made it decides that it acted on nothing.
class PortSession {
  public:
    explicit PortSession(Link& link);

    // Whether the port of the session is still open.
    bool Open() const;
    // Why the first line call that failed in an operation of this session failed
    // ("the port's control lines cannot be set: Input/output error"); empty while none has.
    const messages::Message& Fault() const { return fault_; }

    // Each returns false (or nothing), having sent nothing, when the port has been
    // closed; a started operation always runs whole.
    bool SendByte(uint8_t b);
    bool EnableWrite();
    bool WritePort(int32_t port, int32_t value);
    bool WriteFlashByte(int32_t address, int32_t data);
    std::optional<uint16_t> ReadPort(int32_t port);
    std::optional<uint16_t> ReadA();
    std::optional<uint16_t> ReadPC();
    std::optional<uint8_t> ReadFlashByte(int32_t address);
    // The whole answer of a flash read: the byte in the low 8 bits, and kNoAnswer when
    // the board did not answer at all.
    std::optional<uint16_t> ReadFlashAnswer(int32_t address);

  private:
    template <class Operation> bool WhileOpen(Operation operation);
    // The answer of a read, or nothing when the port has been closed.
    template <class Read> std::optional<uint16_t> Answer(Read read);

    Link* link_;
    uint64_t port_; // 0: no port was open
    messages::Message fault_;
};

} // namespace hwlink
