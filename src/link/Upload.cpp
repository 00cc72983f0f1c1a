/*
 * Takes a HEX file to the board and puts the result into words. RunUpload finds and reads the
 * file, writes the flash through a PortSession and records the outcome in an UploadReport, which
 * UploadMessage turns into a message. Meanwhile it shares UploadFlags with the displaying side:
 * UploadTimerTick reads the percentage and answers UploadDone by clearing UploadActive, and
 * UploadMeter works from the byte counters. RunUpload restarts the board only once UploadActive is
 * clear, a termination is asked for or the port is closed.
 */
#include "link/Upload.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "machine/FileIo.h"
#include "machine/FileNames.h"
#include "machine/HexText.h"
#include "machine/IntelHex.h"

namespace hwlink {

namespace {

constexpr std::chrono::milliseconds kPoll(100);

// Folds only ASCII a to z ('h', 104, becomes 'H', 72); other bytes, such as those of accented
// letters in UTF-8, must match exactly.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

} // namespace

// Works on 64-bit magnitudes and puts the sign back at the end; two 32-bit factors give at most
// 2^62, so adding d / 2 cannot overflow either. MulDiv(4075, 100, 4096) is (407500 + 2048) / 4096
// = 99, and 4076 gives 100.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
    if (denominator == 0) return -1;
    const int64_t product = int64_t{number} * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const uint64_t p =
        product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
    const uint64_t d = denominator < 0 ? 0 - static_cast<uint64_t>(int64_t{denominator})
                                       : static_cast<uint64_t>(denominator);
    const uint64_t q = (p + d / 2) / d; // halves away from zero
    // A true quotient of -1 looks the same as this failure. RunUpload meets neither, as it passes
    // 0 <= i < n.
    if (q > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return -1;
    return negative ? -static_cast<int32_t>(q) : static_cast<int32_t>(q);
}

// While the upload is active this returns the figure even on the tick that sees the end, then
// clears UploadActive; the next tick clears UploadDone. After a failed upload UploadActive is
// already false, so the end is acknowledged without a figure.
std::optional<int32_t> UploadTimerTick(UploadFlags& flags) {
    std::optional<int32_t> shown;
    if (flags.UploadActive)
        shown = flags.UploadProgress.load();
    else
        flags.UploadDone = false;
    if (flags.UploadDone && flags.UploadActive) {
        // Cleared before Notify, so that the woken worker finds its condition met instead of
        // sleeping on until the next poll.
        flags.UploadActive = false;
        flags.Notify();
    }
    return shown;
}

std::string FindUploadFile(const std::string& name) {
    if (name.empty()) return {};
    if (machine::FileExists(name)) return name;
    // The parts are joined again by plain concatenation, so the folder text must keep its final
    // separator. An empty one means the current directory.
    const std::string folder(machine::FolderOf(name));
    const std::string base(machine::FileNamePart(name));
    std::error_code ec;
    std::vector<std::string> matches;
    // With the error_code forms a missing or unreadable folder does not throw: the loop ends and
    // the matches found so far decide.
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

messages::Message UploadMeter::Progress(const UploadFlags& flags, Clock::time_point now) {
    return Progress(flags.UploadWritten, flags.UploadSize, now);
}

std::string UploadMeter::Text(const UploadFlags& flags, Clock::time_point now) {
    return messages::Text(Progress(flags, now));
}

// The first call with a nonzero count only marks the starting point; later calls measure the pace
// from it. If 200 bytes were seen first and 1200 of 4096 are seen 14500 ms later, the other 2896
// need 41992 ms, which gives 29 % and 0:42. The starting point is not reset, so each upload needs
// a meter of its own.
messages::Message UploadMeter::Progress(int32_t written, int32_t size, Clock::time_point now) {
    if (size <= 0) return {};
    written = std::clamp(written, 0, size);
    const int64_t percent = int64_t{written} * 100 / size;
    if (written > 0 && firstWritten_ < 0) {
        firstWritten_ = written;
        firstSeen_ = now;
    }
    const int32_t since = written - firstWritten_;
    // While firstWritten_ is still -1, a count of 0 makes since 1, which would pass for progress;
    // hence the separate test.
    if (firstWritten_ < 0 || since <= 0)
        return messages::Make(messages::Id::UploadProgress, written, size, percent);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - firstSeen_).count();
    // Adding 999 rounds up, so 1 ms left still shows as 0:01.
    const int64_t seconds = (elapsed * (size - written) / since + 999) / 1000;
    char left[32];
    std::snprintf(left, sizeof left, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return messages::Make(messages::Id::UploadProgressLeft, written, size, percent, left);
}

std::string UploadMeter::Text(int32_t written, int32_t size, Clock::time_point now) {
    return messages::Text(Progress(written, size, now));
}

// Reasons that kept every byte from being written are nested in the NothingWritten message.
// LineFault joins them only while written is 0; after that it gives the number of bytes instead.
messages::Message UploadMessage(const UploadReport& r) {
    using messages::Id;
    using messages::Make;
    using Outcome = UploadReport::Outcome;
    const auto nothingWritten = [](messages::Message why) {
        return Make(Id::NothingWritten, std::move(why));
    };
    const messages::Message skipped = r.skipped == 0   ? messages::Message{}
                                      : r.skipped == 1 ? Make(Id::SkippedOne)
                                                       : Make(Id::Skipped, r.skipped);
    switch (r.outcome) {
    case Outcome::Written:
        if (r.skipped == 0) return Make(r.verified ? Id::WrittenVerified : Id::Written, r.written);
        return Make(r.verified ? Id::WrittenSkippedVerified : Id::WrittenSkipped, r.written,
                    skipped);
    case Outcome::NoFile: return nothingWritten(Make(Id::NoSuchFile, r.fileName));
    case Outcome::ReadError: return nothingWritten(r.error);
    case Outcome::BadChecksum: return nothingWritten(Make(Id::BadChecksum, r.badLine, r.usedFile));
    case Outcome::UnsupportedRecord:
        return nothingWritten(Make(Id::UnsupportedRecord,
                                   machine::Hex(static_cast<unsigned>(r.badType), 2), r.badLine,
                                   r.usedFile));
    case Outcome::ExtendedAddress:
        return nothingWritten(Make(Id::ExtendedAddress,
                                   machine::Hex(static_cast<unsigned>(r.badType), 2), r.badLine,
                                   r.usedFile, machine::Hex(r.extendedAddress, 5)));
    case Outcome::NoData:
        return nothingWritten(r.skipped == 0
                                  ? Make(Id::NoData, r.usedFile)
                                  : Make(Id::Aside, Make(Id::NoData, r.usedFile), skipped));
    case Outcome::NoEndRecord: return nothingWritten(Make(Id::NoEndRecord));
    case Outcome::Cancelled: return Make(Id::Cancelled, r.written);
    case Outcome::PortClosed: return Make(Id::PortClosed, r.written);
    case Outcome::VerifyFailed:
        return Make(Id::VerifyFailed, machine::Hex(static_cast<unsigned>(r.verifyAddress), 3),
                    machine::Hex(r.expected, 2), machine::Hex(r.found, 2));
    case Outcome::LineFault:
        return r.written == 0 ? nothingWritten(r.error)
                              : Make(Id::StoppedAfterBytes, r.error, r.written);
    case Outcome::NoAnswer: return Make(Id::NoAnswer);
    }
    return {};
}

std::string DescribeUpload(const UploadReport& r) {
    return messages::Text(UploadMessage(r));
}

// A missing or rejected file takes the same way out as a finished upload: UploadDone, the wait,
// the restart commands. The wait blocks the caller, so after a successful write another party has
// to run UploadTimerTick or clear UploadActive.
UploadReport RunUpload(PortSession port, UploadFlags& flags, const std::string& fileName,
                       bool verify, const std::atomic<bool>* terminated) {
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
            report.error = e.Reasoned();
        } catch (const std::bad_alloc&) {
            // A huge file named by mistake must not take the workbench down.
            readable = false;
            report.outcome = Outcome::ReadError;
            report.error = messages::Make(messages::Id::FileTooLarge, report.usedFile);
        }
        // Gaps between the file's records below this end belong to the range too and are written
        // with what the image holds there.
        const int32_t n = status.highestEnd;
        report.skipped = status.skipped;
        if (readable && !status.ok) {
            // An extended address record carries its type in badType as well, so the address is
            // tested first; otherwise it would be reported as an unsupported record.
            report.outcome = status.extendedAddress != 0 ? Outcome::ExtendedAddress
                             : status.badType != 0       ? Outcome::UnsupportedRecord
                                                         : Outcome::BadChecksum;
            report.badLine = status.badLine;
            report.badType = status.badType;
            report.extendedAddress = status.extendedAddress;
        } else if (readable && n == 0) {
            // Decided before the end record is looked at, so a file with neither data nor end
            // record is reported as having no data.
            report.outcome = Outcome::NoData;
        } else if (readable && !status.endRecord) {
            report.outcome = Outcome::NoEndRecord;
        } else if (readable && stopped()) {
            report.outcome = Outcome::Cancelled;
        } else if (readable) {
            report.size = n;
            // UploadActive is set last: a tick that saw it together with an old UploadDone would
            // clear it again and so cancel the upload.
            flags.UploadWritten = 0;
            flags.UploadSize = n;
            flags.UploadDone = false;
            flags.UploadActive = true;
            const auto sound = [&port] { return port.Fault().Empty(); };
            bool open = port.EnableWrite();
            if (open && sound()) open = port.SendByte(cmdEraseFlash);
            if (open && sound()) PauseFor(std::chrono::milliseconds(100));
            report.outcome = Outcome::Written;
            int32_t i = 0;
            // A cancel is tested before byte i goes out, so it leaves addresses 0 to i - 1 written
            // and report.written equal to i. A closed port or a line fault leaves the loop with
            // the outcome still at Written; the checks after the loop replace it.
            for (; open && sound() && i < n; ++i) {
                flags.UploadProgress = MulDiv(i, 100, n);
                if (!flags.UploadActive || stopped()) {
                    report.outcome = Outcome::Cancelled;
                    break;
                }
                const uint8_t expected = UploadBuffer[static_cast<size_t>(i)];
                open = port.WriteFlashByte(i, expected);
                if (!open || !sound()) break;
                // The report counts the byte as soon as its write went through; UploadWritten, for
                // the displays, moves only after the read-back.
                report.written = i + 1;
                if (verify) {
                    // The whole answer: a board that answers sends the byte alone, and
                    // a line that nothing drives reads 0xFFFF, whose low half would pass
                    // for an erased byte.
                    const std::optional<uint16_t> found = port.ReadFlashAnswer(i);
                    open = found.has_value();
                    if (!open || !sound()) break;
                    if (*found == kNoAnswer) {
                        report.outcome = Outcome::NoAnswer;
                        report.verifyAddress = i;
                    } else if ((*found & 0xFFu) != expected) {
                        report.outcome = Outcome::VerifyFailed;
                        report.verifyAddress = i;
                        report.expected = expected;
                        report.found = static_cast<uint8_t>(*found & 0xFFu);
                    }
                }
                flags.UploadWritten = i + 1;
                if (report.outcome != Outcome::Written) break;
            }
            if (!open) {
                report.outcome = Outcome::PortClosed;
            } else if (!sound()) {
                report.outcome = Outcome::LineFault;
                report.error = port.Fault();
            }
            report.verified = verify && report.outcome == Outcome::Written;
            // An upload that failed ends as a cancelled one: no figure of 100 is shown,
            // and the wait for the tick ends after its first pause.
            if (report.outcome != Outcome::Written && report.outcome != Outcome::Cancelled)
                flags.UploadActive = false;
            // The result can be ignored here, because the restart after the wait sends this
            // command again and checks it.
            port.SendByte(cmdResetAll);
        }
    }
    flags.UploadProgress = 100;
    flags.UploadDone = true;
    flags.Notify();
    // Wait until the side showing the progress has seen the end (or Cancel was pressed,
    // or the port closed): the board restarts as soon as it has, not at a later poll.
    while (!flags.WaitFor(std::chrono::hours(1), kPoll,
                          [&] { return !flags.UploadActive || stopped() || !port.Open(); })) {
    }
    const bool restarted =
        port.SendByte(cmdResetAll) && port.SendByte(cmdResetPC) && port.SendByte(cmdStartCPU);
    // Written but not started on the board: the port went, or its lines failed, before
    // the upload had ended.
    if (report.outcome == Outcome::Written && (!restarted || !port.Fault().Empty())) {
        // Only Written is replaced, so an earlier failure keeps its own reason. If the port closes
        // during the wait after 4096 good bytes, the report ends as PortClosed with written still
        // 4096.
        report.outcome = restarted ? Outcome::LineFault : Outcome::PortClosed;
        report.error = port.Fault();
        report.verified = false;
        // A closed port can end the wait before a tick has cleared this.
        flags.UploadActive = false;
    }
    return report;
}

} // namespace hwlink
