#pragma once
// A folder of its own for one test: made empty when the test begins, removed with
// everything in it when the test ends.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "ProgramRun.h"
#include "machine/FileIo.h"

namespace testsupport {

class TempFolder {
  public:
    TempFolder() {
        static std::atomic<int> count{0};
        // A number drawn once besides the process's: programs in WebAssembly all have the
        // same process number, and two of them at once must not share a folder.
        static const unsigned drawn = std::random_device{}();
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "brimsel_" + std::to_string(ProcessId()) + "_" +
                           std::to_string(drawn % 100000) + "_" + std::to_string(count++) + "_" +
                           (test ? test->name() : "test");
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of name inside the folder.
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }
    // Writes a file inside the folder and returns its path.
    std::string Write(std::string_view name, std::string_view text) const {
        const std::string file = *this / name;
        machine::WriteWholeFile(file, text, false);
        return file;
    }

  private:
    std::filesystem::path path_;
};

} // namespace testsupport
