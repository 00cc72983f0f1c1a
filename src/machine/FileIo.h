#pragma once
// Whole-file reading and writing as bytes. A write replaces the file whole or not at
// all: the bytes go to a temporary file in the same folder, which is then renamed.

#include <stdexcept>
#include <string>
#include <string_view>

namespace machine {

// A file that cannot be read or written; what() is the message shown to the user.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a whole file; throws FileError("Cannot open file <path>").
std::string ReadWholeFile(const std::string& path);

// Writes a whole file atomically; throws FileError("Cannot create file <path>").
void WriteWholeFile(const std::string& path, std::string_view bytes);

bool FileExists(const std::string& path);

} // namespace machine
