// File names under the rules of either platform: separators, the file-name part, the
// extension, absolute names and where an INCLUDE finds its file.

#include <gtest/gtest.h>

#include "machine/FileNames.h"
#include "machine/IntelHex.h"

using namespace machine;

namespace {

// Passing the style by hand lets both sets of rules run on whichever platform builds the tests.
// The last two tests call the overloads without a style and so get the platform's own rules.
constexpr PathStyle kPosix = PathStyle::Posix;
constexpr PathStyle kWindows = PathStyle::Windows;

// The folder keeps its closing separator or drive colon, so folder and name joined give back the
// path: "C:" and "demo.s" make "C:demo.s". A path with no separator has an empty folder.
TEST(FileNames, TheFileNamePartFollowsTheLastSeparator) {
    struct Case {
        PathStyle style;
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {kPosix, "/work/demo.s", "/work/", "demo.s"},
        {kPosix, "demo.s", "", "demo.s"},
        {kPosix, "/demo.s", "/", "demo.s"},
        {kPosix, "a\\b.s", "", "a\\b.s"},     // "\" is an ordinary character here
        {kPosix, "c:demo.s", "", "c:demo.s"}, // and so is ":"
        {kWindows, "C:\\work\\demo.s", "C:\\work\\", "demo.s"},
        {kWindows, "C:/work/demo.s", "C:/work/", "demo.s"},
        {kWindows, "sub\\dir/demo.s", "sub\\dir/", "demo.s"},
        {kWindows, "C:demo.s", "C:", "demo.s"},
        {kWindows, "\\\\server\\share\\demo.s", "\\\\server\\share\\", "demo.s"},
        {kWindows, "demo.s", "", "demo.s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOf(c.path, c.style), c.folder) << c.path;
        EXPECT_EQ(FileNamePart(c.path, c.style), c.name) << c.path;
    }
}

// Under Windows rules a name is absolute with a drive followed by a separator, or with two leading
// separators, in either slash. A drive alone or a single leading separator still depends on
// something current.
TEST(FileNames, AbsoluteNames) {
    struct Case {
        PathStyle style;
        const char* path;
        bool absolute;
    } cases[] = {
        {kPosix, "/work/demo.s", true},        {kPosix, "work/demo.s", false},
        {kPosix, "\\work\\demo.s", false},     {kPosix, "C:/work", false},
        {kWindows, "C:\\work", true},          {kWindows, "c:/work", true},
        {kWindows, "\\\\server\\share", true}, {kWindows, "//server/share", true},
        {kWindows, "\\\\.\\COM12", true},      {kWindows, "\\work", false}, // current drive's root
        {kWindows, "C:work", false}, // current folder of drive C
        {kWindows, "work\\demo.s", false},     {kWindows, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAbsolutePath(c.path, c.style), c.absolute) << c.path;
}

// Posix rules turn "\" into "/", while Windows rules keep the slashes as written. ".." is joined
// on, not worked out. On Windows a name with a leading separator keeps the source's drive or
// share. "c:defs.s" names the source's own drive, whatever the case of the letter, and so lands in
// the source's folder, but "D:defs.s" names another drive and lands in its root.
TEST(FileNames, IncludeNamesResolveFromTheMainFilesFolder) {
    struct Case {
        PathStyle style;
        const char* name;
        const char* source;
        const char* file;
    } cases[] = {
        {kPosix, "defs.s", "/work/main.s", "/work/defs.s"},
        {kPosix, "lib\\defs.s", "/work/main.s", "/work/lib/defs.s"}, // "\" from Windows sources
        {kPosix, "..\\lib\\defs.s", "/work/main.s", "/work/../lib/defs.s"},
        {kPosix, "/lib/defs.s", "/work/main.s", "/lib/defs.s"},
        {kPosix, "\\lib\\defs.s", "/work/main.s", "/lib/defs.s"},
        {kPosix, "C:defs.s", "/work/main.s", "/work/C:defs.s"},
        {kWindows, "defs.s", "C:\\work\\main.s", "C:\\work\\defs.s"},
        {kWindows, "lib/defs.s", "C:\\work\\main.s", "C:\\work\\lib/defs.s"},
        {kWindows, "..\\lib\\defs.s", "C:\\work\\main.s", "C:\\work\\..\\lib\\defs.s"},
        {kWindows, "D:\\lib\\defs.s", "C:\\work\\main.s", "D:\\lib\\defs.s"},
        {kWindows, "\\\\server\\share\\defs.s", "C:\\work\\main.s", "\\\\server\\share\\defs.s"},
        {kWindows, "\\lib\\defs.s", "C:\\work\\main.s", "C:\\lib\\defs.s"},
        {kWindows, "/lib/defs.s", "C:\\work\\main.s", "C:/lib/defs.s"},
        {kWindows, "\\lib\\defs.s", "\\\\server\\share\\work\\main.s",
         "\\\\server\\share\\lib\\defs.s"},
        {kWindows, "c:defs.s", "C:\\work\\main.s", "C:\\work\\defs.s"},
        {kWindows, "D:defs.s", "C:\\work\\main.s", "D:\\defs.s"},
        {kWindows, "defs.s", "main.s", "defs.s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveIncludeName(c.name, c.source, c.style), c.file)
            << c.name << " in " << c.source;
}

TEST(FileNames, TheImageFileOfASourceOnThisPlatform) {
#ifdef _WIN32
    EXPECT_EQ(HexFileName("C:\\Users\\me\\demo.s"), "C:\\Users\\me\\demo.HEX");
    // The dot belongs to the folder, so the name has no extension and .HEX is appended.
    EXPECT_EQ(HexFileName("C:\\prog.old\\demo"), "C:\\prog.old\\demo.HEX");
    EXPECT_EQ(HexFileName("D:demo"), "D:demo.HEX");
    EXPECT_EQ(ChangeFileExt("C:/work/demo.s", ".l"), "C:/work/demo.l");
#else
    // With "\" as an ordinary character the file name is "a.b\demo", so its extension is
    // everything from the dot on, and ".b\demo" gives way to ".HEX".
    EXPECT_EQ(HexFileName("/work/a.b\\demo"), "/work/a.HEX"); // "\" is part of the name
#endif
}

// The result depends on the folder the tests run in, so its properties are checked and not a fixed
// text.
TEST(FileNames, AbsolutePathStartsAtTheCurrentFolder) {
    const std::string absolute = AbsolutePath("sub/../demo.s");
    EXPECT_TRUE(IsAbsolutePath(absolute)) << absolute;
    EXPECT_EQ(FileNamePart(absolute), "demo.s");
    EXPECT_EQ(absolute.find(".."), std::string::npos) << absolute;
    // An empty name stays empty and does not become the current folder.
    EXPECT_EQ(AbsolutePath(""), "");
}

} // namespace
