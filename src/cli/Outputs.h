#pragma once
// The files a command writes, checked before it writes any: none may be one of the
// command's inputs or another of its outputs (as gcc refuses "input file is the same
// as output file"), and each report must be writable where it is to go.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/FileIo.h"

namespace cli {

// A file a command reads or writes, with how the messages name its role: "SOURCE",
// "--listing", "the HEX file".
struct NamedFile {
    std::string role;
    std::string path; // as given; empty for one not asked for
};

// What makes two paths the same file: for an existing file, the file itself (links
// and hard links followed); for a path to nothing yet, the path made absolute and
// canonical. Devices and pipes are none (""): they may be written more than once; so
// are standard output ("-") and the process's own descriptors (/dev/stdout, /dev/fd/N),
// which take every report in turn after what is there.
std::string FileIdentity(const std::string& path);

// The inputs of a command, looked up by identity.
class InputFiles {
  public:
    void Add(const NamedFile& file);
    // Every regular file in folder and below it (links to files followed, links to
    // folders not), each in the role given.
    void AddFolder(const std::string& folder, std::string_view role);
    // The input with identity, or nullptr.
    const NamedFile* Find(const std::string& identity) const;

  private:
    std::vector<std::pair<std::string, NamedFile>> files_; // sorted by identity once found
    mutable bool sorted_ = true;
};

// Whether outputs (those with a path) are apart from inputs and from each other. Where
// one is not, prints "brimsel-cli: ROLE PATH is the same file as ROLE PATH: nothing
// written" and returns false (command is the one that asks).
bool OutputsApart(std::string_view command, const InputFiles& inputs,
                  const std::vector<NamedFile>& outputs);

// Whether a report can be written at path (nothing to check for an empty path): a file
// there is replaced, a folder beside it takes the new file. Prints why not, as the
// write would say it ("brimsel-cli: Cannot create file r.csv: the folder out cannot be
// written"), and returns false. Nothing is left behind.
bool CanWriteReport(const std::string& path);

// Whether path means standard output: "-", or a path to this process's descriptor 1.
bool IsStandardOutput(const std::string& path);

// A report written in pieces: for "-" into standard output, after what the command has
// printed there; otherwise as machine::FileReplacement writes a file (replaced whole at
// Commit; a device, a pipe or one of the process's own descriptors written in place).
class ReportFile {
  public:
    // Throws machine::FileError for a file that cannot be written.
    explicit ReportFile(const std::string& path);
    void Write(std::string_view bytes);
    // Throws machine::FileError when the bytes did not all go.
    void Commit();

  private:
    std::optional<machine::FileReplacement> file_; // none for standard output
};

} // namespace cli
