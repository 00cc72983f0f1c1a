// FileIo.h on Windows. Names go to the wide (...W) functions as WideFileName reads
// them (FileNames.h: UTF-8, else the ANSI code page), so that any character of a file
// name reaches Windows.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "machine/FileIo.h"
#include "machine/FileNames.h"

namespace machine {

namespace {

// Closes the handle it holds when it goes.
class OwnedHandle {
  public:
    explicit OwnedHandle(HANDLE h) : h_(h) {}
    ~OwnedHandle() { Close(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return h_; }
    bool Close() {
        const bool ok = !Valid() || ::CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

  private:
    HANDLE h_;
};

// A name beside path that no file has yet, as mkstemp gives on Linux: path followed by
// "." and six characters from the process number, the time and a counter.
std::string TemporaryNameBeside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const unsigned long long seed =
        (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64() ^
        (counter++ * 0x9E3779B9ull);
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = path + ".";
    unsigned long long v = seed;
    for (int i = 0; i < 6; ++i) {
        name += kLetters[v % 62];
        v /= 62;
    }
    return name;
}

// The system's words for the last error of this thread, as Windows gives them
// ("Access is denied"), without the period and the line end.
std::string LastErrorReason() {
    const DWORD error = ::GetLastError();
    if (error == 0) return {};
    char* text = nullptr;
    const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = n && text ? std::string(text, n) : "error " + std::to_string(error);
    if (text) ::LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    return reason;
}

} // namespace

std::string SystemReason(int error) {
    return error == 0 ? std::string() : std::string(std::strerror(error));
}

int OwnDescriptor(const std::string&) {
    return -1;
}

std::string ReadWholeFile(const std::string& path, size_t limit) {
    OwnedHandle file(::CreateFileW(WideFileName(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    // A folder does not open this way, and is no file as on Linux; a device (CON, a COM
    // port) opens but is no file.
    if (!file.Valid()) {
        const std::string reason = LastErrorReason();
        const DWORD attributes = ::GetFileAttributesW(WideFileName(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            throw FileError(FileError::Reason::NotAFile, path,
                            FileError::MessageOf(FileError::Reason::NotAFile, path));
        throw FileError(FileError::Reason::Open, path,
                        FileError::MessageOf(FileError::Reason::Open, path), reason);
    }
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK)
        throw FileError(FileError::Reason::NotAFile, path,
                        FileError::MessageOf(FileError::Reason::NotAFile, path));
    const size_t most = limit == SIZE_MAX ? SIZE_MAX : limit + 1;
    std::string bytes;
    char chunk[65536];
    while (bytes.size() < most) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(sizeof chunk, most - bytes.size()));
        if (!::ReadFile(file.Get(), chunk, want, &got, nullptr))
            throw FileError(FileError::Reason::Read, path,
                            FileError::MessageOf(FileError::Reason::Read, path), LastErrorReason());
        if (got == 0) break;
        bytes.append(chunk, got);
    }
    return bytes;
}

std::string ContainingFolder(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    if (slash == 0) return path.substr(0, 1);
    // The root of a drive keeps its separator: C:\demo.s lies in C:\ (not in C:).
    if (slash == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, slash);
}

std::string ResolveLinks(const std::string& path) {
    return path;
}

namespace {

// Writes bytes into an open handle; false when any of them did not go.
bool WriteAll(HANDLE h, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD put = 0;
        if (::WriteFile(h, bytes.data() + done, want, &put, nullptr) == 0 || put == 0) return false;
        done += put;
    }
    return true;
}

} // namespace

void WriteWholeFile(const std::string& path, std::string_view bytes, bool sync) {
    // A device (NUL, CON) or a pipe is written into as it stands, never replaced.
    {
        OwnedHandle device(::CreateFileW(WideFileName(path).c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (device.Valid() && ::GetFileType(device.Get()) != FILE_TYPE_DISK) {
            const bool ok = WriteAll(device.Get(), bytes);
            const std::string reason = ok ? std::string() : LastErrorReason();
            if (!device.Close() || !ok)
                throw FileError(FileError::Reason::Create, path,
                                FileError::MessageOf(FileError::Reason::Create, path), reason);
            return;
        }
    }
    // A file marked read-only is left alone.
    const DWORD attributes = ::GetFileAttributesW(WideFileName(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        throw FileError(FileError::Reason::ReadOnly, path,
                        FileError::MessageOf(FileError::Reason::ReadOnly, path));
    std::string temporary;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 100 && h == INVALID_HANDLE_VALUE; ++tries) {
        temporary = TemporaryNameBeside(path);
        h = ::CreateFileW(WideFileName(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    const DWORD createError = h == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    const std::string createReason = h == INVALID_HANDLE_VALUE ? LastErrorReason() : "";
    OwnedHandle file(h);
    if (!file.Valid()) {
        if (createError == ERROR_ACCESS_DENIED)
            throw FileError(FileError::Reason::FolderNotWritable, path,
                            FileError::MessageOf(FileError::Reason::FolderNotWritable, path,
                                                 ContainingFolder(path)),
                            createReason);
        throw FileError(FileError::Reason::Create, path,
                        FileError::MessageOf(FileError::Reason::Create, path), createReason);
    }
    bool ok = WriteAll(file.Get(), bytes);
    if (ok && sync && !::FlushFileBuffers(file.Get())) ok = false;
    if (!file.Close()) ok = false;
    // The file in place is replaced in one step: a reader sees the old bytes or the new.
    if (!ok || !::MoveFileExW(WideFileName(temporary).c_str(), WideFileName(path).c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::string reason = LastErrorReason();
        ::DeleteFileW(WideFileName(temporary).c_str());
        throw FileError(FileError::Reason::Create, path,
                        FileError::MessageOf(FileError::Reason::Create, path), reason);
    }
}

// Here the pieces are gathered and the file is written whole at Commit. What that
// write would refuse is refused here already, before the pieces are made: a file
// marked read-only, a folder where the file would go, a folder that takes no new file.
// A device or a pipe is left to Commit, which writes into it as it stands.
FileReplacement::FileReplacement(const std::string& path) : given_(path) {
    const std::wstring wide = WideFileName(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        // As the rename over it at Commit would fail.
        ::SetLastError(ERROR_ACCESS_DENIED);
        throw FileError(FileError::Reason::Create, path,
                        FileError::MessageOf(FileError::Reason::Create, path), LastErrorReason());
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        throw FileError(FileError::Reason::ReadOnly, path,
                        FileError::MessageOf(FileError::Reason::ReadOnly, path));
    {
        OwnedHandle device(::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (device.Valid() && ::GetFileType(device.Get()) != FILE_TYPE_DISK) return;
    }
    // The temporary file that Commit makes beside path, made and given up at once.
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 100 && h == INVALID_HANDLE_VALUE; ++tries) {
        h = ::CreateFileW(WideFileName(TemporaryNameBeside(path)).c_str(), GENERIC_WRITE, 0,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                          nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h != INVALID_HANDLE_VALUE) {
        ::CloseHandle(h);
        return;
    }
    const DWORD error = ::GetLastError();
    const std::string reason = LastErrorReason();
    if (error == ERROR_ACCESS_DENIED)
        throw FileError(FileError::Reason::FolderNotWritable, path,
                        FileError::MessageOf(FileError::Reason::FolderNotWritable, path,
                                             ContainingFolder(path)),
                        reason);
    throw FileError(FileError::Reason::Create, path,
                    FileError::MessageOf(FileError::Reason::Create, path), reason);
}

FileReplacement::~FileReplacement() = default;

void FileReplacement::Write(std::string_view bytes) {
    pending_ += bytes;
}

void FileReplacement::Commit(bool sync) {
    WriteWholeFile(given_, pending_, sync);
}

bool FileExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(WideFileName(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace machine
