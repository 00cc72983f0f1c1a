#pragma once
// Whole-file reading and writing as bytes. A write replaces the file whole or not at
// all: the bytes go to a temporary file in the same folder, which is then renamed.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "messages/Messages.h"

namespace machine {

// A file that cannot be read or written; What() is the message shown to the user (what()
// its English text), reason and path let a window word it for its own command.
class FileError : public std::runtime_error {
  public:
    enum class Reason {
        Open,              // "Cannot open file <path>"
        Read,              // "Cannot read file <path>"
        Create,            // "Cannot create file <path>"
        ReadOnly,          // "<path> is read-only"
        FolderNotWritable, // "Cannot create file <path>: the folder <folder> cannot be written"
        NotAFile, // "Cannot open file <path>: it is not a file" (a device, a pipe, a folder)
    };
    FileError(Reason why, std::string file, messages::Message message,
              std::string systemReason = {})
        : std::runtime_error(messages::Text(message)), reason(why), path(std::move(file)),
          system(std::move(systemReason)), message_(std::move(message)) {}

    // The message of reason about file, as the errors above word it; folder is the one
    // that cannot be written, for FolderNotWritable.
    static messages::Message MessageOf(Reason why, std::string_view file,
                                       std::string_view folder = {}) {
        using messages::Id;
        switch (why) {
        case Reason::Open: return messages::Make(Id::CannotOpenFile, file);
        case Reason::Read: return messages::Make(Id::CannotReadFile, file);
        case Reason::Create: return messages::Make(Id::CannotCreateFile, file);
        case Reason::ReadOnly: return messages::Make(Id::ReadOnly, file);
        case Reason::FolderNotWritable: return messages::Make(Id::FolderNotWritable, file, folder);
        case Reason::NotAFile: return messages::Make(Id::NotAFile, file);
        }
        return messages::Make(Id::CannotOpenFile, file);
    }

    const messages::Message& What() const { return message_; }
    // What() with the system's reason after it, where the system gave one: "Cannot open
    // file x.s: Permission denied".
    messages::Message Reasoned() const {
        return system.empty() ? message_
                              : messages::Make(messages::Id::WithReason, message_, system);
    }
    std::string WithSystemReason() const { return messages::Text(Reasoned()); }

    Reason reason;
    std::string path;
    std::string system; // the system's reason (strerror), empty where there is none

  private:
    messages::Message message_;
};

// The system's words for an error number (strerror), "" for 0.
std::string SystemReason(int error);

// Reads a whole file; throws FileError("Cannot open file <path>"). Only a regular
// file is read: a device or a pipe could give bytes without end, so anything else
// throws FileError(NotAFile) without reading. With limit, at most limit + 1 bytes are
// read: enough for the caller to tell that the file holds more than it takes.
std::string ReadWholeFile(const std::string& path, size_t limit = SIZE_MAX);

// Writes a whole file atomically; throws FileError("Cannot create file <path>").
// Only a regular file is replaced: where path names a device or a pipe (/dev/null, a
// FIFO), the bytes are written into it in place and it stays what it was. So is one of
// this process's own open files, named through /dev/stdout, /dev/stderr, /dev/fd/N or
// /proc/self/fd/N (or a link to one of them): the bytes go through that descriptor, after
// what the process has buffered for it, so that standard output redirected to a file,
// with >> too, keeps what it held and what comes after.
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
    std::string pending_;  // where the system writes files whole: the pieces so far
    bool inPlace_ = false; // path is a device or a pipe, written into as it stands
    bool own_ = false;     // path names one of the process's descriptors: fd_ is its copy
    int error_ = 0;        // the system's error of the first write that failed
};

bool FileExists(const std::string& path);

// The descriptor of this process that path names, links followed: 1 for /dev/stdout,
// /dev/fd/1, /proc/self/fd/1 or a link to one of them; -1 for any other path (and
// always on Windows).
int OwnDescriptor(const std::string& path);

// The file a path names once its symbolic links are followed; the path itself when it
// names no link. A dangling link gives the path it points at.
std::string ResolveLinks(const std::string& path);

// The folder part of a path ("." for a bare name).
std::string ContainingFolder(const std::string& path);

} // namespace machine
