#include "link/Upload.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>
#include <thread>
#include <vector>

#include "machine/FileIo.h"
#include "machine/FileNames.h"
#include "machine/IntelHex.h"

namespace hwlink {

namespace {

constexpr std::chrono::milliseconds kPoll(100);

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

} // namespace

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
    if (denominator == 0) return -1;
    const int64_t product = int64_t{number} * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const uint64_t p =
        product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
    const uint64_t d = denominator < 0 ? 0 - static_cast<uint64_t>(int64_t{denominator})
                                       : static_cast<uint64_t>(denominator);
    const uint64_t q = (p + d / 2) / d; // halves away from zero
    if (q > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return -1;
    return negative ? -static_cast<int32_t>(q) : static_cast<int32_t>(q);
}

std::optional<int32_t> UploadTimerTick(UploadFlags& flags) {
    std::optional<int32_t> shown;
    if (flags.UploadActive)
        shown = flags.UploadProgress.load();
    else
        flags.UploadDone = false;
    if (flags.UploadDone) flags.UploadActive = false;
    return shown;
}

std::string FindUploadFile(const std::string& name) {
    if (name.empty()) return {};
    if (machine::FileExists(name)) return name;
    const std::string folder(machine::FolderOf(name));
    const std::string base(machine::FileNamePart(name));
    std::error_code ec;
    std::vector<std::string> matches;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (SameIgnoringCase(entry, base) && machine::FileExists(folder + entry))
            matches.push_back(entry);
    }
    if (matches.empty()) return {};
    // Several spellings of one name: take the same one every time.
    return folder + *std::min_element(matches.begin(), matches.end());
}

std::string DescribeUpload(const UploadReport& r) {
    using Outcome = UploadReport::Outcome;
    const std::string n = std::to_string(r.written);
    switch (r.outcome) {
    case Outcome::Written:
        return "Upload done: " + n + " bytes written" + (r.verified ? " and verified" : "");
    case Outcome::NoFile: return "No such file: " + r.fileName + "; nothing written";
    case Outcome::ReadError: return r.error + "; nothing written";
    case Outcome::BadChecksum:
        return "Bad checksum in line " + std::to_string(r.badLine) + " of " + r.usedFile +
               "; nothing written";
    case Outcome::NoData: return "No data in " + r.usedFile + "; nothing written";
    case Outcome::Cancelled: return "Cancelled after " + n + " bytes";
    case Outcome::VerifyFailed:
        return "Verify failed at address " + Hex(static_cast<unsigned>(r.verifyAddress), 3) +
               ": wrote " + Hex(r.expected, 2) + ", read " + Hex(r.found, 2);
    }
    return {};
}

UploadReport RunUpload(Link& link, UploadFlags& flags, const std::string& fileName, bool verify,
                       const std::atomic<bool>* terminated) {
    using Outcome = UploadReport::Outcome;
    auto stopped = [terminated] { return terminated && terminated->load(); };
    UploadReport report;
    report.fileName = fileName;
    report.usedFile = FindUploadFile(fileName);
    if (!report.usedFile.empty()) {
        // The image exists only from here to the end of writing.
        std::vector<uint8_t> UploadBuffer(machine::kMemorySize);
        machine::HexReadStatus status;
        bool readable = true;
        try {
            status = machine::ReadHexFileStatus(report.usedFile, UploadBuffer.data(),
                                                machine::kMemorySize);
        } catch (const machine::FileError& e) {
            readable = false;
            report.outcome = Outcome::ReadError;
            report.error = e.what();
        } catch (const std::bad_alloc&) {
            // A huge file named by mistake must not take the workbench down.
            readable = false;
            report.outcome = Outcome::ReadError;
            report.error = "Cannot read file " + report.usedFile + " (too large)";
        }
        const int32_t n = status.highestEnd;
        if (readable && !status.ok) {
            report.outcome = Outcome::BadChecksum;
            report.badLine = status.badLine;
        } else if (readable && n == 0) {
            report.outcome = Outcome::NoData;
        } else if (readable && stopped()) {
            report.outcome = Outcome::Cancelled;
        } else if (readable) {
            report.size = n;
            flags.UploadDone = false;
            flags.UploadActive = true;
            link.EnableWrite();
            link.SendByte(cmdEraseFlash);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // With verify the bar covers writing and reading back, half each.
            const int32_t steps = verify ? 2 * n : n;
            int32_t i = 0;
            for (; i < n; ++i) {
                flags.UploadProgress = MulDiv(i, 100, steps);
                if (!flags.UploadActive || stopped()) break;
                link.WriteFlashByte(i, UploadBuffer[static_cast<size_t>(i)]);
            }
            report.written = i;
            report.outcome = i < n ? Outcome::Cancelled : Outcome::Written;
            if (verify && report.outcome == Outcome::Written) {
                int32_t j = 0;
                for (; j < n; ++j) {
                    flags.UploadProgress = MulDiv(n + j, 100, steps);
                    if (!flags.UploadActive || stopped()) break;
                    const uint8_t expected = UploadBuffer[static_cast<size_t>(j)];
                    const uint8_t found = link.ReadFlashByte(j);
                    if (found != expected) {
                        report.outcome = Outcome::VerifyFailed;
                        report.verifyAddress = j;
                        report.expected = expected;
                        report.found = found;
                        break;
                    }
                }
                if (j < n && report.outcome == Outcome::Written)
                    report.outcome = Outcome::Cancelled;
                report.verified = j == n;
            }
            link.SendByte(cmdResetAll);
        }
    }
    flags.UploadProgress = 100;
    flags.UploadDone = true;
    // Wait until the side showing the progress has seen the end (or Cancel was pressed).
    do {
        std::this_thread::sleep_for(kPoll);
    } while (flags.UploadActive && !stopped());
    link.SendByte(cmdResetAll);
    link.SendByte(cmdResetPC);
    link.SendByte(cmdStartCPU);
    return report;
}

} // namespace hwlink
