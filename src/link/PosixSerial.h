#pragma once
// The lines of a real serial device on Linux: break with TIOCSBRK/TIOCCBRK, RTS and
// DTR with TIOCMBIS/TIOCMBIC, DSR with TIOCMGET. One ioctl per line change.
//
// Every system call goes through PosixTerminalCalls, whose members have the system
// functions' names. The system's table passes them straight on; a test puts a
// recording table in its place.

#include <termios.h>

#include <memory>
#include <string>

#include "link/SerialLines.h"

namespace hwlink {

class PosixTerminalCalls {
  public:
    virtual ~PosixTerminalCalls() = default;
    virtual int open(const char* path, int flags) = 0;
    virtual int isatty(int fd) = 0;
    virtual int tcgetattr(int fd, termios* settings) = 0;
    virtual int tcsetattr(int fd, int when, const termios* settings) = 0;
    // An ioctl whose argument is a pointer, or none (nullptr).
    virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual int close(int fd) = 0;
};

// The calls of the system itself.
PosixTerminalCalls& SystemTerminalCalls();

class PosixSerialLines : public SerialLines {
  public:
    // Opens the device exclusively, raw at 9600 baud, without flow control and without
    // dropping the lines on close. nullptr when it cannot be opened or is no terminal.
    static std::unique_ptr<PosixSerialLines>
    Open(const std::string& devicePath, PosixTerminalCalls& calls = SystemTerminalCalls());
    ~PosixSerialLines() override;
    PosixSerialLines(const PosixSerialLines&) = delete;
    PosixSerialLines& operator=(const PosixSerialLines&) = delete;

    void SetBreak(bool on) override;
    void SetRts(bool on) override;
    void SetDtr(bool on) override;
    bool DsrOn() override;
    messages::Message TakeFault() override;

    int FileDescriptor() const { return fd_; }

  private:
    PosixSerialLines(PosixTerminalCalls& calls, int fd) : calls_(calls), fd_(fd) {}
    // Keeps the reason of a line call that returned result, when it failed and is the
    // first to since the last TakeFault.
    void Note(int result, messages::Id what);
    PosixTerminalCalls& calls_;
    int fd_;
    messages::Message fault_;
};

} // namespace hwlink
