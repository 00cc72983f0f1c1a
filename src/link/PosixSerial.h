#pragma once
// The lines of a real serial device on Linux: break with TIOCSBRK/TIOCCBRK, RTS and
// DTR with TIOCMBIS/TIOCMBIC, DSR with TIOCMGET. One ioctl per line change.

#include <memory>
#include <string>

#include "link/SerialLines.h"

namespace hwlink {

class PosixSerialLines : public SerialLines {
  public:
    // Opens the device exclusively, raw at 9600 baud, without flow control and without
    // dropping the lines on close. nullptr when it cannot be opened or is no terminal.
    static std::unique_ptr<PosixSerialLines> Open(const std::string& devicePath);
    ~PosixSerialLines() override;
    PosixSerialLines(const PosixSerialLines&) = delete;
    PosixSerialLines& operator=(const PosixSerialLines&) = delete;

    void SetBreak(bool on) override;
    void SetRts(bool on) override;
    void SetDtr(bool on) override;
    bool DsrOn() override;

    int FileDescriptor() const { return fd_; }

  private:
    explicit PosixSerialLines(int fd) : fd_(fd) {}
    int fd_;
};

} // namespace hwlink
