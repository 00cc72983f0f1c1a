#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "link/EmulatedBoard.h"
#include "link/Link.h"
#include "link/Upload.h"

namespace cli {

namespace {
const char* const UploadUsage =
    "brimsel-cli upload HEXFILE --port PORT [--verify]\n"
    "    Writes the Intel HEX image HEXFILE into the board's flash over the serial link\n"
    "    and restarts the board. PORT is COM1 to COM4 (/dev/ttyS0 to /dev/ttyS3), a\n"
    "    device path, or sim for the emulated board. --verify reads every written byte\n"
    "    back. Progress goes to standard error; the last line of standard output is\n"
    "    \"N bytes written\", with \", verified\" after a good verify. Exits 1 on a missing\n"
    "    or rejected file, a failed verify or an interrupted upload, 2 when the port\n"
    "    does not open.\n";

int UploadCommand(const Args& args);
const Registration reg({"upload", UploadCommand, UploadUsage});

// Ctrl+C ends the upload at the next byte; the board is still restarted.
std::atomic<bool> interrupted{false};
extern "C" void OnInterrupt(int) {
    interrupted = true;
}

// Stands in for the window's timer: the same tick, ten times a second, with the figure
// written to standard error whenever it changes.
class Ticker {
  public:
    explicit Ticker(hwlink::UploadFlags& flags) : flags_(flags), thread_([this] { Run(); }) {}
    ~Ticker() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

  private:
    void Run() {
        const bool terminal = StandardErrorIsTerminal();
        int32_t last = -1;
        std::unique_lock<std::mutex> guard(mutex_);
        while (!wake_.wait_for(guard, std::chrono::milliseconds(100), [this] { return stop_; })) {
            const std::optional<int32_t> shown = hwlink::UploadTimerTick(flags_);
            if (shown && *shown != last) {
                last = *shown;
                std::fprintf(stderr, terminal ? "\rprogress %3d%%" : "progress %d%%\n", last);
            }
        }
        if (terminal && last >= 0) std::fputc('\n', stderr);
    }

    hwlink::UploadFlags& flags_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

int UploadCommand(const Args& args) {
    std::string hexFile, port;
    bool verify = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--port" && i + 1 < args.size()) {
            port = args[++i];
        } else if (args[i] == "--verify") {
            verify = true;
        } else if (!args[i].empty() && args[i][0] == '-') {
            std::fprintf(stderr, "brimsel-cli upload: unknown option %s\n%s", args[i].c_str(),
                         UploadUsage);
            return 2;
        } else if (hexFile.empty()) {
            hexFile = args[i];
        } else {
            std::fprintf(stderr, "brimsel-cli upload: more than one HEXFILE\n%s", UploadUsage);
            return 2;
        }
    }
    if (hexFile.empty() || port.empty()) {
        std::fprintf(stderr, "brimsel-cli upload: HEXFILE and --port PORT are needed\n%s",
                     UploadUsage);
        return 2;
    }

    hwlink::EmulatedBoard board;
    hwlink::Link link(hwlink::BoardOrSerialOpener(board));
    const std::string portName = port == "sim" ? hwlink::kBoardSimulatorName : port;
    if (!link.OpenPort(portName)) {
        std::fprintf(stderr, "brimsel-cli upload: cannot open port %s (%s)\n", port.c_str(),
                     hwlink::DevicePathForPort(port).c_str());
        return 2;
    }

    hwlink::UploadFlags flags;
    hwlink::UploadReport report;
    {
        auto previous = std::signal(SIGINT, OnInterrupt);
        Ticker ticker(flags);
        report = hwlink::RunUpload(link, flags, hexFile, verify, &interrupted);
        std::signal(SIGINT, previous);
    }

    using Outcome = hwlink::UploadReport::Outcome;
    switch (report.outcome) {
    case Outcome::Written:
        std::printf("%d bytes written%s\n", report.written, report.verified ? ", verified" : "");
        return 0;
    case Outcome::Cancelled:
    case Outcome::VerifyFailed:
        std::fprintf(stderr, "brimsel-cli upload: %s\n", hwlink::DescribeUpload(report).c_str());
        std::printf("%d bytes written\n", report.written);
        return 1;
    default:
        std::fprintf(stderr, "brimsel-cli upload: %s\n", hwlink::DescribeUpload(report).c_str());
        return 1;
    }
}

} // namespace
} // namespace cli
