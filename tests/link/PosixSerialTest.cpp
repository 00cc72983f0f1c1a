// The serial-device port on a pseudo-terminal: it opens like a serial device but has
// no modem lines, so its line calls fail: the link carries on with its frames, and the
// port keeps the reason, which ends an upload.
// Its line calls are checked through a recording double of the system calls.
// No serial device of the machine running the tests is ever opened.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "LineSequences.h"
#include "TempFolder.h"
#include "link/Link.h"
#include "link/PosixSerial.h"
#include "link/Upload.h"
#include "machine/IntelHex.h"

using namespace hwlink;

namespace {

class Pty : public ::testing::Test {
  protected:
    int master = -1, slave = -1;
    std::string path;
    void SetUp() override {
        char name[256] = {};
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        path = name;
        // Give the pseudo-terminal settings the port must change.
        termios t{};
        ::tcgetattr(slave, &t);
        t.c_cflag |= CRTSCTS | HUPCL;
        t.c_iflag |= IXON | IXOFF;
        ::tcsetattr(slave, TCSANOW, &t);
        ::close(slave); // the port under test opens it by its path
    }
    void TearDown() override { ::close(master); }
};

// The system calls of the POSIX lines, recorded. Nothing is opened: the double hands
// out a made-up file descriptor. Each ioctl that changes a line, or reads DSR, is
// recorded as that line call; any other ioctl is kept apart.
class RecordingTerminal : public PosixTerminalCalls {
  public:
    static constexpr int kFd = 1042;
    std::vector<std::string> opened;
    int openFlags = 0;
    bool terminal = true;
    bool linesFail = false;
    bool dsrFails = false;
    int failure = ENOTTY; // errno of a call that fails
    std::deque<bool> dsr;
    std::vector<RecordedCall> lineCalls;
    std::vector<unsigned long> otherIoctls;
    std::vector<int> closed;
    termios applied{};

    int open(const char* path, int flags) override {
        opened.push_back(path);
        openFlags = flags;
        return kFd;
    }
    int isatty(int fd) override { return fd == kFd && terminal; }
    int tcgetattr(int, termios* settings) override {
        *settings = termios{};
        settings->c_cflag = CRTSCTS | HUPCL;
        settings->c_iflag = IXON | IXOFF;
        return 0;
    }
    int tcsetattr(int, int, const termios* settings) override {
        applied = *settings;
        return 0;
    }
    int ioctl(int fd, unsigned long request, void* argument) override {
        EXPECT_EQ(fd, kFd);
        const int bits = argument ? *static_cast<int*>(argument) : 0;
        switch (request) {
        case TIOCSBRK: return Line(LineCall::SetBreak);
        case TIOCCBRK: return Line(LineCall::ClearBreak);
        case TIOCMBIS:
        case TIOCMBIC:
            if (bits == TIOCM_RTS)
                return Line(request == TIOCMBIS ? LineCall::SetRts : LineCall::ClearRts);
            if (bits == TIOCM_DTR)
                return Line(request == TIOCMBIS ? LineCall::SetDtr : LineCall::ClearDtr);
            break;
        case TIOCMGET: {
            Line(LineCall::GetDsr);
            if (linesFail || dsrFails) {
                errno = failure;
                return -1;
            }
            const bool on = !dsr.empty() && dsr.front();
            if (!dsr.empty()) dsr.pop_front();
            // The other lines are up, so only the DSR bit may be read.
            *static_cast<int*>(argument) =
                TIOCM_CTS | TIOCM_CD | TIOCM_RTS | TIOCM_DTR | (on ? TIOCM_DSR : 0);
            return 0;
        }
        default: break;
        }
        otherIoctls.push_back(request);
        return 0;
    }
    int close(int fd) override {
        closed.push_back(fd);
        return 0;
    }

  private:
    int Line(LineCall call) {
        lineCalls.push_back({call});
        if (!linesFail) return 0;
        errno = failure;
        return -1;
    }
};

// A link whose ports open on the recording double.
struct PosixRecordedLink {
    RecordingTerminal terminal;
    Link link{[this](const std::string& name) -> std::unique_ptr<SerialLines> {
        return PosixSerialLines::Open(DevicePathForPort(name), terminal);
    }};
};

} // namespace

TEST(PosixSerialCalls, EveryLinkOperationMakesTheRecordedLineCalls) {
    for (const LineSequenceCase& c : LineSequenceCases()) {
        SCOPED_TRACE(c.what);
        const RecordedSequence expected = RecordOnTheLineInterface(c);
        PosixRecordedLink r;
        ASSERT_TRUE(r.link.OpenPort("COM1"));
        r.terminal.dsr.assign(c.dsr.begin(), c.dsr.end());
        EXPECT_EQ(c.op(r.link), expected.answer);
        EXPECT_EQ(CallLetters(r.terminal.lineCalls), CallLetters(expected.calls));
        EXPECT_EQ(r.terminal.otherIoctls, (std::vector<unsigned long>{TIOCEXCL}));
    }
}

