// The Windows file writer: a file replaced whole, a read-only file left alone, and the
// folder named in a message.

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "machine/FileIo.h"

namespace {

namespace fs = std::filesystem;
using machine::FileError;
using testsupport::TempFolder;

TEST(WindowsFileWriter, ReplacesAFileWholeAndLeavesNoTemporaryFile) {
    TempFolder dir;
    const std::string file = dir / "demo.s";
    machine::WriteWholeFile(file, "old text\r\n");
    // The length is given because a string built from the literal alone would end at the zero byte
    // after "new". The comparison also shows that CR LF is stored unchanged.
    machine::WriteWholeFile(file, std::string("new\0text\r\n", 10));
    EXPECT_EQ(machine::ReadWholeFile(file), std::string("new\0text\r\n", 10));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(WindowsFileWriter, ALargeFileWrittenInPiecesArrivesWhole) {
    TempFolder dir;
    const std::string file = dir / "demo.HEX";
    std::string expected;
    {
        // The inner block ends the writer's lifetime before the file is read back. The 1000 short
        // writes add up to 5890 bytes, and they must arrive in order without a gap.
        machine::FileReplacement out(file);
        for (int i = 0; i < 1000; ++i) {
            const std::string line = ":" + std::to_string(i) + "\r\n";
            out.Write(line);
            expected += line;
        }
        out.Commit();
    }
    EXPECT_EQ(machine::ReadWholeFile(file), expected);
}

TEST(WindowsFileWriter, AReadOnlyFileIsLeftAloneAndReported) {
    TempFolder dir;
    const std::string file = dir / "locked.s";
    machine::WriteWholeFile(file, "kept");
    // An ASSERT is used because the rest proves nothing if the attribute was not set.
    ASSERT_TRUE(::SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        machine::WriteWholeFile(file, "lost");
        // ADD_FAILURE records the failure without leaving the test, so the attribute is still
        // reset and the content still compared.
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const FileError& e) {
        EXPECT_EQ(e.reason, FileError::Reason::ReadOnly);
        EXPECT_EQ(std::string(e.what()), file + " is read-only");
    }
    ::SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(machine::ReadWholeFile(file), "kept");
}

// The last separator of either kind ends the folder, so labs/week1\demo.s gives labs/week1. A root
// keeps its separator: C:\demo.s gives C:\, since C: alone would mean the current folder of that
// drive.
TEST(WindowsFileWriter, ContainingFolderTable) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"demo.s", "."},
        {"C:\\demo.s", "C:\\"},
        {"C:/demo.s", "C:/"},
        {"C:\\labs\\demo.s", "C:\\labs"},
        {"\\demo.s", "\\"},
        {"labs/week1\\demo.s", "labs/week1"},
    };
    for (const auto& c : cases) EXPECT_EQ(machine::ContainingFolder(c.path), c.folder) << c.path;
}

} // namespace
