// brimsel-cli upload against the emulated board and against ports that do not open.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "Cli.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "machine/FileIo.h"
#include "machine/IntelHex.h"

namespace fs = std::filesystem;

namespace {

using CliRun = testsupport::ProgramRun;

class CliUpload : public ::testing::Test {
  protected:
    testsupport::TempFolder folder;
    const fs::path dir = folder.Path();
    void SetUp() override { fs::copy_file(FIXTURES_DIR "/count.s", dir / "count.s"); }

    CliRun Cli(const std::string& args) {
        return testsupport::RunProgram(BRIMSEL_CLI, testsupport::SplitArgs(args), dir);
    }
};

} // namespace

TEST_F(CliUpload, UploadsTheCompiledProgramIntoTheEmulatedBoard) {
    ASSERT_EQ(Cli("asm count.s").exitCode, 0);
    struct Case {
        const char* args;
        const char* out;
    } cases[] = {
        {"upload count.HEX --port sim", "26 bytes written, verified\n"},
        {"upload count.hex --port sim --verify", "26 bytes written, verified\n"},
        {"upload count.hex --port sim --no-verify", "26 bytes written\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "") << c.args; // no progress lines where no terminal shows them
    }
}

TEST_F(CliUpload, FailuresSayWhatFailedAndExitWithTheirCode) {
    machine::WriteWholeFile((dir / "Bad%1.HEX").string(), ":0100000001FF\r\n:00000001FF\r\n");
    machine::WriteWholeFile((dir / "empty.hex").string(), ":00000001FF\r\n");
    machine::WriteWholeFile((dir / "cut.hex").string(), ":0100000001FE\r\n"); // cut short
    machine::WriteWholeFile((dir / "ext.hex").string(),
                            ":020000040001F9\r\n:0100000001FE\r\n:00000001FF\r\n");
    struct Case {
        std::string args;
        int exitCode;
        std::string err;
    } cases[] = {
        {"upload missing.hex --port sim", 1,
         "brimsel-cli: No such file: missing.hex; nothing written\n"},
    // The file read is named, not the name typed, and "%1" stays as it is.
#ifdef _WIN32
        // Names that differ only in case name the same file there: it is opened as typed.
        {"upload bad%1.hex --port sim", 1,
         "brimsel-cli: Bad checksum in line 1 of bad%1.hex; nothing written\n"},
#else
        {"upload bad%1.hex --port sim", 1,
         "brimsel-cli: Bad checksum in line 1 of Bad%1.HEX; nothing written\n"},
#endif
        {"upload ext.hex --port sim", 1,
         "brimsel-cli: Extended address record (type 04) in line 1 of ext.hex: addresses from "
         "10000 on lie beyond the 4096-byte flash; nothing written\n"},
        {"upload empty.hex --port sim", 1, "brimsel-cli: No data in empty.hex; nothing written\n"},
        {"upload cut.hex --port sim", 1,
         "brimsel-cli: no end record: the file may be cut short; nothing written\n"},
#ifdef _WIN32
        {"upload count.s --port /nonexistent/ttyX", 2, "brimsel-cli: cannot open port "},
#else
        // The system's reason: before, only the port's name.
        {"upload count.s --port /nonexistent/ttyX", 2,
         "brimsel-cli: cannot open port /nonexistent/ttyX: No such file or directory\n"},
#endif
        {"upload count.s", 2, ""},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        if (!c.err.empty()) {
            EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
        }
    }
}

// Before, srec_cat's first record (an extended linear address of 0) and objcopy's start
// address record refused the file as a record of an unsupported type.
TEST_F(CliUpload, TheAddressRecordsOfOtherToolsArePassedOver) {
    machine::WriteWholeFile((dir / "srec.hex").string(),
                            ":020000040000FA\n:0100000001FE\n:0400000500000010E7\n:00000001FF\n");
    const CliRun r = Cli("upload srec.hex --port sim");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1 bytes written, verified\n");
}

#ifdef _WIN32
TEST_F(CliUpload, WindowsNamesWithBackslashesAndDrivesReachTheFile) {
    fs::create_directories(dir / "sub");
    fs::copy_file(dir / "count.s", dir / "sub" / "count.s");
    ASSERT_EQ(Cli("asm sub\\count.s").exitCode, 0);
    const std::string absolute = (dir / "sub" / "count.HEX").make_preferred().string();
    for (const std::string& file : {std::string("sub\\count.HEX"), std::string("sub/count.hex"),
                                    absolute, absolute.substr(0, 2) + "sub\\count.HEX"}) {
        const CliRun r = Cli("upload " + file + " --port sim --verify");
        EXPECT_EQ(r.exitCode, 0) << file << ": " << r.err;
        EXPECT_EQ(r.out, "26 bytes written, verified\n") << file;
    }
    const CliRun missing = Cli("upload sub\\missing.hex --port sim");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "brimsel-cli: No such file: sub\\missing.hex; nothing written\n");
}
#else
TEST_F(CliUpload, APortWhoseLinesCannotBeDrivenFailsNamingWhy) {
    // A pseudo-terminal opens like a serial device, but has no modem lines. Before, the
    // upload printed "2 bytes written" and succeeded with --no-verify, and with verify
    // reported the missing board as a flash fault.
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    machine::WriteWholeFile((dir / "two.hex").string(), ":02000000FF00FF\r\n:00000001FF\r\n");
    for (const std::string verify : {"--verify", "--no-verify"}) {
        const CliRun r = Cli("upload two.hex " + verify + " --port " + name);
        EXPECT_EQ(r.exitCode, 1) << verify;
        EXPECT_EQ(r.out, "") << verify;
        EXPECT_EQ(r.err, "brimsel-cli: the port's control lines cannot be set: "
                         "Inappropriate ioctl for device; nothing written\n")
            << verify;
    }
    ::close(master);
}

