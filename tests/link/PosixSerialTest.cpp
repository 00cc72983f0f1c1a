// The serial-device port on a pseudo-terminal: it opens like a serial device but has
// no modem lines, so every line call fails and the link must carry on regardless.
// No serial device of the machine running the tests is ever opened.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "link/Link.h"
#include "link/PosixSerial.h"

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

} // namespace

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

TEST(PosixSerial, RefusesWhatIsNoTerminal) {
    EXPECT_EQ(PosixSerialLines::Open("/nonexistent/ttyX"), nullptr);
    const auto file = std::filesystem::temp_directory_path() / "brimsel_not_a_tty";
    std::ofstream(file) << "x";
    EXPECT_EQ(PosixSerialLines::Open(file.string()), nullptr);
    std::filesystem::remove(file);
    Link link;
    EXPECT_FALSE(link.OpenPort("/nonexistent/ttyX"));
}
