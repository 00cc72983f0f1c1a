#include "link/PosixSerial.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "link/Link.h"

namespace hwlink {

namespace {

class SystemCalls final : public PosixTerminalCalls {
  public:
    int open(const char* path, int flags) override { return ::open(path, flags); }
    int isatty(int fd) override { return ::isatty(fd); }
    int tcgetattr(int fd, termios* settings) override { return ::tcgetattr(fd, settings); }
    int tcsetattr(int fd, int when, const termios* settings) override {
        return ::tcsetattr(fd, when, settings);
    }
    int ioctl(int fd, unsigned long request, void* argument) override {
        return ::ioctl(fd, request, argument);
    }
    int close(int fd) override { return ::close(fd); }
};

} // namespace

PosixTerminalCalls& SystemTerminalCalls() {
    static SystemCalls calls;
    return calls;
}

std::string DevicePathForPort(const std::string& portName) {
    if (portName.size() == 4 && portName.compare(0, 3, "COM") == 0 && portName[3] >= '1' &&
        portName[3] <= '4')
        return "/dev/ttyS" + std::string(1, static_cast<char>(portName[3] - 1));
    return portName;
}

std::unique_ptr<SerialLines> OpenSerialPort(const std::string& portName) {
    return PosixSerialLines::Open(DevicePathForPort(portName));
}

std::string PortOpenProblem(const std::string& portName) {
    const std::string device = DevicePathForPort(portName);
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        std::string why = std::strerror(error);
        // Serial devices belong to the group dialout on Debian and Ubuntu.
        if (error == EACCES) why += " (is the user in the dialout group?)";
        return why;
    }
    termios settings{};
    const bool terminal = ::isatty(fd) && ::tcgetattr(fd, &settings) == 0;
    ::close(fd);
    return terminal ? std::string() : "it is not a serial port";
}

std::unique_ptr<PosixSerialLines> PosixSerialLines::Open(const std::string& devicePath,
                                                         PosixTerminalCalls& calls) {
    const int fd = calls.open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Only a terminal has modem lines; anything else is no port.
    termios settings{};
    if (!calls.isatty(fd) || calls.tcgetattr(fd, &settings) != 0) {
        calls.close(fd);
        return nullptr;
    }
    // Exclusive: a further open of the device by anyone without CAP_SYS_ADMIN fails
    // with EBUSY until this one is closed.
    calls.ioctl(fd, TIOCEXCL, nullptr);
    // Raw and 9600 baud; no character ever passes, so the speed does not matter. No
    // flow control, so RTS and DTR move only when the link moves them, and no hang-up
    // on close, so closing leaves the board's lines where they were.
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | HUPCL);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // A port that takes no settings may still drive its lines: the outcome is not used.
    calls.tcsetattr(fd, TCSANOW, &settings);
    return std::unique_ptr<PosixSerialLines>(new PosixSerialLines(calls, fd));
}

PosixSerialLines::~PosixSerialLines() {
    calls_.ioctl(fd_, TIOCNXCL, nullptr);
    calls_.close(fd_);
}

void PosixSerialLines::Note(int result, messages::Id what) {
    if (result >= 0 || !fault_.Empty()) return;
    // errno is the thread's own; the message is made without strerror's shared buffer.
    fault_ = messages::Make(what, std::generic_category().message(errno));
}

messages::Message PosixSerialLines::TakeFault() {
    return std::exchange(fault_, {});
}

void PosixSerialLines::SetBreak(bool on) {
    Note(calls_.ioctl(fd_, on ? TIOCSBRK : TIOCCBRK, nullptr), kLinesCannotBeSet);
}

void PosixSerialLines::SetRts(bool on) {
    int bits = TIOCM_RTS;
    Note(calls_.ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits), kLinesCannotBeSet);
}

void PosixSerialLines::SetDtr(bool on) {
    int bits = TIOCM_DTR;
    Note(calls_.ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits), kLinesCannotBeSet);
}

bool PosixSerialLines::DsrOn() {
    int status = 0;
    const int result = calls_.ioctl(fd_, TIOCMGET, &status);
    Note(result, kDsrCannotBeRead);
    if (result < 0) return false;
    return (status & TIOCM_DSR) != 0;
}

} // namespace hwlink