using testsupport::CliOnTerminal;

TEST_F(CliUpload, OnATerminalProgressIsOneLineUpdatedInPlace) {
    machine::Machine m;
    for (int i = 0; i < machine::kMemorySize; ++i)
        m.CodeMemory[size_t(i)] = uint8_t(i);
    m.CodeSize = 400;
    machine::WriteWholeFile((dir / "p.hex").string(), machine::HexImageText(m));
    m.CodeSize = machine::kMemorySize;
    machine::WriteWholeFile((dir / "full.hex").string(), machine::HexImageText(m));

    const CliRun done = CliOnTerminal(dir, {"upload", "p.hex", "--port", "sim"});
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.out, "400 bytes written, verified\n");
    // Updates start with a carriage return; the one line ends with the whole image.
    EXPECT_EQ(done.err.find('\n'), done.err.size() - 1) << done.err;
    EXPECT_EQ(done.err.front(), '\r') << done.err;
    EXPECT_NE(done.err.find(" of 400 bytes written, "), std::string::npos) << done.err;
    EXPECT_NE(done.err.find(" left"), std::string::npos) << done.err;
    // The terminal shows the line end as CR LF.
    const std::string line = done.err.substr(0, done.err.size() - 2);
    const std::string last = line.substr(line.rfind('\r') + 1);
    EXPECT_EQ(last.substr(0, 36), "400 of 400 bytes written, 100 %, 0:0") << done.err;

    // Ctrl+C: the line stops where the upload stopped, short of 100 %. SIGTERM and
    // SIGHUP end it the same way; before, they killed it with the board stopped and
    // half written.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const CliRun cancelled = CliOnTerminal(dir, {"upload", "full.hex", "--port", "sim"},
                                               " of 4096 bytes written", signal);
        EXPECT_EQ(cancelled.exitCode, 1);
        EXPECT_EQ(cancelled.out, "");
        EXPECT_EQ(cancelled.err.find("100 %"), std::string::npos) << cancelled.err;
        EXPECT_NE(cancelled.err.find("\r\nbrimsel-cli: Cancelled after "), std::string::npos)
            << cancelled.err;
    }
}
#endif
