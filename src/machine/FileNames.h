#pragma once
// How this platform writes file names: which characters separate folders, where the
// file-name part and the extension begin, what makes a path absolute, and how an
// INCLUDE name is found from the folder of the main source file.
//
// On Linux "/" alone separates folders; "\" and ":" are ordinary characters of a name
// (an INCLUDE name is the exception: there "\" separates too, so sources written for
// Windows still assemble). On Windows "\" and "/" both separate folders, and a path may
// begin with a drive ("C:") or a server share ("\\server\share"): the file-name part is
// the text after the last "\", "/" or ":".
//
// Every function takes the rules to use, the platform's own by default, so that the
// tests of either platform can check both.

#include <string>
#include <string_view>

namespace machine {

enum class PathStyle { Posix, Windows };

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

bool IsPathSeparator(char c, PathStyle style = kNativePathStyle);

// A file as the user would name it: the source itself by the name it was given, a file
// under the source's folder relative to the folder the source was given in, any other
// by its absolute path.
std::string ShownFileName(const std::string& file, const std::string& givenSource,
                          const std::string& absoluteSource);

// A file name as generated text may quote it: every control character (codes below 32,
// and 127), which could end a line or a comment there, becomes "?".
std::string PrintableName(std::string_view name);

// Where the file-name part begins: just after the last separator (on Windows also after
// a drive's ":"), or 0 when there is none.
size_t FileNameStart(std::string_view path, PathStyle style = kNativePathStyle);

// The text after the last separator.
std::string_view FileNamePart(std::string_view path, PathStyle style = kNativePathStyle);

// The text up to the file-name part: the folder with its closing separator, a drive
// ("C:"), or empty when the name stands alone.
std::string_view FolderOf(std::string_view path, PathStyle style = kNativePathStyle);

// On Linux a path beginning with "/". On Windows one beginning with a drive and a
// separator ("C:\", "C:/") or with two separators (a server share, "\\.\COM1").
// "\name" (the root of the current drive) and "C:name" (the current folder of drive C)
// are not absolute: they still depend on where the program stands.
bool IsAbsolutePath(std::string_view path, PathStyle style = kNativePathStyle);

// The file an INCLUDE statement names, for a main source file sourceFileName. An
// absolute name is used as written; every other name is taken as the system would
// take it if the folder of the main file were the current folder, never the folder
// the program was started in:
// - a plain or relative name ("defs.s", "lib\defs.s") from the main file's folder;
// - on Windows, "\lib\defs.s" from the root of the main file's drive or share, and
//   "D:defs.s" from the main file's folder when that is on drive D, else from the root
//   of drive D.
// On Linux every "\" of the name becomes "/".
std::string ResolveIncludeName(std::string_view name, std::string_view sourceFileName,
                               PathStyle style = kNativePathStyle);

// The absolute form of path, from the program's current folder, with "." and ".."
// steps removed; path itself when the system cannot tell. On Windows the separators
// come out as "\".
std::string AbsolutePath(const std::string& path);

#ifdef _WIN32
// The program's file names are UTF-8 on Windows (the workbench's, and brimsel-cli's
// command line under its UTF-8 code page); one that is no UTF-8 is read in the ANSI code
// page, as an older Windows gives a command line. WideFileName gives a name as the wide
// (...W) calls take it, so that any character reaches Windows; Utf8FileName gives a
// wide name back.
std::wstring WideFileName(const std::string& name);
std::string Utf8FileName(const std::wstring& name);
#endif

} // namespace machine
