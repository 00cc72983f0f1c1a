#pragma once
// The program upload: a HEX file read into a 4096-byte image, the flash erased and
// written byte by byte over the link, and the board restarted on it. The worker and
// whoever shows its progress (the Connection window's timer, the command-line tool)
// meet through three flags, each read and written whole.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "link/Link.h"

namespace hwlink {

struct UploadFlags {
    // True while the worker writes; cleared by Cancel, by the tick that sees the end of
    // writing, and by the completion.
    std::atomic<bool> UploadActive{false};
    // Set by the worker when it has finished writing or had nothing to write.
    std::atomic<bool> UploadDone{false};
    // 0 to 100, written by the worker only.
    std::atomic<int32_t> UploadProgress{0};
};

// number * numerator / denominator rounded to the nearest integer, halves away from
// zero, without overflow; -1 when the denominator is 0 or the result does not fit.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

// The tick's duty, once a second: while the worker writes, the figure to show;
// otherwise the end flag is acknowledged. When the worker has set UploadDone, the
// tick clears UploadActive, which lets the worker go on to restart the board.
// Returns the new bar position when the tick shows one.
std::optional<int32_t> UploadTimerTick(UploadFlags& flags);

// The file to read for name: name itself when it exists, otherwise a file in its folder
// whose name differs only in letter case (the compile step writes ".HEX" where the
// window proposes ".hex"). Empty when there is none.
std::string FindUploadFile(const std::string& name);

struct UploadReport {
    enum class Outcome {
        Written,      // the whole range was written (and read back, when asked)
        NoFile,       // no such file
        ReadError,    // the file exists but cannot be read
        BadChecksum,  // a record failed its checksum
        NoData,       // no data record
        Cancelled,    // Cancel while writing
        VerifyFailed, // a byte read back differs
    };
    Outcome outcome = Outcome::NoFile;
    std::string fileName;  // as asked for
    std::string usedFile;  // the file read
    std::string error;     // the file error's text, for ReadError
    int32_t size = 0;      // the range written: one past the highest address of the file
    int32_t written = 0;   // bytes written, addresses 0 to written - 1
    int32_t badLine = 0;   // 1-based line of the failing record
    bool verified = false; // every written byte read back equal
    int32_t verifyAddress = -1;
    uint8_t expected = 0, found = 0;
};

// One line for the window's status line and the command-line tool.
std::string DescribeUpload(const UploadReport& report);

// The worker up to its completion: read the file, enable writing, erase, write the
// range (reading it back when verify is set), reset, wait until UploadActive is
// cleared, restart the board. A missing, unreadable or rejected file, or one without
// data, writes nothing and still restarts the board. The caller runs the completion.
// terminated, when given and set, ends the upload at the next byte whatever the flags
// say, before writing has begun too, and ends the wait for the tick: the program is
// closing, or the command-line tool was interrupted. The board is still restarted.
UploadReport RunUpload(Link& link, UploadFlags& flags, const std::string& fileName,
                       bool verify = false, const std::atomic<bool>* terminated = nullptr);

} // namespace hwlink
