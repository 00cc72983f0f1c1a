// What the link costs: one line call, one frame, one flash byte, and a whole 4096-byte
// upload into the emulated board. The floor of an upload is the 1 ms pause after every
// byte, 4.096 s for 4096 bytes.

#include <benchmark/benchmark.h>

#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "link/EmulatedBoard.h"
#include "link/PosixSerial.h"
#include "link/Upload.h"
#include "machine/FileIo.h"
#include "machine/IntelHex.h"

using namespace hwlink;
using Clock = std::chrono::steady_clock;

namespace {
struct BoardLink {
    EmulatedBoard board;
    Link link{BoardOrSerialOpener(board)};
    BoardLink() { link.OpenPort(kBoardSimulatorName); }
};
} // namespace

static void BM_LineCall_EmulatedBoard(benchmark::State& state) {
    EmulatedBoard board;
    bool on = false;
    for (auto _ : state) {
        board.SetRts(on);
        on = !on;
    }
}
BENCHMARK(BM_LineCall_EmulatedBoard);

// A pseudo-terminal has no modem lines: this is the cost of the system call that a
// line change is, not of a UART.
static void BM_LineCall_PseudoTerminal(benchmark::State& state) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        state.SkipWithError("openpty failed");
        return;
    }
    char name[256] = {};
    ::ttyname_r(slave, name, sizeof name);
    ::close(slave);
    auto port = PosixSerialLines::Open(name);
    bool on = false;
    for (auto _ : state) {
        port->SetRts(on);
        on = !on;
    }
    port.reset();
    ::close(master);
}
BENCHMARK(BM_LineCall_PseudoTerminal);

static void BM_SendByte_EmulatedBoard(benchmark::State& state) {
    BoardLink b;
    for (auto _ : state)
        b.link.SendByte(0x40); // a data-register load: no effect beyond it
    state.counters["line calls/s"] =
        benchmark::Counter(27.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SendByte_EmulatedBoard);

static void BM_ReadFlashByte_EmulatedBoard(benchmark::State& state) {
    BoardLink b;
    int32_t a = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(b.link.ReadFlashByte(a++ & 0xFFF));
}
BENCHMARK(BM_ReadFlashByte_EmulatedBoard);

// 243 line calls and the 1 ms pause.
static void BM_WriteFlashByte_EmulatedBoard(benchmark::State& state) {
    BoardLink b;
    int32_t a = 0;
    for (auto _ : state)
        b.link.WriteFlashByte(a++ & 0xFFF, 0x5A);
}
BENCHMARK(BM_WriteFlashByte_EmulatedBoard)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The whole upload of a 4096-byte image: enable, erase and its 100 ms, 4096 bytes,
// and the restart after the hand-shake with a timer that ticks every 100 ms. Argument 1
// reads every byte back after writing it, as the window and the CLI do by default.
static void BM_Upload4096_EmulatedBoard(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "brimsel_bench_4096.hex";
    machine::Machine m;
    for (int i = 0; i < machine::kMemorySize; ++i)
        m.CodeMemory[size_t(i)] = uint8_t(i * 13);
    m.CodeSize = machine::kMemorySize;
    machine::WriteWholeFile(path.string(), machine::HexImageText(m));
    double writing = 0;
    for (auto _ : state) {
        BoardLink b;
        Clock::time_point first, last;
        int writes = 0;
        b.board.SetByteObserver([&](uint8_t byte) {
            if (byte != cmdWriteFlash) return;
            if (writes++ == 0) first = Clock::now();
            last = Clock::now();
        });
        UploadFlags flags;
        std::atomic<bool> stop{false};
        std::thread timer([&] {
            while (!stop) {
                UploadTimerTick(flags);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        const UploadReport report =
            RunUpload(PortSession(b.link), flags, path.string(), state.range(0) != 0);
        stop = true;
        timer.join();
        if (report.written != machine::kMemorySize) state.SkipWithError("upload incomplete");
        // From the first byte's command to the last one's, plus that byte's pause.
        writing = std::chrono::duration<double>(last - first).count() + 0.001;
    }
    state.counters["writing s"] = writing;
    state.counters["writing / floor"] = writing / 4.096;
    state.counters["ms per byte"] = writing * 1000.0 / 4096.0;
    std::filesystem::remove(path);
}
BENCHMARK(BM_Upload4096_EmulatedBoard)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
