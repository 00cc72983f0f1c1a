#pragma once
// The program upload: a HEX file read into a 4096-byte image, the flash erased and
// written byte by byte over the link, and the board restarted on it. The worker and
// whoever shows its progress (the Connection window's timer, the command-line tool)
// meet through three flags, each read and written whole.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "link/Link.h"

namespace hwlink {

struct UploadFlags {
    // True while the worker writes; cleared by Cancel, by the tick that sees the end of
    // writing, and by the completion. The worker clears it too when its port is closed,
    // which cancels the upload as Cancel does.
    std::atomic<bool> UploadActive{false};
    // Set by the worker when it has finished writing or had nothing to write.
    std::atomic<bool> UploadDone{false};
    // 0 to 100, written by the worker only.
    std::atomic<int32_t> UploadProgress{0};
    // For the displays, written by the worker only: the range being written (set before
    // writing begins) and the bytes written so far (read back too, when verifying).
    std::atomic<int32_t> UploadSize{0};
    std::atomic<int32_t> UploadWritten{0};

    // Wakes whoever waits on the flags (WaitFor): the worker sets UploadDone, the tick
    // clears UploadActive. Whoever changes a flag without it is seen at the next poll.
    void Notify() {
        { std::lock_guard<std::mutex> guard(wakeLock_); }
        wake_.notify_all();
    }
    // Waits until done() holds, looking again at least every poll; true when it holds,
    // false after timeout.
    template <class Done>
    bool WaitFor(std::chrono::milliseconds timeout, std::chrono::milliseconds poll, Done done) {
        const auto end = std::chrono::steady_clock::now() + timeout;
#ifdef BRIMSEL_HOST_PAUSES
        // No thread can wake the waiter: whoever changes a flag runs during the pauses.
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            PauseFor(std::min(left, poll));
        }
        return true;
#else
        std::unique_lock<std::mutex> guard(wakeLock_);
        while (!done()) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= end) return false;
            wake_.wait_for(guard, std::min<std::chrono::steady_clock::duration>(end - now, poll));
        }
        return true;
#endif
    }

  private:
    std::mutex wakeLock_;
    std::condition_variable wake_;
};

// number * numerator / denominator rounded to the nearest integer, halves away from
// zero, without overflow; -1 when the denominator is 0 or the result does not fit.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

// The tick's duty, once a second: while the worker writes, the figure to show;
// otherwise the end flag is acknowledged. When the worker has set UploadDone, the
// tick clears UploadActive, which lets the worker go on to restart the board at once.
// Returns the new bar position when the tick shows one.
std::optional<int32_t> UploadTimerTick(UploadFlags& flags);

// Bytes written, percent and time left of a running upload, for a display that looks
// at the flags now and then: "1200 of 4096 bytes written, 29 %, 0:42 left". The time
// left follows from the pace since the display first saw a byte written; it is left
// out until that pace is known. The percent counts whole bytes written, so it reaches
// 100 only when every byte is. Empty while nothing is being written.
class UploadMeter {
  public:
    using Clock = std::chrono::steady_clock;
    messages::Message Progress(const UploadFlags& flags, Clock::time_point now);
    std::string Text(const UploadFlags& flags, Clock::time_point now);
    // For figures given directly.
    messages::Message Progress(int32_t written, int32_t size, Clock::time_point now);
    std::string Text(int32_t written, int32_t size, Clock::time_point now);

  private:
    int32_t firstWritten_ = -1;
    Clock::time_point firstSeen_;
};

// The file to read for name: name itself when it exists, otherwise a file in its folder
// whose name differs only in letter case (the compile step writes ".HEX" where the
// window proposes ".hex"). Empty when there is none.
std::string FindUploadFile(const std::string& name);

struct UploadReport {
    enum class Outcome {
        Written,           // the whole range was written (and read back, when asked)
        NoFile,            // no such file
        ReadError,         // the file exists but cannot be read
        BadChecksum,       // a record failed its checksum
        UnsupportedRecord, // a record of another type than data (00)
        ExtendedAddress,   // an extended address record with a base beyond the flash
        NoData,            // no data record
        NoEndRecord,       // data but no end record: the file may have been cut short
        Cancelled,         // Cancel while writing, or the program or tool ending
        PortClosed,        // the port was closed before the upload had ended
        VerifyFailed,      // a byte read back differs
        LineFault,         // a line call failed: the port's lines cannot be driven
        NoAnswer,          // a read back of 0xFFFF: nothing answered on DSR
    };
    Outcome outcome = Outcome::NoFile;
    std::string fileName;         // as asked for
    std::string usedFile;         // the file read, found whatever the letter case of its name
    messages::Message error;      // the file error, for ReadError; the fault, for LineFault
    int32_t size = 0;             // the range written: one past the highest address of the file
    int32_t written = 0;          // bytes written, addresses 0 to written - 1
    int32_t badLine = 0;          // 1-based line of the failing record
    int32_t badType = 0;          // its record type, for UnsupportedRecord and ExtendedAddress
    uint32_t extendedAddress = 0; // the base it sets, for ExtendedAddress
    int32_t skipped = 0;          // records beyond the flash, left out
    bool verified = false;        // every written byte read back equal
    int32_t verifyAddress = -1;
    uint8_t expected = 0, found = 0;
};

// One line for the window's status line and the command-line tool, and its English text.
messages::Message UploadMessage(const UploadReport& report);
std::string DescribeUpload(const UploadReport& report);

// The worker up to its completion: read the file, enable writing, erase, write the
// range (reading every byte back as soon as it is written when verify is set, and
// stopping at the first that differs or that nothing answered), reset, wait until
// UploadActive is cleared (woken by the tick that clears it, else looking every 100 ms),
// restart the board. A missing, unreadable or rejected file,
// one without data or without its end record, writes nothing and still restarts the
// board. A line call that fails ends the upload after the operation it was part of,
// as a failure that names the port's fault; the board is still restarted where the
// lines allow it. The caller runs the completion.
// Everything goes to the port of the session: once that is closed, the upload ends at
// once and sends nothing more, whatever port is opened since.
// terminated, when given and set, ends the upload at the next byte whatever the flags
// say, before writing has begun too, and ends the wait for the tick: the program is
// closing, or the command-line tool was interrupted. The board is still restarted.
UploadReport RunUpload(PortSession port, UploadFlags& flags, const std::string& fileName,
                       bool verify, const std::atomic<bool>* terminated = nullptr);

} // namespace hwlink
