#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <memory>
#include <thread>

#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Terminal.h"
#include "link/EmulatedBoard.h"
#include "link/Link.h"
#include "link/Upload.h"

namespace cli {

namespace {
const char* const UploadUsage =
    "brimsel-cli upload HEXFILE --port PORT [--verify | --no-verify]\n"
    "    Writes the Intel HEX image HEXFILE into the board's flash over the serial link\n"
#ifdef _WIN32
    "    and restarts the board. PORT is a COM port (COM1, COM12), a device path\n"
    "    (\\\\.\\COM12), or sim for the emulated board. Every byte is read back as soon as\n"
#else
    "    and restarts the board. PORT is COM1 to COM4 (/dev/ttyS0 to /dev/ttyS3), a\n"
    "    device path, or sim for the emulated board. Every byte is read back as soon as\n"
#endif
    "    it is written, unless --no-verify is given (--verify is the default). While\n"
    "    standard error is a terminal, one line there shows the progress. On success\n"
    "    standard output gets \"N bytes written\", with \", verified\" after a good\n"
    "    verify. Exits 1, with the reason on standard error and nothing on standard\n"
    "    output, on a missing or rejected file (one without its end record too, which\n"
    "    may have been cut short; extended address records of 0 and start address\n"
    "    records are passed over, one beyond the flash is refused), a port whose lines cannot be "
    "driven, a board that\n"
    "    does not answer the read-back, a byte read back wrong or an interrupted upload\n"
    "    (Ctrl+C, SIGTERM or SIGHUP: the board is restarted); 2 when the port does not\n"
    "    open.\n";

int UploadCommand(const Args& args);
const Registration reg({"upload", UploadCommand, UploadUsage});

// Ctrl+C ends the upload at the next byte; the board is still restarted. So do the
// signals that end a program from outside (timeout, a CI time-out, a closed terminal),
// which would otherwise leave the board stopped and half written.
std::atomic<bool> interrupted{false};
extern "C" void OnInterrupt(int) {
    interrupted = true;
}

#ifdef SIGHUP
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};
#else
constexpr int kInterrupts[] = {SIGINT, SIGTERM};
#endif

// The interrupts handled for as long as it lives; the handlers before come back after.
// A signal ignored when the tool started (nohup ignores SIGHUP) stays ignored.
class Interrupts {
  public:
    Interrupts() {
        for (size_t i = 0; i < std::size(kInterrupts); ++i) {
            previous_[i] = std::signal(kInterrupts[i], OnInterrupt);
            if (previous_[i] == SIG_IGN) std::signal(kInterrupts[i], SIG_IGN);
        }
    }
    ~Interrupts() {
        for (size_t i = 0; i < std::size(kInterrupts); ++i)
            if (previous_[i] != SIG_ERR) std::signal(kInterrupts[i], previous_[i]);
    }
    Interrupts(const Interrupts&) = delete;
    Interrupts& operator=(const Interrupts&) = delete;

  private:
    void (*previous_[std::size(kInterrupts)])(int);
};

// Stands in for the window's timer: the same tick, ten times a second, and at once when
// the worker has finished writing, so that the board restarts and the tool ends when
// the upload does. On a terminal it keeps one line of standard error up to date with
// the bytes written, the percent and the time left; anywhere else it writes nothing.
class Ticker {
  public:
    explicit Ticker(hwlink::UploadFlags& flags)
        : flags_(flags), terminal_(StandardErrorIsTerminal()), thread_([this] { Run(); }) {}
    ~Ticker() { Stop(); }

    // Stops ticking; the line, when one was shown, ends with the figures the upload
    // reached (below 100 % for one that did not finish).
    void Stop() {
        if (stop_.exchange(true)) return;
        flags_.Notify();
        thread_.join();
        if (shownLength_ > 0) {
            Show(meter_.Text(flags_, hwlink::UploadMeter::Clock::now()));
            std::fputc('\n', stderr);
        }
    }

  private:
    void Run() {
        for (;;) {
            flags_.WaitFor(std::chrono::milliseconds(100), std::chrono::milliseconds(100),
                           [this] { return stop_ || (flags_.UploadDone && flags_.UploadActive); });
            if (stop_) return;
            const bool writing = hwlink::UploadTimerTick(flags_).has_value();
            if (terminal_ && writing) Show(meter_.Text(flags_, hwlink::UploadMeter::Clock::now()));
        }
    }

    // Over the line shown before, blanks covering what the new one does not.
    void Show(const std::string& text) {
        if (text.empty()) return;
        const size_t length = text.size();
        std::fprintf(stderr, "\r%s%*s", text.c_str(),
                     static_cast<int>(shownLength_ > length ? shownLength_ - length : 0), "");
        std::fflush(stderr);
        shownLength_ = std::max(shownLength_, length);
    }

    hwlink::UploadFlags& flags_;
    const bool terminal_;
    hwlink::UploadMeter meter_;
    size_t shownLength_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

int UploadCommand(const Args& args) {
    std::string hexFile, port;
    bool verify = true;
    Options options("upload", UploadUsage);
    options.Value("--port", port)
        .Flag("--verify", verify, true)
        .Flag("--no-verify", verify, false)
        .Positional("HEXFILE", hexFile, false);
    if (const auto done = options.Read(args)) return *done;
    if (hexFile.empty() || port.empty()) return options.Fail("HEXFILE and --port PORT are needed");

    hwlink::EmulatedBoard board;
    hwlink::Link link(hwlink::BoardOrSerialOpener(board));
    const std::string portName = port == "sim" ? hwlink::kBoardSimulatorName : port;
    if (!link.OpenPort(portName)) {
        const std::string device = hwlink::DevicePathForPort(port);
        const std::string why = hwlink::PortOpenProblem(port);
        std::fprintf(stderr, "brimsel-cli: cannot open port %s%s%s%s%s\n", port.c_str(),
                     device == port ? "" : " (", device == port ? "" : device.c_str(),
                     device == port ? "" : ")", why.empty() ? "" : (": " + why).c_str());
        return 2;
    }

    hwlink::UploadFlags flags;
    hwlink::UploadReport report;
    {
        const Interrupts handled;
        Ticker ticker(flags);
        report = hwlink::RunUpload(hwlink::PortSession(link), flags, hexFile, verify, &interrupted);
        ticker.Stop();
    }

    // Standard output says "written" only for an upload that worked.
    if (report.outcome == hwlink::UploadReport::Outcome::Written) {
        std::printf("%s\n", hwlink::DescribeUpload(report).c_str());
        return 0;
    }
    std::fprintf(stderr, "brimsel-cli: %s\n", hwlink::DescribeUpload(report).c_str());
    return 1;
}

} // namespace
} // namespace cli
