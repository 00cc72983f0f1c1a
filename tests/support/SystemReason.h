#pragma once
// The system's words for a failure as brimsel's file messages give them after the
// message: the C library's (strerror) on POSIX, Windows's own (without the period) on
// Windows, whose words differ between Windows, Wine and their versions.

#include <cerrno>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testsupport {

enum class Failure {
    NoSuchFile,   // the file is not there
    NoSuchFolder, // a folder of the path is not there (Windows tells it apart)
    IsAFolder,    // a folder stands where a file is written
    Locked,       // another holds the file (Windows: open without sharing)
};

inline std::string SystemReason(Failure failure) {
#ifdef _WIN32
    const DWORD code = failure == Failure::NoSuchFile     ? ERROR_FILE_NOT_FOUND
                       : failure == Failure::NoSuchFolder ? ERROR_PATH_NOT_FOUND
                       : failure == Failure::IsAFolder    ? ERROR_ACCESS_DENIED
                                                          : ERROR_SHARING_VIOLATION;
    char* text = nullptr;
    const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = n && text ? std::string(text, n) : std::string();
    if (text) ::LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    return reason;
#else
    const int error = failure == Failure::IsAFolder ? EISDIR
                      : failure == Failure::Locked  ? EACCES
                                                    : ENOENT;
    return std::strerror(error);
#endif
}

} // namespace testsupport
