// Whole-file writes: what they refuse and what they keep.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "TempFolder.h"
#include "machine/FileIo.h"

namespace fs = std::filesystem;
using machine::FileError;
using testsupport::TempFolder;

namespace {

// Everything written into a FIFO until its writer closes it.
std::string ReadFifo(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::string text;
    char buffer[4096];
    for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    if (fd >= 0) ::close(fd);
    return text;
}

FileError::Reason WriteFailure(const std::string& path) {
    try {
        machine::WriteWholeFile(path, "new");
    } catch (const FileError& e) {
        return e.reason;
    }
    ADD_FAILURE() << "the write to " << path << " succeeded";
    return FileError::Reason::Open;
}

} // namespace

// Before: a read-only file was replaced by renaming a new file over it.
TEST(WriteWholeFile, ReadOnlyFileIsLeftAlone) {
    TempFolder dir;
    const std::string file = dir / "ro.s";
    machine::WriteWholeFile(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(WriteFailure(file), FileError::Reason::ReadOnly);
    EXPECT_EQ(machine::ReadWholeFile(file), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

// Before: the link was replaced by a plain file and its target kept the old text.
TEST(WriteWholeFile, LinkIsFollowedAndKept) {
    TempFolder dir;
    fs::create_directory(dir.Path() / "real");
    const std::string target = dir / "real/t.s";
    machine::WriteWholeFile(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    fs::create_symlink("real/t.s", dir.Path() / "a.s");
    fs::create_symlink("a.s", dir.Path() / "b.s"); // a chain of two
    machine::WriteWholeFile(dir / "b.s", "new");
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "a.s"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "b.s"));
    EXPECT_EQ(machine::ReadWholeFile(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(WriteWholeFile, DanglingLinkCreatesItsTarget) {
    TempFolder dir;
    fs::create_symlink("made.s", dir.Path() / "l.s");
    machine::WriteWholeFile(dir / "l.s", "x");
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "l.s"));
    EXPECT_EQ(machine::ReadWholeFile(dir / "made.s"), "x");
}

TEST(WriteWholeFile, UnwritableFolderIsNamed) {
    // Root may write into any folder of its own; the system's /sys refuses even root.
    std::string folder;
    TempFolder dir;
    if (::geteuid() == 0) {
        folder = "/sys";
    } else {
        folder = dir / "locked";
        fs::create_directory(folder);
        ::chmod(folder.c_str(), 0555);
    }
    if (!fs::is_directory(folder)) GTEST_SKIP() << folder << " is not here";
    const std::string file = folder + "/x.HEX";
    try {
        machine::WriteWholeFile(file, "x");
        GTEST_SKIP() << folder << " can be written here";
    } catch (const FileError& e) {
        EXPECT_EQ(e.reason, FileError::Reason::FolderNotWritable);
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file " + file + ": the folder " + folder + " cannot be written");
    }
    if (::geteuid() != 0) ::chmod(folder.c_str(), 0755);
}

TEST(ContainingFolder, Table) {
    EXPECT_EQ(machine::ContainingFolder("a.s"), ".");
    EXPECT_EQ(machine::ContainingFolder("/a.s"), "/");
    EXPECT_EQ(machine::ContainingFolder("/x/y/a.s"), "/x/y");
    EXPECT_EQ(machine::ContainingFolder("x/a.s"), "x");
}

namespace {

FileError::Reason ReadFailure(const std::string& path) {
    try {
        machine::ReadWholeFile(path);
    } catch (const FileError& e) {
        return e.reason;
    }
    ADD_FAILURE() << "the read of " << path << " succeeded";
    return FileError::Reason::Open;
}

// The file type of path, links followed.
mode_t TypeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & S_IFMT;
}

} // namespace

// Before: /dev/zero was read until the memory ran out, /dev/urandom for ever, and a
// FIFO without a writer held the open.
TEST(ReadWholeFile, OnlyARegularFileIsRead) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "node's files, under WebAssembly, have no FIFOs or devices";
#endif
    TempFolder dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path :
         {std::string("/dev/zero"), std::string("/dev/urandom"), fifo, dir.Path().string()})
        EXPECT_EQ(ReadFailure(path), FileError::Reason::NotAFile) << path;
    EXPECT_EQ(ReadFailure(dir / "missing"), FileError::Reason::Open);
}

