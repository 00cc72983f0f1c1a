/*
 * Runs brimsel-cli's asm command in a temporary folder and compares its exit code, both output
 * streams and the files it leaves with exact expected text. Each test starts from a fresh copy of
 * the fixture sources, adds small sources of its own where it needs them, and names files relative
 * to that folder. The expectations separate three outcomes: 0 for success, warnings included, 1
 * for a failed assembly or an output file that cannot be created, and 2 for bad arguments or a
 * source that is not there. One block of path tests is built on Windows and another elsewhere,
 * because the separators differ.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Cli.h"
#include "ProgramRun.h"
#include "SystemReason.h"
#include "TempFolder.h"
#include "machine/FileIo.h"

namespace fs = std::filesystem;

namespace {

using CliRun = testsupport::ProgramRun;

using testsupport::Cli;

class CliAsm : public ::testing::Test {
  protected:
    testsupport::TempFolder folder;
    // Initialised from folder, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    const fs::path dir = folder.Path();
    // The HEX file goes beside its source, so the tests assemble a copy; run on the fixtures
    // themselves, they would write into FIXTURES_DIR.
    void SetUp() override { fs::copy(FIXTURES_DIR, dir / "fx", fs::copy_options::recursive); }
    std::string Read(const fs::path& p) { return machine::ReadWholeFile(p.string()); }
};

TEST_F(CliAsm, WorkedExampleWritesHexAndListing) {
    const CliRun r = Cli(dir, "asm fx/worked/demo.s --listing demo.l");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "13 bytes, 11 listing lines, demo.HEX\n");
    // 0D is the count of 13 data bytes. Count, address, type and data add up to 513, which is 1 in
    // 8 bits, so the checksum is FF.
    EXPECT_EQ(Read(dir / "fx/worked/demo.HEX"),
              ":0D000000100100114501020304070881F3FF\r\n:00000001FF\r\n");
    const std::string listing = Read(dir / "demo.l");
    // Each of the two lines is 22 characters long with its CR LF. The last address, 00C, is 12:
    // the thirteenth byte, counted from 0.
    EXPECT_EQ(listing.substr(0, 22), " 000 10          ORG\r\n");
    EXPECT_EQ(listing.substr(listing.size() - 22), " 00C F3          MLT\r\n");
}

TEST_F(CliAsm, ErrorInIncludedFileNamesThatFile) {
    const CliRun r = Cli(dir, "asm fx/incerr/main.s");
    EXPECT_EQ(r.exitCode, 1);
    // The line number counts within the included file, and its name carries the folder of the main
    // source.
    EXPECT_EQ(r.err, "brimsel-cli: fx/incerr/defs.s:4: Error: Unknown Symbol\n");
    EXPECT_FALSE(fs::exists(dir / "fx/incerr/main.HEX"));
}

TEST_F(CliAsm, TopLevelErrorNamesTheSource) {
    machine::WriteWholeFile((dir / "bad.s").string(), " ORG\r\n INC A\r\n");
    const CliRun r = Cli(dir, "asm bad.s");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "brimsel-cli: bad.s:2: Error: Unknown Command\n");
}

// EQU defines a name without placing a byte. The run still succeeds, but neither the HEX file nor
// the requested listing is created.
TEST_F(CliAsm, NoBytesWritesNothing) {
    machine::WriteWholeFile((dir / "names.s").string(), "X EQU 1\n");
    const CliRun r = Cli(dir, "asm names.s --listing names.l");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(fs::exists(dir / "names.HEX"));
    EXPECT_FALSE(fs::exists(dir / "names.l"));
}

TEST_F(CliAsm, WarningsGoToStandardErrorAndStillSucceed) {
    fs::create_directories(dir / "src");
    machine::WriteWholeFile((dir / "src/defs.s").string(), "LOOP: INX A\r\n");
    // ORG places one byte at 0, so LOOP from defs.s is 1 and BNX LOOP is taken as BNX with
    // register 1, stored as C1. DB 300 keeps 300 - 256 = 44, or 2C. The five listing lines are the
    // four here and the one included, while the warnings count lines of w.s alone.
    machine::WriteWholeFile((dir / "src/w.s").string(),
                            " ORG\r\n INCLUDE defs.s\r\n BNX LOOP\r\n DB 300\r\n");
    const CliRun r = Cli(dir, "asm src/w.s");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "4 bytes, 5 listing lines, w.HEX\n");
    EXPECT_EQ(r.err,
              "brimsel-cli: src/w.s:3: Warning: register operand LOOP is a label (value 1)\n"
              "brimsel-cli: src/w.s:4: Warning: DB value 300 is cut to 8 bits (stored as 44)\n");
    EXPECT_EQ(Read(dir / "src/w.HEX"), ":040000001081C12C7E\r\n:00000001FF\r\n");
}

// More warnings than standard error takes in one write, from the main source and an
// INCLUDE file in turn: every one arrives whole, in source order, after the last
// piece too.
TEST_F(CliAsm, ManyWarningsArriveWholeAndInOrder) {
    machine::WriteWholeFile((dir / "cut.s").string(), " DB 511\r\n");
    std::string source = " ORG\r\n";
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        source += i % 100 == 99 ? " INCLUDE cut.s\r\n" : " DB " + std::to_string(256 + i) + "\r\n";
        expected +=
            i % 100 == 99
                ? "brimsel-cli: cut.s:1: Warning: DB value 511 is cut to 8 bits (stored as 255)\n"
                : "brimsel-cli: many.s:" + std::to_string(i + 2) + ": Warning: DB value " +
                      std::to_string(256 + i) + " is cut to 8 bits (stored as " +
                      std::to_string(i % 256) + ")\n";
    }
    machine::WriteWholeFile((dir / "many.s").string(), source);
    const CliRun r = Cli(dir, "asm many.s");
    EXPECT_EQ(r.exitCode, 0);
    // Keeps the test meaningful: with shorter messages the text could fit into few writes, and the
    // comparison below would no longer cover the joins between pieces.
    ASSERT_GT(r.err.size(), size_t{64 * 1024 * 2});
    EXPECT_EQ(r.err, expected);
}

// A statement typed from column 1 places nothing: the assembly goes on as before and
// says so.
TEST_F(CliAsm, LineThatPlacesNothingIsAWarning) {
    machine::WriteWholeFile((dir / "c.s").string(), " ORG\r\nINX R1\r\nGO: R2\r\n MLT\r\n");
    const CliRun r = Cli(dir, "asm c.s");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Only ORG and MLT place a byte, yet all four lines are listed.
    EXPECT_EQ(r.out, "2 bytes, 4 listing lines, c.HEX\n");
    EXPECT_EQ(
        r.err,
        "brimsel-cli: c.s:2: Warning: INX is in column 1, where a name goes: the line places no "
        "byte (indent the statement)\n"
        "brimsel-cli: c.s:3: Warning: text R2 after the label GO is ignored\n");
}

TEST_F(CliAsm, BadArgumentsAndMissingSource) {
    // In turn: no source, a source that does not exist, two sources, an unknown option and an
    // unknown command. Only the exit code and the presence of a message are checked, so the
    // wording stays free here.
    for (const char* args : {"asm", "asm nothere.s", "asm a.s b.s", "asm --bogus x.s", "frob"}) {
        const CliRun r = Cli(dir, args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
    const CliRun help = Cli(dir, "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("brimsel-cli asm SOURCE"), std::string::npos);
}

#ifdef _WIN32
// "\" and "/" both separate folders, and a name may begin with a drive.
TEST_F(CliAsm, WindowsNamesWithBackslashesAndDrives) {
    const std::string absolute = (dir / "fx" / "worked" / "demo.s").make_preferred().string();
    // The drive is cut from the first two characters below, which holds only for a path such as
    // C:\folder, not for a network path.
    ASSERT_EQ(absolute.substr(1, 2), ":\\") << absolute;
    const std::string drive = absolute.substr(0, 2);
    for (const std::string& source :
         {std::string("fx\\worked\\demo.s"), std::string("fx/worked\\demo.s"), absolute,
          drive + "fx\\worked\\demo.s" /* from the current folder of that drive */}) {
        // Removes the previous round's HEX file, so that the one read below must come from this
        // spelling of the name.
        fs::remove(dir / "fx/worked/demo.HEX");
        const CliRun r = Cli(dir, "asm " + source);
        EXPECT_EQ(r.exitCode, 0) << source << ": " << r.err;
        EXPECT_EQ(r.out, "13 bytes, 11 listing lines, demo.HEX\n") << source;
        EXPECT_EQ(Read(dir / "fx/worked/demo.HEX"),
                  ":0D000000100100114501020304070881F3FF\r\n:00000001FF\r\n")
            << source;
    }
    const CliRun error = Cli(dir, "asm fx\\incerr\\main.s");
    EXPECT_EQ(error.exitCode, 1);
    // The folder part keeps the backslashes as they were typed.
    EXPECT_EQ(error.err, "brimsel-cli: fx\\incerr\\defs.s:4: Error: Unknown Symbol\n");
}

