// brimsel-cli upload against the emulated board and against ports that do not open.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <pty.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

#include "ProgramRun.h"
#include "machine/FileIo.h"

namespace fs = std::filesystem;

namespace {

using CliRun = testsupport::ProgramRun;

// Runs the command-line program on files in a scratch folder and checks its exit code, standard
// output and standard error. The fixture makes a fresh folder holding count.s before each test and
// removes it afterwards, so tests share no files. A test that needs a HEX image either assembles
// count.s first or writes the records by hand, then runs upload through Cli, which passes the
// scratch folder along so that relative names are found there.
class CliUpload : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        // The test's own name is part of the folder name, so different tests running at the same
        // time do not delete each other's files.
        dir = fs::temp_directory_path() /
              ("brimsel_cli_upload_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run left behind; copy_file would throw if count.s were
        // already there.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(FIXTURES_DIR "/count.s", dir / "count.s");
    }
    void TearDown() override { fs::remove_all(dir); }

    CliRun Cli(const std::string& args) {
        return testsupport::RunProgram(BRIMSEL_CLI, testsupport::SplitArgs(args), dir);
    }
};

} // namespace

TEST_F(CliUpload, UploadsTheCompiledProgramIntoTheEmulatedBoard) {
    // The image is written as count.HEX, so the second case, which asks for count.hex, also checks
    // that a name differing only in case is found.
    ASSERT_EQ(Cli("asm count.s").exitCode, 0);
    struct Case {
        const char* args;
        const char* out;
    } cases[] = {
        {"upload count.HEX --port sim", "26 bytes written\n"},
        {"upload count.hex --port sim --verify", "26 bytes written, verified\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        // Progress goes to standard error, which keeps standard output down to the one result line
        // compared above.
        EXPECT_NE(r.err.find("progress 100%"), std::string::npos) << r.err;
    }
}

TEST_F(CliUpload, FailuresSayWhatFailedAndExitWithTheirCode) {
    // The record's bytes 01 00 00 00 01 add up to 02, so its checksum should be FE; FF makes it
    // fail.
    machine::WriteWholeFile((dir / "bad.hex").string(), ":0100000001FF\r\n:00000001FF\r\n");
    machine::WriteWholeFile((dir / "empty.hex").string(), ":00000001FF\r\n");
    struct Case {
        std::string args;
        int exitCode;
        std::string err;
    } cases[] = {
        {"upload missing.hex --port sim", 1,
         "brimsel-cli upload: No such file: missing.hex; nothing written\n"},
        {"upload bad.hex --port sim", 1,
         "brimsel-cli upload: Bad checksum in line 1 of bad.hex; nothing written\n"},
        {"upload empty.hex --port sim", 1,
         "brimsel-cli upload: No data in empty.hex; nothing written\n"},
        {"upload count.s --port /nonexistent/ttyX", 2,
         "brimsel-cli upload: cannot open port /nonexistent/ttyX (/nonexistent/ttyX)\n"},
        {"upload count.s", 2, ""},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        // An empty err means the text is not compared, only the exit code and the empty standard
        // output.
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err) << c.args;
        }
    }
}

#ifdef _WIN32
TEST_F(CliUpload, WindowsNamesWithBackslashesAndDrivesReachTheFile) {
    fs::create_directories(dir / "sub");
    fs::copy_file(dir / "count.s", dir / "sub" / "count.s");
    ASSERT_EQ(Cli("asm sub\\count.s").exitCode, 0);
    // The last name in the list keeps just the drive, as in C:sub\count.HEX, which Windows
    // resolves against the current folder on that drive.
    const std::string absolute = (dir / "sub" / "count.HEX").make_preferred().string();
    for (const std::string& file : {std::string("sub\\count.HEX"), std::string("sub/count.hex"),
                                    absolute, absolute.substr(0, 2) + "sub\\count.HEX"}) {
        const CliRun r = Cli("upload " + file + " --port sim --verify");
        EXPECT_EQ(r.exitCode, 0) << file << ": " << r.err;
        EXPECT_EQ(r.out, "26 bytes written, verified\n") << file;
    }
    const CliRun missing = Cli("upload sub\\missing.hex --port sim");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "brimsel-cli upload: No such file: sub\\missing.hex; nothing written\n");
}
#else
TEST_F(CliUpload, RunsOnADevicePathThatHasNoModemLines) {
    // A pseudo-terminal opens like a serial device; its line calls fail, and the upload
    // goes through to its end all the same (verify then reads FF from the silent lines).
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    // The bytes 02 00 00 00 FF 00 add up to 101 hex, whose low byte 01 gives the checksum FF.
    machine::WriteWholeFile((dir / "two.hex").string(), ":02000000FF00FF\r\n:00000001FF\r\n");
    const CliRun plain = Cli(std::string("upload two.hex --port ") + name);
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, "2 bytes written\n");
    const CliRun verified = Cli(std::string("upload two.hex --verify --port ") + name);
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_EQ(verified.out, "2 bytes written\n");
    EXPECT_NE(verified.err.find("Verify failed at address 001: wrote 00, read FF"),
              std::string::npos)
        << verified.err;
    ::close(master);
}
#endif
