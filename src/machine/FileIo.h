#pragma once
// Whole-file reading and writing as bytes. A write replaces the file whole or not at
// all: the bytes go to a temporary file in the same folder, which is then renamed.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace machine {

// A file that cannot be read or written; what() is the message shown to the user,
// reason and path let a window word it for its own command.
class FileError : public std::runtime_error {
  public:
    enum class Reason {
        Open,              // "Cannot open file <path>"
        Read,              // "Cannot read file <path>"
        Create,            // "Cannot create file <path>"
        ReadOnly,          // "<path> is read-only"
        FolderNotWritable, // "Cannot create file <path>: the folder <folder> cannot be written"
        NotAFile,          // "Cannot open file <path>: it is not a file" (a device, a pipe, a folder)
    };
    FileError(Reason why, std::string file, const std::string& message)
        : std::runtime_error(message), reason(why), path(std::move(file)) {}

    Reason reason;
    std::string path;
};

// Reads a whole file; throws FileError("Cannot open file <path>"). Only a regular
// file is read: a device or a pipe could give bytes without end, so anything else
// throws FileError(NotAFile) without reading. With limit, at most limit + 1 bytes are
// read: enough for the caller to tell that the file holds more than it takes.
std::string ReadWholeFile(const std::string& path, size_t limit = SIZE_MAX);

// Writes a whole file atomically; throws FileError("Cannot create file <path>").
// Only a regular file is replaced: where path names a device or a pipe (/dev/null, a
// FIFO), the bytes are written into it in place and it stays what it was.
// A symbolic link is followed: the file it points at is replaced and the link stays.
// The replaced file keeps its permission bits. A file that exists but may not be
// written (no write permission bit, or none for this user) is left alone and reported
// as read-only, even where the user could replace it by renaming over it.
// With sync the bytes reach the disk before the file replaces the old one, so that
// not even a power failure loses both. Files that an assembly makes again (the image,
// the listing) are written without: readers still see the old file or the new one
// whole, and the flush would cost more than the rest of a large assembly.
void WriteWholeFile(const std::string& path, std::string_view bytes, bool sync = true);

// A file written in pieces that replaces path whole when committed: the bytes go to a
// temporary file beside it, which Commit renames over path. Given up (destroyed
// without Commit), the temporary file goes and path stays as it was.
class FileReplacement {
  public:
    // Throws FileError as WriteWholeFile does, for a file that cannot be replaced.
    explicit FileReplacement(const std::string& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // A failure is kept for Commit, which reports it.
    void Write(std::string_view bytes);
    // sync as for WriteWholeFile. Throws FileError as WriteWholeFile does.
    void Commit(bool sync = true);

  private:
    std::string given_; // as the caller named it, for the messages
    std::string path_;  // the file replaced, links followed
    std::string temp_;
    int fd_ = -1;
    bool ok_ = true;
    std::string pending_; // where the system writes files whole: the pieces so far
    bool inPlace_ = false; // path is a device or a pipe, written into as it stands
};

bool FileExists(const std::string& path);

// The file a path names once its symbolic links are followed; the path itself when it
// names no link. A dangling link gives the path it points at.
std::string ResolveLinks(const std::string& path);

// The folder part of a path ("." for a bare name).
std::string ContainingFolder(const std::string& path);

} // namespace machine
