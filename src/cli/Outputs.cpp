#include "cli/Outputs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "machine/FileIo.h"
#include "machine/FileNames.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace cli {

namespace fs = std::filesystem;

#ifdef _WIN32
namespace {

// The file path leads to as Windows tells files apart: its volume's serial number and
// its index there, the same for every hard link to it; "" for a device or a pipe (CON,
// NUL, \\.\COM1), and nothing for a path that opens nothing. Opened for no access at
// all, so that a file held open by another program, or one the user may not read, is
// still told; a folder opens too.
std::optional<std::string> WindowsFileIdentity(const std::string& path) {
    const HANDLE h = ::CreateFileW(machine::WideFileName(path).c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::string> identity;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(h) != FILE_TYPE_DISK)
        identity = "";
    else if (::GetFileInformationByHandle(h, &info))
        identity = "file " + std::to_string(info.dwVolumeSerialNumber) + ":" +
                   std::to_string((static_cast<unsigned long long>(info.nFileIndexHigh) << 32) |
                                  info.nFileIndexLow);
    ::CloseHandle(h);
    return identity;
}

} // namespace
#endif

std::string FileIdentity(const std::string& path) {
    if (path == "-" || machine::OwnDescriptor(path) >= 0) return {};
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status)) return {};
#ifdef _WIN32
    if (const std::optional<std::string> file = WindowsFileIdentity(path)) return *file;
#else
    struct stat st {};
    if (fs::exists(status) && ::stat(path.c_str(), &st) == 0)
        return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
#endif
    const fs::path canonical = fs::weakly_canonical(machine::AbsolutePath(path), ec);
    std::string text = ec ? machine::AbsolutePath(path) : canonical.string();
#ifdef _WIN32
    // Windows file names are the same in either case.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
#endif
    return "path " + text;
}

void InputFiles::Add(const NamedFile& file) {
    if (file.path.empty()) return;
    std::string identity = FileIdentity(file.path);
    if (identity.empty()) return;
    files_.emplace_back(std::move(identity), file);
    sorted_ = false;
}

void InputFiles::AddFolder(const std::string& folder, std::string_view role) {
    std::error_code ec;
    for (fs::recursive_directory_iterator
             it(folder, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_regular_file(kind)) Add({std::string(role), it->path().string()});
    }
}

const NamedFile* InputFiles::Find(const std::string& identity) const {
    if (!sorted_) {
        auto& files = const_cast<std::vector<std::pair<std::string, NamedFile>>&>(files_);
        std::stable_sort(files.begin(), files.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        sorted_ = true;
    }
    const auto at = std::lower_bound(files_.begin(), files_.end(), identity,
                                     [](const std::pair<std::string, NamedFile>& f,
                                        const std::string& id) { return f.first < id; });
    return at != files_.end() && at->first == identity ? &at->second : nullptr;
}

bool OutputsApart(std::string_view, const InputFiles& inputs,
                  const std::vector<NamedFile>& outputs) {
    std::vector<std::pair<std::string, const NamedFile*>> written;
    for (const NamedFile& out : outputs) {
        if (out.path.empty()) continue;
        const std::string identity = FileIdentity(out.path);
        if (identity.empty()) continue;
        const NamedFile* same = inputs.Find(identity);
        for (const auto& [id, other] : written)
            if (!same && id == identity) same = other;
        if (same) {
            std::fprintf(stderr, "brimsel-cli: %s %s is the same file as %s %s: nothing written\n",
                         out.role.c_str(), out.path.c_str(), same->role.c_str(),
                         same->path.c_str());
            return false;
        }
        written.emplace_back(identity, &out);
    }
    return true;
}

bool CanWriteReport(const std::string& path) {
    if (path.empty() || path == "-") return true;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A device or a pipe is written into as it stands: opening it to try could block.
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status))
        return true;
    try {
        // The temporary file beside path that a write makes, given up at once.
        machine::FileReplacement probe(path);
        return true;
    } catch (const machine::FileError& e) {
        std::fprintf(stderr, "brimsel-cli: %s\n", e.WithSystemReason().c_str());
        return false;
    }
}

bool IsStandardOutput(const std::string& path) {
    return path == "-" || machine::OwnDescriptor(path) == 1;
}

ReportFile::ReportFile(const std::string& path) {
    if (path != "-") file_.emplace(path);
}

void ReportFile::Write(std::string_view bytes) {
    if (file_)
        file_->Write(bytes);
    else
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void ReportFile::Commit() {
    if (file_) {
        file_->Commit(false);
        return;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw machine::FileError(machine::FileError::Reason::Create, "-",
                                 messages::Plain("Cannot write standard output"),
                                 machine::SystemReason(errno));
}

} // namespace cli