TEST(ReadWholeFile, ALimitReadsOneByteMoreAtMost) {
    TempFolder dir;
    const std::string file = dir / "ten";
    machine::WriteWholeFile(file, "0123456789");
    EXPECT_EQ(machine::ReadWholeFile(file, 4), "01234");
    EXPECT_EQ(machine::ReadWholeFile(file, 10), "0123456789");
    EXPECT_EQ(machine::ReadWholeFile(file, 0), "0");
}

// Before: a FIFO or a device in place of the file was replaced by a regular file (as
// root even /dev/null), and /dev/null could not be written for want of a folder.
TEST(WriteWholeFile, ADeviceOrAFifoIsWrittenInPlace) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "node's files, under WebAssembly, have no FIFOs or devices";
#endif
    TempFolder dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadFifo(fifo); });
    machine::WriteWholeFile(fifo, "listing\r\n");
    reader.join();
    EXPECT_EQ(received, "listing\r\n");
    EXPECT_EQ(TypeOf(fifo), static_cast<mode_t>(S_IFIFO));

    machine::WriteWholeFile("/dev/null", "gone");
    EXPECT_EQ(TypeOf("/dev/null"), static_cast<mode_t>(S_IFCHR));
    fs::create_symlink("/dev/null", dir.Path() / "discard");
    machine::WriteWholeFile(dir / "discard", "gone");
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "discard"));

    // A device that refuses the bytes is a failed write, not a success.
    try {
        machine::WriteWholeFile("/dev/full", "lost");
        ADD_FAILURE() << "the write to /dev/full succeeded";
    } catch (const FileError& e) {
        EXPECT_EQ(e.reason, FileError::Reason::Create);
    }
    EXPECT_EQ(TypeOf("/dev/full"), static_cast<mode_t>(S_IFCHR));
}

TEST(OwnDescriptor, NamesOfTheProcesssOwnDescriptors) {
    TempFolder dir;
    fs::create_symlink("/dev/stdout", dir.Path() / "out");
    fs::create_symlink("/proc/self/fd", dir.Path() / "fds");
    const struct {
        std::string path;
        int fd;
    } cases[] = {
        {"/dev/stdin", 0},      {"/dev/stdout", 1},
        {"/dev/stderr", 2},     {"/dev/fd/1", 1},
        {"/proc/self/fd/2", 2}, {"/proc/" + std::to_string(::getpid()) + "/fd/1", 1},
        {dir / "out", 1},   // a link to one
        {dir / "fds/1", 1}, // in a folder that is a link to one
        {"/dev/fd/x", -1},      {"/dev/null", -1},
        {dir / "file", -1},     {"/proc/1/fd/1", -1}, // another process's
    };
    for (const auto& c : cases) {
#ifdef __EMSCRIPTEN__
        // Under node the link leads into node's own /proc/PID, whose number is not the
        // one the module's getpid gives.
        if (c.path == dir / "fds/1") continue;
#endif
        EXPECT_EQ(machine::OwnDescriptor(c.path), c.fd) << c.path;
    }
}

// Before: a write to /dev/fd/N replaced the file behind descriptor N by a rename, so
// that what it held (and what the process wrote into it after) was gone.
TEST(WriteWholeFile, AnOwnDescriptorIsWrittenThroughItself) {
    TempFolder dir;
    const std::string file = dir / "log";
    dir.Write("log", "earlier\n");
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    machine::WriteWholeFile("/dev/fd/" + std::to_string(fd), "report\n");
    ASSERT_EQ(::write(fd, "after\n", 6), 6);
    ::close(fd);
    EXPECT_EQ(machine::ReadWholeFile(file), "earlier\nreport\nafter\n");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
    // A descriptor that is not open is named with the system's reason.
    try {
        machine::WriteWholeFile("/dev/fd/987", "lost");
        ADD_FAILURE() << "the write succeeded";
    } catch (const FileError& e) {
        EXPECT_EQ(e.WithSystemReason(), "Cannot create file /dev/fd/987: Bad file descriptor");
    }
}
