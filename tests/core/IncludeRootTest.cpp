// INCLUDE kept inside a folder, or refused altogether, for sources nobody vouches for.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "asm/Assembler.h"
#include "asm/SourceText.h"

namespace {

using assembler::Assembler;
using Outcome = assembler::CompileResult::Outcome;

// A grading folder: two students' folders side by side and the teacher's test file.
//   tests.toml, alice/main.s, alice/lib/defs.s, alice/lib/evil.s, bob/main.s,
//   alice/inner.s -> lib/defs.s, alice/link.s -> ../bob/main.s
class IncludeRoot : public ::testing::Test {
  protected:
    // Runs before each test, so a test may add files to dir without the next one seeing them. The
    // error_code forms of create_symlink report a failure instead of throwing: where links cannot
    // be made the folder still stands and only the test that needs them skips.
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(dir.Path() / "alice" / "lib");
        fs::create_directories(dir.Path() / "bob");
        dir.Write("tests.toml", "[[test]]\n");
        dir.Write("alice/lib/defs.s", " INX A\n");
        // The INCLUDE stands on the second line so that a failure inside a nested file shows as
        // evil.s:2, apart from one in main.s.
        dir.Write("alice/lib/evil.s", " INX A\n INCLUDE ../bob/main.s\n");
        dir.Write("bob/main.s", " DEX A\n");
        std::error_code ec;
        fs::create_symlink("lib/defs.s", dir.Path() / "alice" / "inner.s", ec);
        fs::create_symlink("../bob/main.s", dir.Path() / "alice" / "link.s", ec);
        links = !ec;
    }

    // The image as "81 91", or "Error: MESSAGE" with the file and line it failed at.
    std::string Assemble(const std::string& source, bool refused = false,
                         bool rooted = true) const {
        machine::Machine m;
        Assembler a;
        // Left out, IncludeRoot keeps its default, which puts no folder limit on INCLUDE.
        if (rooted) a.IncludeRoot = dir / "alice";
        a.IncludeRefused = refused;
        // The text to assemble comes from source; SetUp writes no alice/main.s. The path gives
        // INCLUDE the folder it resolves names against and gives messages their file name.
        const auto r = assembler::Compile(m, a, assembler::SplitSourceLines(source),
                                          dir / "alice/main.s", false);
        // failFile may be an included file. Only its last part is kept, as the temporary folder's
        // path differs from run to run. failLine counts from 0, so 1 is added.
        if (r.outcome == Outcome::AsmError) {
            const std::string file = std::filesystem::path(r.failFile).filename().string();
            return "Error: " + messages::Text(r.message) + " at " + file + ":" +
                   std::to_string(r.failLine + 1);
        }
        std::string bytes;
        // With CodeSize 0 the loop does not run and the result is "", which is how a skipped
        // INCLUDE shows in the tables.
        for (int32_t i = 0; i < m.CodeSize; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", m.CodeMemory[static_cast<size_t>(i)]);
            bytes += (i ? " " : "") + std::string(hex);
        }
        return bytes;
    }

    testsupport::TempFolder dir;
    bool links = false;
};

// A file outside gives the same error whether it is there (../tests.toml) or not (../nothere.s),
// so a source cannot use INCLUDE to find out what exists.
TEST_F(IncludeRoot, FilesOutsideTheFolderAreRefusedWhetherTheyExistOrNot) {
    struct Case {
        const char* source;
        const char* result;
    };
    // What counts is where a path ends up, not whether it holds "..": lib/../../alice/lib/defs.s
    // leaves alice, comes back and is read as 81.
    const Case cases[] = {
        {" INCLUDE lib/defs.s", "81"},
        {" INCLUDE lib/../lib/defs.s", "81"},
        {" INCLUDE nothere.s", ""}, // missing inside: skipped as ever
        {" INCLUDE", ""},
        {" INX A\n INCLUDE ../tests.toml", "Error: Include Outside Folder at main.s:2"},
        {" INCLUDE ../bob/main.s", "Error: Include Outside Folder at main.s:1"},
        {" INCLUDE ..\\bob\\main.s", "Error: Include Outside Folder at main.s:1"},
        {" INCLUDE /etc/passwd", "Error: Include Outside Folder at main.s:1"},
        {" INCLUDE ../nothere.s", "Error: Include Outside Folder at main.s:1"},
        {" INCLUDE lib/../../alice/lib/defs.s", "81"},
        // Nested INCLUDE names resolve against the main file's folder, and are checked too.
        {" INCLUDE lib/evil.s", "Error: Include Outside Folder at evil.s:2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Assemble(c.source), c.result) << c.source;
}

TEST_F(IncludeRoot, SymbolicLinksAreFollowedBeforeTheCheck) {
    if (!links) GTEST_SKIP() << "no symbolic links here";
    EXPECT_EQ(Assemble(" INCLUDE inner.s"), "81");
    // link.s itself lies in alice, but its target is bob/main.s, so a check of the name alone
    // would let it through.
    EXPECT_EQ(Assemble(" INCLUDE link.s"), "Error: Include Outside Folder at main.s:1");
}

// Assemble sets the root here too unless told otherwise, so lib/defs.s, which the root allows,
// shows that IncludeRefused wins. A missing file is then an error as well, not skipped.
TEST_F(IncludeRoot, RefusedIncludeAndTheDefault) {
    EXPECT_EQ(Assemble(" INCLUDE lib/defs.s", true), "Error: Include Not Allowed at main.s:1");
    EXPECT_EQ(Assemble(" INCLUDE nothere.s", true), "Error: Include Not Allowed at main.s:1");
    EXPECT_EQ(Assemble(" INCLUDE", true), "") << "an INCLUDE naming nothing reads nothing";
    EXPECT_EQ(Assemble(" INCLUDE ../bob/main.s", false, false), "91")
        << "without a root INCLUDE reads any file";
}

TEST_F(IncludeRoot, ByteLimitOfAPass) {
    // 200 semicolons, a line end and the 7 bytes of the INX line make 208 bytes, past the limit of
    // 100. The long line is a comment: the limit counts bytes read, not code made.
    dir.Write("alice/big.s", std::string(200, ';') + "\n INX A\n");
    machine::Machine m;
    Assembler a;
    a.IncludeByteLimit = 100;
    const auto r = assembler::Compile(m, a, assembler::SplitSourceLines(" INCLUDE big.s"),
                                      dir / "alice/main.s", false);
    EXPECT_EQ(messages::Text(r.message), "Include Too Large");
}

} // namespace
