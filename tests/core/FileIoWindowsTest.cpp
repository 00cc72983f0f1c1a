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

// A file written in pieces was checked only at Commit: a report that could not be
// written was found after the work that made it (a whole class graded).
TEST(WindowsFileWriter, APieceWriterRefusesAtOnceWhatItsCommitWould) {
    TempFolder dir;
    fs::create_directory(dir.Path() / "folder.csv");
    machine::WriteWholeFile(dir / "locked.csv", "kept");
    ASSERT_TRUE(::SetFileAttributesA((dir / "locked.csv").c_str(), FILE_ATTRIBUTE_READONLY));
    const struct {
        std::string path;
        FileError::Reason reason;
    } cases[] = {
        {dir / "missing/r.csv", FileError::Reason::Create},
        {dir / "folder.csv", FileError::Reason::Create},
        {dir / "locked.csv", FileError::Reason::ReadOnly},
    };
    for (const auto& c : cases) {
        try {
            machine::FileReplacement out(c.path);
            ADD_FAILURE() << c.path << " was taken";
        } catch (const FileError& e) {
            EXPECT_EQ(e.reason, c.reason) << c.path << ": " << e.what();
        }
    }
    ::SetFileAttributesA((dir / "locked.csv").c_str(), FILE_ATTRIBUTE_NORMAL);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 2) << "no temporary file left behind";
    // A new file in a folder that takes one, and the null device, are taken.
    EXPECT_NO_THROW(machine::FileReplacement(dir / "new.csv"));
    EXPECT_NO_THROW(machine::FileReplacement("NUL"));
    EXPECT_FALSE(fs::exists(dir.Path() / "new.csv"));
}

TEST(WindowsFileWriter, ContainingFolderTable) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"demo.s", "."},      {"C:\\demo.s", "C:\\"},
        {"C:/demo.s", "C:/"}, {"C:\\labs\\demo.s", "C:\\labs"},
        {"\\demo.s", "\\"},   {"labs/week1\\demo.s", "labs/week1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(machine::ContainingFolder(c.path), c.folder) << c.path;
}

} // namespace

namespace {

// The folder's one file, by its name as Windows keeps it.
std::wstring OnlyFileName(const TempFolder& dir) {
    std::wstring name;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        name = entry.path().filename().wstring();
    return name;
}

void CreateWithWideName(const std::wstring& file, const std::string& bytes) {
    HANDLE h = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    ::CloseHandle(h);
}

} // namespace

// A UTF-8 name with characters outside the ANSI code page went to the ...A functions,
// which read its bytes as ANSI characters: the file was not found, and a file written
// got a garbled name.
TEST(WindowsFileWriter, ANameOutsideTheAnsiCodePageIsTheFilesName) {
    TempFolder dir;
    const std::wstring wide = L"\u00dcbung-\u65e5\u672c-\u0416.s"; // Übung-日本-Ж.s
    const std::string utf8 = dir.Path().string() + "\\" +
                             "\xC3\x9C"
                             "bung-\xE6\x97\xA5\xE6\x9C\xAC-\xD0\x96.s";
    CreateWithWideName((dir.Path() / wide).wstring(), "old");
    EXPECT_TRUE(machine::FileExists(utf8));
    EXPECT_EQ(machine::ReadWholeFile(utf8), "old");
    machine::WriteWholeFile(utf8, "new");
    EXPECT_EQ(machine::ReadWholeFile(utf8), "new");
    EXPECT_EQ(OnlyFileName(dir), wide);
}

// A name that is no UTF-8 is read in the ANSI code page, as an older Windows hands a
// command line to the program.
TEST(WindowsFileWriter, AnAnsiNameStillOpens) {
    const std::wstring wide = L"\u00dcbung.s"; // Übung.s
    char ansi[32] = {};
    BOOL lost = FALSE;
    const int length =
        ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi, sizeof ansi, nullptr, &lost);
    if (::GetACP() == CP_UTF8 || length <= 0 || lost)
        GTEST_SKIP() << "the ANSI code page " << ::GetACP() << " is UTF-8 or has no \\u00dc";
    TempFolder dir;
    const std::string name = dir.Path().string() + "\\" + ansi;
    CreateWithWideName((dir.Path() / wide).wstring(), "text");
    EXPECT_EQ(machine::ReadWholeFile(name), "text");
    machine::WriteWholeFile(name, "new");
    EXPECT_EQ(machine::ReadWholeFile(name), "new");
    EXPECT_EQ(OnlyFileName(dir), wide);
}
