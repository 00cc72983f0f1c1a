#include "link/PosixSerial.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace hwlink {

std::unique_ptr<PosixSerialLines> PosixSerialLines::Open(const std::string& devicePath) {
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Only a terminal has modem lines; anything else is no port.
    termios settings{};
    if (!::isatty(fd) || ::tcgetattr(fd, &settings) != 0) {
        ::close(fd);
        return nullptr;
    }
    // Exclusive: a further open of the device by anyone without CAP_SYS_ADMIN fails
    // with EBUSY until this one is closed.
    ::ioctl(fd, TIOCEXCL);
    // Raw and 9600 baud; no character ever passes, so the speed does not matter. No
    // flow control, so RTS and DTR move only when the link moves them, and no hang-up
    // on close, so closing leaves the board's lines where they were.
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | HUPCL);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    ::tcsetattr(fd, TCSANOW, &settings); // as with every line call, the outcome is not used
    return std::unique_ptr<PosixSerialLines>(new PosixSerialLines(fd));
}

PosixSerialLines::~PosixSerialLines() {
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
}

void PosixSerialLines::SetBreak(bool on) {
    ::ioctl(fd_, on ? TIOCSBRK : TIOCCBRK);
}

void PosixSerialLines::SetRts(bool on) {
    const int bits = TIOCM_RTS;
    ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits);
}

void PosixSerialLines::SetDtr(bool on) {
    const int bits = TIOCM_DTR;
    ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits);
}

bool PosixSerialLines::DsrOn() {
    int status = 0;
    if (::ioctl(fd_, TIOCMGET, &status) != 0) return false;
    return (status & TIOCM_DSR) != 0;
}

} // namespace hwlink
