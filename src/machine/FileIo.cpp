#include "machine/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace machine {

namespace {

[[noreturn]] void ThrowCannotOpen(const std::string& path, int error) {
    throw FileError(FileError::Reason::Open, path,
                    FileError::MessageOf(FileError::Reason::Open, path), SystemReason(error));
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, int error) {
    if (error == EACCES || error == EPERM || error == EROFS) {
        const std::string folder = ContainingFolder(path);
        throw FileError(FileError::Reason::FolderNotWritable, path,
                        FileError::MessageOf(FileError::Reason::FolderNotWritable, path, folder),
                        SystemReason(error));
    }
    throw FileError(FileError::Reason::Create, path,
                    FileError::MessageOf(FileError::Reason::Create, path), SystemReason(error));
}

// The descriptor that a path names as it is written, without following it: /dev/stdout,
// /dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N with this process's PID; -1 for any other.
int DescriptorNamed(const std::string& path) {
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      std::string("/proc/thread-self/fd/"), own}) {
        if (path.compare(0, folder.size(), folder) != 0) continue;
        const std::string number = path.substr(folder.size());
        if (number.empty() || number.size() > 9 ||
            number.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return std::atoi(number.c_str());
    }
    return -1;
}

} // namespace

std::string SystemReason(int error) {
    return error == 0 ? std::string() : std::string(std::strerror(error));
}

int OwnDescriptor(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        if (const int fd = DescriptorNamed(at); fd >= 0) return fd;
        // The folder as the system resolves it: /dev/fd itself is a link to
        // /proc/self/fd, and so may be a folder of the user's.
        const size_t slash = at.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : ContainingFolder(at);
        if (char* real = ::realpath(folder.c_str(), nullptr)) {
            const std::string resolved =
                std::string(real) + "/" + at.substr(slash == std::string::npos ? 0 : slash + 1);
            std::free(real);
            if (const int fd = DescriptorNamed(resolved); fd >= 0) return fd;
        }
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return -1;
        std::string target(static_cast<size_t>(PATH_MAX), '\0');
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n <= 0) return -1;
        target.resize(static_cast<size_t>(n));
        at = target.front() == '/' ? target : ContainingFolder(at) + "/" + target;
    }
    return -1;
}

std::string ReadWholeFile(const std::string& path, size_t limit) {
    // Opened without waiting, so that a FIFO with no writer does not hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) ThrowCannotOpen(path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        ThrowCannotOpen(path, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(FileError::Reason::NotAFile, path,
                        FileError::MessageOf(FileError::Reason::NotAFile, path));
    }
    const size_t most = limit == SIZE_MAX ? SIZE_MAX : limit + 1;
    // Read straight into a string of the file's size; a file that grows meanwhile is
    // read on to its end all the same.
    std::string bytes(std::min(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 1, most),
                      '\0');
    size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have >= most) break;
            bytes.resize(std::min(bytes.size() * 2 + 65536, most));
        }
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw FileError(FileError::Reason::Read, path,
                            FileError::MessageOf(FileError::Reason::Read, path),
                            SystemReason(error));
        }
        have += static_cast<size_t>(got);
    }
    bytes.resize(have);
    ::close(fd);
    return bytes;
}

std::string ContainingFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string ResolveLinks(const std::string& path) {
    std::string at = path;
    // A chain of links longer than the system allows is left to the write to report.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::string target(static_cast<size_t>(PATH_MAX), '\0');
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n <= 0) return at;
        target.resize(static_cast<size_t>(n));
        at = target.front() == '/' ? target : ContainingFolder(at) + "/" + target;
    }
    return at;
}

FileReplacement::FileReplacement(const std::string& givenPath) : given_(givenPath) {
    // One of this process's own descriptors is written through itself: renaming over
    // the file behind /dev/stdout would take the place of what standard output holds.
    if (const int own = OwnDescriptor(givenPath); own >= 0) {
        fd_ = ::fcntl(own, F_DUPFD_CLOEXEC, 3);
        if (fd_ < 0) ThrowCannotCreate(givenPath, errno);
        inPlace_ = true;
        own_ = true;
        return;
    }
    // The bytes replace the file a link points at, never the link itself.
    path_ = ResolveLinks(givenPath);
    struct stat old {};
    const bool exists = ::stat(path_.c_str(), &old) == 0;
    // Renaming over a file needs only the folder's permission; a file marked read-only
    // is refused here, also for a user whom the system would let write it anyway.
    if (exists && S_ISREG(old.st_mode) &&
        ((old.st_mode & 0222) == 0 || ::access(path_.c_str(), W_OK) != 0))
        throw FileError(FileError::Reason::ReadOnly, givenPath,
                        FileError::MessageOf(FileError::Reason::ReadOnly, givenPath));
    if (exists && S_ISDIR(old.st_mode)) ThrowCannotCreate(givenPath, EISDIR);
    // A device or a FIFO is written into as it stands: replacing it would leave a
    // regular file in its place (as root, even in /dev), and /dev/null would refuse
    // for want of a writable folder.
    if (exists && !S_ISREG(old.st_mode)) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) ThrowCannotCreate(givenPath, errno);
        inPlace_ = true;
        return;
    }

    temp_ = path_ + ".XXXXXX";
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0) ThrowCannotCreate(givenPath, errno);
    // Keep the permissions of the file being replaced; a new file gets the usual 0666 & ~umask.
    if (exists) {
        ::fchmod(fd_, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
}

FileReplacement::~FileReplacement() {
    if (fd_ < 0) return;
    ::close(fd_);
    if (!inPlace_) ::unlink(temp_.c_str());
}

void FileReplacement::Write(std::string_view bytes) {
    // What the process has buffered for its own standard output goes first.
    if (own_) std::fflush(nullptr);
    size_t done = 0;
    while (ok_ && done < bytes.size()) {
        const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno != EINTR) {
                ok_ = false;
                error_ = errno;
            }
            continue;
        }
        done += static_cast<size_t>(put);
    }
}

void FileReplacement::Commit(bool sync) {
    if (inPlace_) {
        const bool closed = ::close(fd_) == 0;
        if (!closed && ok_) error_ = errno;
        fd_ = -1;
        if (!ok_ || !closed) ThrowCannotCreate(given_, error_);
        return;
    }
    bool ok = ok_;
    if (ok && sync && ::fsync(fd_) != 0) {
        ok = false;
        error_ = errno;
    }
    if (::close(fd_) != 0 && ok) {
        ok = false;
        error_ = errno;
    }
    fd_ = -1;
    if (!ok || std::rename(temp_.c_str(), path_.c_str()) != 0) {
        const int error = ok ? errno : error_;
        ::unlink(temp_.c_str());
        ThrowCannotCreate(given_, error);
    }
}

void WriteWholeFile(const std::string& path, std::string_view bytes, bool sync) {
    FileReplacement file(path);
    file.Write(bytes);
    file.Commit(sync);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace machine