TEST(PosixSerialCalls, OpensTheDeviceExclusivelyAndReleasesItOnClose) {
    PosixRecordedLink r;
    ASSERT_TRUE(r.link.OpenPort("COM2"));
    EXPECT_EQ(r.terminal.opened, (std::vector<std::string>{"/dev/ttyS1"}));
    EXPECT_EQ(r.terminal.openFlags, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_EQ(r.terminal.applied.c_cflag & (CRTSCTS | HUPCL), 0u);
    EXPECT_EQ(r.terminal.applied.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(::cfgetospeed(&r.terminal.applied), B9600);
    EXPECT_TRUE(r.terminal.lineCalls.empty()); // no line is set at opening
    r.link.ClosePort();
    EXPECT_EQ(r.terminal.otherIoctls, (std::vector<unsigned long>{TIOCEXCL, TIOCNXCL}));
    EXPECT_EQ(r.terminal.closed, (std::vector<int>{RecordingTerminal::kFd}));
}

TEST(PosixSerialCalls, FailingLineCallsLeaveTheLinkGoing) {
    PosixRecordedLink r;
    ASSERT_TRUE(r.link.OpenPort("COM1"));
    r.terminal.linesFail = true;
    r.link.EnableWrite();
    EXPECT_EQ(r.link.ReadPC(), kNoAnswer); // a failed status query reads as DSR off
    EXPECT_EQ(r.terminal.lineCalls.size(), 28u * 27 + 27 + 77);
}

TEST(PosixSerialCalls, TheFirstFailingCallIsThePortsFaultUntilTaken) {
    struct Case {
        bool linesFail, dsrFails;
        int failure;
        std::string fault;
    } cases[] = {
        {false, false, 0, ""},
        {true, false, ENOTTY,
         "the port's control lines cannot be set: Inappropriate ioctl for device"},
        {true, false, EIO, "the port's control lines cannot be set: Input/output error"},
        {false, true, ENXIO, "the port's DSR line cannot be read: No such device or address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RecordingTerminal terminal;
        const auto port = PosixSerialLines::Open("/dev/ttyS0", terminal);
        ASSERT_NE(port, nullptr);
        terminal.linesFail = c.linesFail;
        terminal.dsrFails = c.dsrFails;
        terminal.failure = c.failure;
        port->SetRts(true);
        port->DsrOn();
        terminal.failure = EBUSY; // a later failure does not replace the first
        port->SetDtr(true);
        EXPECT_EQ(messages::Text(port->TakeFault()), c.fault);
        EXPECT_EQ(messages::Text(port->TakeFault()), ""); // taken
    }
}

TEST(PosixSerialCalls, SomethingThatIsNoTerminalIsNoPort) {
    PosixRecordedLink r;
    r.terminal.terminal = false;
    EXPECT_FALSE(r.link.OpenPort("COM1"));
    EXPECT_EQ(r.terminal.closed, (std::vector<int>{RecordingTerminal::kFd}));
}

TEST_F(Pty, OpensRawAt9600WithoutFlowControlOrHangUp) {
    auto port = PosixSerialLines::Open(path);
    ASSERT_NE(port, nullptr);
    termios t{};
    ASSERT_EQ(::tcgetattr(port->FileDescriptor(), &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_cflag & HUPCL, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(::fcntl(port->FileDescriptor(), F_GETFD) & FD_CLOEXEC, 0);
}

TEST_F(Pty, IsExclusiveWhileOpenAndFreeAfterClose) {
    auto port = PosixSerialLines::Open(path);
    ASSERT_NE(port, nullptr);
    int exclusive = 0;
    ASSERT_EQ(::ioctl(port->FileDescriptor(), TIOCGEXCL, &exclusive), 0);
    EXPECT_NE(exclusive, 0);
    // Only a process without CAP_SYS_ADMIN is kept out by the exclusive mode.
    if (::geteuid() != 0) {
        EXPECT_EQ(PosixSerialLines::Open(path), nullptr);
    }
    port.reset();
    auto again = PosixSerialLines::Open(path);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(::ioctl(again->FileDescriptor(), TIOCGEXCL, &exclusive), 0);
    EXPECT_NE(exclusive, 0);
}

TEST_F(Pty, TheLinkCarriesOnWhenEveryLineCallFails) {
    Link link;
    ASSERT_TRUE(link.OpenPort(path)); // a path names the device itself
    link.EnableWrite();
    link.WriteFlashByte(0x10, 0x5A);
    EXPECT_EQ(link.ReadPC(), kNoAnswer); // failed status queries read as DSR off
    link.ClosePort();
    EXPECT_FALSE(link.PortHandleValid());
}

TEST_F(Pty, AnUploadToAPortWithoutModemLinesFailsNamingWhy) {
    // Before, every line call failed unseen and the upload said "58 bytes written".
    const testsupport::TempFolder dir;
    machine::Machine m;
    m.CodeSize = 58;
    const std::string file = dir.Write("p.hex", machine::HexImageText(m));
    for (const bool verify : {false, true}) {
        Link link;
        ASSERT_TRUE(link.OpenPort(path));
        UploadFlags flags;
        const UploadReport report = RunUpload(PortSession(link), flags, file, verify);
        EXPECT_EQ(report.outcome, UploadReport::Outcome::LineFault);
        EXPECT_EQ(DescribeUpload(report), "the port's control lines cannot be set: Inappropriate "
                                          "ioctl for device; nothing written");
    }
}

TEST(PosixSerial, RefusesWhatIsNoTerminal) {
    EXPECT_EQ(PosixSerialLines::Open("/nonexistent/ttyX"), nullptr);
    const testsupport::TempFolder dir;
    EXPECT_EQ(PosixSerialLines::Open(dir.Write("not_a_tty", "x")), nullptr);
    Link link;
    EXPECT_FALSE(link.OpenPort("/nonexistent/ttyX"));
}
