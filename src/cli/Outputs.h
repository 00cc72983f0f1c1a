#pragma once
// The files a command writes, checked before it writes any: none may be one of the
// command's inputs or another of its outputs (as gcc refuses "input file is the same
// as output file"), and each report must be writable where it is to go.

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A file a command reads or writes, with how the messages name its role: "SOURCE",
// "--listing", "the HEX file".
struct NamedFile {
    std::string role;
    std::string path; // as given; empty for one not asked for
};

// What makes two paths the same file: for an existing file, the file itself (links
// and hard links followed); for a path to nothing yet, the path made absolute and
// canonical. Devices and pipes are none ("") : they may be written more than once.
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
// one is not, prints "brimsel-cli COMMAND: ROLE PATH is the same file as ROLE PATH:
// nothing written" and returns false.
bool OutputsApart(std::string_view command, const InputFiles& inputs,
                  const std::vector<NamedFile>& outputs);

// Whether a report can be written at path (nothing to check for an empty path): a file
// there is replaced, a folder beside it takes the new file. Prints why not, as the
// write would say it ("brimsel-cli: Cannot create file r.csv: the folder out cannot be
// written"), and returns false. Nothing is left behind.
bool CanWriteReport(const std::string& path);

} // namespace cli
