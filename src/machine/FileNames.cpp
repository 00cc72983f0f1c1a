/*
 * Works on file names as plain text; AbsolutePath alone asks the system, for the current folder.
 * FileNameStart finds where a name splits, FolderOf and FileNamePart cut there, and
 * ResolveIncludeName and ShownFileName join a folder so cut to another name. Folders keep their
 * closing separator, so joining is mere concatenation. The string_view results point into the
 * caller's text and last only as long as it does.
 */
#include "machine/FileNames.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <filesystem>
#endif

namespace machine {

// With givenSource "src/a.s" and absoluteSource "/w/src/a.s", the file "/w/src/lib/b.s" loses
// "/w/src/" and gains "src/", giving "src/lib/b.s". The comparison is byte by byte, so file and
// absoluteSource must be spelled alike, letter case included.
std::string ShownFileName(const std::string& file, const std::string& givenSource,
                          const std::string& absoluteSource) {
    if (file == absoluteSource) return givenSource;
    const std::string_view folder = FolderOf(absoluteSource);
    // An empty folder would match every file. The closing separator in folder keeps "/w/src2/b.s"
    // from passing as a file under "/w/src/".
    if (!folder.empty() && file.compare(0, folder.size(), folder) == 0)
        return std::string(FolderOf(givenSource)) + file.substr(folder.size());
    return file;
}

std::string PrintableName(std::string_view name) {
    std::string shown(name);
    // Without the cast, bytes of UTF-8 characters from 0x80 up would be negative where char is
    // signed, and would turn into "?".
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return shown;
}

namespace {

bool IsWindows(PathStyle style) {
    return style == PathStyle::Windows;
}

// "C:" at the start of a Windows path.
bool HasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool SameDrive(char a, char b) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return upper(a) == upper(b);
}

// The part of a Windows path that names its drive or share: "C:", "\\server\share",
// or empty when it has neither.
std::string_view RootName(std::string_view path) {
    if (HasDrive(path)) return path.substr(0, 2);
    if (path.size() >= 2 && IsPathSeparator(path[0], PathStyle::Windows) &&
        IsPathSeparator(path[1], PathStyle::Windows)) {
        // Up to the separator after the server's name and the share's name.
        const auto nextSeparator = [path](size_t from) {
            while (from < path.size() && !IsPathSeparator(path[from], PathStyle::Windows))
                ++from;
            return from;
        };
        // For "\\srv\share\a.s" serverEnd is 5 and the second search stops at 11, which gives
        // "\\srv\share" without a closing separator; ResolveIncludeName appends a name that brings
        // its own.
        const size_t serverEnd = nextSeparator(2);
        return path.substr(0, serverEnd < path.size() ? nextSeparator(serverEnd + 1) : serverEnd);
    }
    return {};
}

} // namespace

bool IsPathSeparator(char c, PathStyle style) {
    return c == '/' || (IsWindows(style) && c == '\\');
}

size_t FileNameStart(std::string_view path, PathStyle style) {
    const size_t last = path.find_last_of(IsWindows(style) ? "/\\:" : "/");
    return last == std::string_view::npos ? 0 : last + 1;
}

std::string_view FileNamePart(std::string_view path, PathStyle style) {
    return path.substr(FileNameStart(path, style));
}

std::string_view FolderOf(std::string_view path, PathStyle style) {
    return path.substr(0, FileNameStart(path, style));
}

bool IsAbsolutePath(std::string_view path, PathStyle style) {
    if (!IsWindows(style)) return !path.empty() && path[0] == '/';
    if (HasDrive(path)) return path.size() >= 3 && IsPathSeparator(path[2], style);
    return path.size() >= 2 && IsPathSeparator(path[0], style) && IsPathSeparator(path[1], style);
}

std::string ResolveIncludeName(std::string_view name, std::string_view sourceFileName,
                               PathStyle style) {
    if (!IsWindows(style)) {
        std::string path(name);
        // Done before the absolute test, so that "\lib\defs.s" counts as absolute once it reads
        // "/lib/defs.s".
        std::replace(path.begin(), path.end(), '\\', '/');
        if (IsAbsolutePath(path, style)) return path;
        return std::string(FolderOf(sourceFileName, style)) + path;
    }
    if (IsAbsolutePath(name, style)) return std::string(name);
    // A server share also begins with a separator, so the absolute test has to come first. When
    // the source has neither drive nor share, the name stays as written.
    if (!name.empty() && IsPathSeparator(name[0], style))
        return std::string(RootName(sourceFileName)) + std::string(name);
    if (HasDrive(name)) {
        const std::string_view rest = name.substr(2);
        // From "C:\w\a.s", "c:defs.s" becomes "C:\w\defs.s", while "D:defs.s" becomes "D:\defs.s".
        if (HasDrive(sourceFileName) && SameDrive(sourceFileName[0], name[0]))
            return std::string(FolderOf(sourceFileName, style)) + std::string(rest);
        return std::string(name.substr(0, 2)) + "\\" + std::string(rest);
    }
    return std::string(FolderOf(sourceFileName, style)) + std::string(name);
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty()) return path;
#ifdef _WIN32
    std::wstring full(MAX_PATH, L'\0');
    const std::wstring wide = WideFileName(path);
    // The second try uses the length the system reported in the first; if that no longer suffices,
    // path is returned unchanged.
    for (int tries = 0; tries < 2; ++tries) {
        const DWORD n =
            ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return path;
        // On success n leaves out the terminating null; when the buffer is too small, n is the
        // size needed with the null included. Only a smaller n therefore means that full holds the
        // result.
        if (n < full.size()) {
            full.resize(n);
            return Utf8FileName(full);
        }
        full.assign(n, L'\0');
    }
    return path;
#else
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // The steps are removed in the text alone: "a/../b" becomes "b" even where "a" is a symbolic
    // link.
    return ec ? path : absolute.lexically_normal().string();
#endif
}

#ifdef _WIN32
std::wstring WideFileName(const std::string& name) {
    if (name.empty()) return {};
    // UTF-8 goes first because its strict flag makes invalid bytes fail; without the flag they
    // would be replaced and the ANSI code page never tried.
    for (const UINT codePage : {UINT{CP_UTF8}, UINT{CP_ACP}}) {
        const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        const int size = static_cast<int>(name.size());
        // This call only measures. As the size is passed explicitly, no terminating null is
        // counted or written.
        const int length = ::MultiByteToWideChar(codePage, flags, name.data(), size, nullptr, 0);
        if (length <= 0) continue;
        std::wstring wide(static_cast<size_t>(length), L'\0');
        ::MultiByteToWideChar(codePage, flags, name.data(), size, wide.data(), length);
        return wide;
    }
    return {};
}

std::string Utf8FileName(const std::wstring& name) {
    if (name.empty()) return {};
    const int size = static_cast<int>(name.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, name.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, name.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}
#endif

} // namespace machine
