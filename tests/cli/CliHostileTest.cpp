// brimsel-cli against what a careless or hostile user hands it: devices and FIFOs for
// files, output that cannot be written, control characters in file names.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Cli.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "machine/FileIo.h"

namespace fs = std::filesystem;
using testsupport::ProgramRun;
using testsupport::TempFolder;

namespace {

const char kShort[] = " ORG\r\n INX A\r\n";

using testsupport::Cli;

mode_t TypeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & S_IFMT;
}

// Before: asm and disasm read /dev/zero until the memory ran out (2.1 GB, then an
// abort), run read /dev/urandom for ever, and a FIFO without a writer held the open.
TEST(CliHostile, OnlyRegularFilesAreRead) {
    TempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.s").c_str(), 0600), 0);
    const std::vector<std::vector<std::string>> cases = {
        {"asm", "/dev/zero"}, {"disasm", "/dev/zero"}, {"run", "/dev/urandom"},
        {"asm", "fifo.s"},    {"run", "fifo.s"},       {"disasm", "fifo.s"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const ProgramRun r = Cli(dir, args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(args[1]), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("it is not a file"), std::string::npos) << r.err;
    }
}

// Before: a listing written to a FIFO or a device node left a regular file in its
// place (as root even /dev/null), and /dev/null itself failed for want of a folder.
TEST(CliHostile, ListingIntoADeviceOrAFifoWritesInPlace) {
    TempFolder dir;
    dir.Write("short.s", kShort);
    const ProgramRun toNull = Cli(dir, {"asm", "short.s", "--listing", "/dev/null"});
    EXPECT_EQ(toNull.exitCode, 0) << toNull.err;
    EXPECT_EQ(TypeOf("/dev/null"), static_cast<mode_t>(S_IFCHR));

    const std::string fifo = dir / "listing.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char buffer[4096];
        for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<size_t>(got));
        if (fd >= 0) ::close(fd);
    });
    const ProgramRun toFifo = Cli(dir, {"asm", "short.s", "--listing", "listing.fifo"});
    reader.join();
    EXPECT_EQ(toFifo.exitCode, 0) << toFifo.err;
    EXPECT_EQ(received, " 000 10          ORG\r\n 001 81          INX A\r\n");
    EXPECT_EQ(TypeOf(fifo), static_cast<mode_t>(S_IFIFO));

    // A device node of one's own (root may make one): the null device under another name.
    const std::string node = dir / "mynull";
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here";
    const ProgramRun toNode = Cli(dir, {"asm", "short.s", "--listing", "mynull"});
    EXPECT_EQ(toNode.exitCode, 0) << toNode.err;
    EXPECT_EQ(TypeOf(node), static_cast<mode_t>(S_IFCHR));
}

// Before: every command exited 0 with its whole output lost on a full disk.
TEST(CliHostile, LostStandardOutputIsAFailure) {
    TempFolder dir;
    dir.Write("short.s", kShort);
    ASSERT_EQ(Cli(dir, {"asm", "short.s"}).exitCode, 0);
    const std::vector<std::vector<std::string>> cases = {
        {"disasm", "short.HEX"}, {"run", "short.s"}, {"run", "short.s", "--trace"},
        {"asm", "short.s"},      {"--help"},         {"asm", "--help"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const ProgramRun r = Cli(dir, args, "/dev/full");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "brimsel-cli: standard output could not be written: No space left on "
                         "device\n");
    }
    // A long trace stops writing once its output fails instead of running on.
    const ProgramRun trace =
        Cli(dir, {"run", "short.s", "--trace", "--steps", "100000000"}, "/dev/full");
    EXPECT_EQ(trace.exitCode, 1);
}

// Before: the name went raw into disasm's first comment, so a CR in it ended the
// comment and the rest of the name assembled as code.
TEST(CliHostile, ControlCharactersOfANameStayOutOfGeneratedSource) {
    TempFolder dir;
    dir.Write("short.s", kShort);
    ASSERT_EQ(Cli(dir, {"asm", "short.s"}).exitCode, 0);
    const std::string name = "x\rINX A\n.HEX";
    fs::rename(dir / "short.HEX", dir / name);
    const ProgramRun r = Cli(dir, {"disasm", name});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find("\r\n")), "; x?INX A?.HEX: 2 bytes");
    dir.Write("back.s", r.out);
    const ProgramRun again = Cli(dir, {"asm", "back.s"});
    EXPECT_EQ(again.out, "2 bytes, 3 listing lines, back.HEX\n");
}

// Before: asm without --listing still built the whole listing in memory (223 MB for a
// 100 MB file of comments).
TEST(CliHostile, AsmWithoutAListingHoldsNoListing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own memory hides the program's";
#endif
    TempFolder dir;
    std::string text;
    const std::string line = "; a comment line\n";
    text.reserve(32u << 20);
    while (text.size() < (32u << 20))
        text += line;
    text += " INX A\n";
    dir.Write("comments.s", text);
    const ProgramRun r = Cli(dir, {"asm", "comments.s"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The text itself is 32 MB; its listing would be 32 MB more, and more again for the
    // prefix of every line.
    EXPECT_LT(r.maxResidentKb, 32 * 1024 + 16 * 1024);
}

} // namespace