TEST_F(CliAsm, WindowsIncludeNamesWithDrivesAndRoots) {
    const std::string defs = (dir / "fx" / "worked" / "defs.s").make_preferred().string();
    struct Case {
        const char* what;
        std::string include;
    } cases[] = {
        {"absolute with its drive", defs},
        {"from the root of the main file's drive", defs.substr(2)},
        {"forward slashes", (dir / "fx/worked/defs.s").generic_string()},
        {"the main file's drive, relative", defs.substr(0, 2) + "fx\\worked\\defs.s"},
        {"relative with backslashes", "fx\\worked\\defs.s"},
    };
    for (const Case& c : cases) {
        machine::WriteWholeFile((dir / "inc.s").string(), " ORG\r\n INCLUDE " + c.include + "\r\n");
        const CliRun r = Cli(dir, "asm inc.s");
        EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
        // ORG and INCLUDE account for two of the four lines and ORG for one of the two bytes; the
        // rest can only come from defs.s, so the totals show that it was found.
        EXPECT_EQ(r.out, "2 bytes, 4 listing lines, inc.HEX\n") << c.what << ": " << c.include;
    }
}
#else
// "\" and ":" are ordinary characters of a file name on Linux.
TEST_F(CliAsm, BackslashAndColonArePartOfALinuxName) {
    // Here the whole text is a single file name, and no such file exists in the folder.
    EXPECT_EQ(Cli(dir, "asm fx\\worked\\demo.s").exitCode, 2);
    machine::WriteWholeFile((dir / "c:odd\\name.s").string(), " ORG\r\n INX A\r\n");
    const CliRun r = Cli(dir, "asm c:odd\\name.s");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The summary gives the name without its folder, so the full c:odd\name shows that neither
    // character was taken for a separator.
    EXPECT_EQ(r.out, "2 bytes, 2 listing lines, c:odd\\name.HEX\n");
    EXPECT_TRUE(fs::exists(dir / "c:odd\\name.HEX"));
}
#endif

