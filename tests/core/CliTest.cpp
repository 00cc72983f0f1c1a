/*
 * Runs the asm command through the shell and checks its exit code, its two output streams and the
 * files it leaves. Each test works on its own copy of the fixtures, because the HEX file is
 * written beside the source. Exit code 1 stands for an error in the source text, 2 for bad
 * arguments or a missing source.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "machine/FileIo.h"

namespace fs = std::filesystem;

namespace {

struct CliRun {
    int exitCode;
    std::string out, err;
};

// Runs brimsel-cli in folder `dir` with the given arguments (already quoted).
CliRun Cli(const fs::path& dir, const std::string& args) {
    const fs::path out = dir / ".stdout", err = dir / ".stderr";
    const std::string command = "cd '" + dir.string() + "' && '" BRIMSEL_CLI "' " + args + " >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512
    // and has to be unpacked. -1 marks a shell that did not exit normally.
    const int status = std::system(command.c_str());
    // Both files are read here, before they are removed below.
    CliRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, machine::ReadWholeFile(out.string()),
          machine::ReadWholeFile(err.string())};
    fs::remove(out);
    fs::remove(err);
    return r;
}

class CliAsm : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        // The test's name keeps the folders of different tests apart. Leftovers of an aborted run
        // must go first, since the recursive copy fails on files that already exist.
        dir = fs::temp_directory_path() /
              ("brimsel_cli_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(FIXTURES_DIR, dir / "fx", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Read(const fs::path& p) { return machine::ReadWholeFile(p.string()); }
};

TEST_F(CliAsm, WorkedExampleWritesHexAndListing) {
    const CliRun r = Cli(dir, "asm fx/worked/demo.s --listing demo.l");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "13 bytes, 11 listing lines, demo.HEX\n");
    // The record holds 0D = 13 bytes from address 0000; its last byte, FF, brings the sum of the
    // record to 0 modulo 256.
    EXPECT_EQ(Read(dir / "fx/worked/demo.HEX"), ":0D000000100100114501020304070881F3FF\r\n:00000001FF\r\n");
    const std::string listing = Read(dir / "demo.l");
    // Each expected listing line is 22 characters long with its CR LF. The last address, 00C, is
    // 12, the thirteenth byte.
    EXPECT_EQ(listing.substr(0, 22), " 000 10          ORG\r\n");
    EXPECT_EQ(listing.substr(listing.size() - 22), " 00C F3          MLT\r\n");
}

TEST_F(CliAsm, ErrorInIncludedFileNamesThatFile) {
    const CliRun r = Cli(dir, "asm fx/incerr/main.s");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "fx/incerr/defs.s:4: Error: Unknown Symbol\n");
    EXPECT_FALSE(fs::exists(dir / "fx/incerr/main.HEX"));
}

TEST_F(CliAsm, TopLevelErrorNamesTheSource) {
    machine::WriteWholeFile((dir / "bad.s").string(), " ORG\r\n INC A\r\n");
    const CliRun r = Cli(dir, "asm bad.s");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "bad.s:2: Error: Unknown Command\n");
}

TEST_F(CliAsm, NoBytesWritesNothing) {
    // An EQU alone produces no bytes: the run succeeds, but even the listing asked for is not
    // written.
    machine::WriteWholeFile((dir / "names.s").string(), "X EQU 1\n");
    const CliRun r = Cli(dir, "asm names.s --listing names.l");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(fs::exists(dir / "names.HEX"));
    EXPECT_FALSE(fs::exists(dir / "names.l"));
}

TEST_F(CliAsm, BadArgumentsAndMissingSource) {
    for (const char* args : {"asm", "asm nothere.s", "asm a.s b.s", "asm --bogus x.s", "frob"}) {
        const CliRun r = Cli(dir, args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
    const CliRun help = Cli(dir, "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("brimsel-cli asm SOURCE"), std::string::npos);
}

} // namespace