// The listing goes to its file while pass 2 runs: a failed assembly leaves neither
// the listing nor a piece of it behind, and a good one replaces an old listing.
TEST_F(CliAsm, ListingOnlyAfterAGoodAssemblyAndNothingLeftBehind) {
    // NOWHERE is never defined, so the assembly fails after the old listing is already in place.
    machine::WriteWholeFile((dir / "bad.s").string(), " ORG\r\n LDX A,NOWHERE\r\n");
    machine::WriteWholeFile((dir / "bad.l").string(), "old");
    EXPECT_EQ(Cli(dir, "asm bad.s --listing bad.l").exitCode, 1);
    EXPECT_EQ(Read(dir / "bad.l"), "old");
    machine::WriteWholeFile((dir / "good.s").string(), " ORG\r\n INX A\r\n");
    machine::WriteWholeFile((dir / "good.l").string(), "old");
    EXPECT_EQ(Cli(dir, "asm good.s --listing good.l").exitCode, 0);
    EXPECT_EQ(Read(dir / "good.l"), " 000 10          ORG\r\n 001 81          INX A\r\n");
    // Names every file that may remain, so a leftover temporary file fails the test whatever it is
    // called, and so does a bad.HEX from the failed assembly.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "fx" || name == "bad.s" || name == "bad.l" || name == "good.s" ||
                    name == "good.l" || name == "good.HEX")
            << name;
    }
}

TEST_F(CliAsm, ListingThatCannotBeCreatedIsReportedAfterTheImage) {
    machine::WriteWholeFile((dir / "good.s").string(), " ORG\r\n INX A\r\n");
    const CliRun r = Cli(dir, "asm good.s --listing nofolder/good.l");
    EXPECT_EQ(r.exitCode, 1);
    // The reason is the operating system's own text, which differs between platforms, so a helper
    // supplies it.
    EXPECT_EQ(r.err, "brimsel-cli: Cannot create file nofolder/good.l: " +
                         testsupport::SystemReason(testsupport::Failure::NoSuchFolder) + "\n");
    // A listing that fails does not take the image with it, even though the exit code is 1.
    EXPECT_TRUE(fs::exists(dir / "good.HEX"));
}

TEST_F(CliAsm, AnImageFileThatCannotBeWrittenIsNamedWithoutASourceLine) {
    // Before, an image file that could not be written after a good assembly was
    // reported at the source's last line, as if that line had failed ("good.s:3: ...").
    machine::WriteWholeFile((dir / "good.s").string(), " ORG\r\n INX A\r\n; end\r\n");
    fs::create_directory(dir / "good.HEX"); // a folder in the image file's place
    const CliRun image = Cli(dir, "asm good.s");
    EXPECT_EQ(image.exitCode, 1);
    // The summary line would claim an image that was not written, so standard output has to stay
    // empty.
    EXPECT_EQ(image.out, "");
    EXPECT_EQ(image.err, "brimsel-cli: Cannot create file good.HEX: " +
                             testsupport::SystemReason(testsupport::Failure::IsAFolder) + "\n");
}

} // namespace
