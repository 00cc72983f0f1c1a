// The upload: its figures, its hand-shake with the timer, and whole uploads into the
// recording port and into the emulated board.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "TestLinks.h"
#include "asm/Assembler.h"
#include "asm/SourceText.h"
#include "link/Upload.h"
#include "machine/FileIo.h"
#include "machine/IntelHex.h"

using namespace hwlink;
namespace fs = std::filesystem;
using Outcome = UploadReport::Outcome;

namespace {

// Plays the window's timer, faster: ticks until stopped.
class FastTicker {
  public:
    explicit FastTicker(UploadFlags& flags)
        : thread_([this, &flags] {
              while (!stop_) {
                  UploadTimerTick(flags);
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          }) {}
    ~FastTicker() {
        stop_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

UploadReport Upload(Link& link, UploadFlags& flags, const std::string& file, bool verify = false) {
    FastTicker ticker(flags);
    return RunUpload(link, flags, file, verify);
}

class UploadFiles : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("brimsel_upload_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        machine::WriteWholeFile(path, text);
        return path;
    }
    // An image of n bytes with a pattern that tells addresses apart.
    std::string WriteImage(const std::string& name, int32_t n, machine::Machine& m) {
        for (int32_t i = 0; i < n; ++i)
            m.CodeMemory[static_cast<size_t>(i)] = uint8_t(i * 7 + 3);
        m.CodeSize = n;
        return Write(name, machine::HexImageText(m));
    }
};

const std::vector<uint8_t> kRestart = {cmdResetAll, cmdResetPC, cmdStartCPU};

std::vector<uint8_t> EnableWriteBytes() {
    RecordedLink r;
    r.link.EnableWrite();
    return r.lines->SentBytes();
}

} // namespace

TEST(UploadFigures, MulDivRoundsHalvesAwayFromZero) {
    struct Case {
        int32_t a, b, c, result;
    } cases[] = {
        {0, 100, 1, 0},
        {1, 100, 200, 1},
        {3, 100, 200, 2},
        {1, 100, 3, 33},
        {2, 100, 3, 67},
        {4095, 100, 4096, 100},
        {-1, 100, 200, -1},
        {1, -100, 200, -1},
        {5, 100, 0, -1},
        {INT32_MAX, INT32_MAX, 1, -1},
        {INT32_MAX, 2, 2, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hwlink::MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(UploadFigures, TimerTickShowsProgressAndAcknowledgesTheEnd) {
    struct Case {
        bool active, done;
        std::optional<int32_t> shown;
        bool activeAfter, doneAfter;
    } cases[] = {
        {false, false, std::nullopt, false, false}, // idle
        {true, false, 42, true, false},             // writing: the figure is shown
        {true, true, 42, false, true},              // writing ended: shown, then released
        {false, true, std::nullopt, false, false},  // after the completion: done cleared
    };
    for (const Case& c : cases) {
        UploadFlags f;
        f.UploadActive = c.active;
        f.UploadDone = c.done;
        f.UploadProgress = 42;
        EXPECT_EQ(UploadTimerTick(f), c.shown);
        EXPECT_EQ(f.UploadActive, c.activeAfter);
        EXPECT_EQ(f.UploadDone, c.doneAfter);
    }
}

TEST_F(UploadFiles, FindsTheCompileStepsFileWhoseNameDiffersInCase) {
    const std::string upper = Write("Demo.HEX", ":00000001FF\r\n");
    EXPECT_EQ(FindUploadFile(upper), upper);
#ifdef _WIN32
    // The system itself ignores letter case: the name as given opens the file.
    EXPECT_EQ(FindUploadFile((dir / "demo.hex").string()), (dir / "demo.hex").string());
#else
    EXPECT_EQ(FindUploadFile((dir / "demo.hex").string()), upper);
#endif
    EXPECT_EQ(FindUploadFile((dir / "demo.he").string()), "");
    EXPECT_EQ(FindUploadFile((dir / "nofolder" / "demo.hex").string()), "");
    EXPECT_EQ(FindUploadFile(""), "");
    fs::create_directories(dir / "dir.hex"); // a folder is no file
    EXPECT_EQ(FindUploadFile((dir / "DIR.HEX").string()), "");
}

TEST_F(UploadFiles, AMissingOrRejectedFileOnlyRestartsTheBoard) {
    struct Case {
        const char* name;
        const char* text; // nullptr: no file
        Outcome outcome;
        int32_t badLine;
    } cases[] = {
        {"missing.hex", nullptr, Outcome::NoFile, 0},
        {"bad.hex", ":0100000001FE\r\n:0100010002FF\r\n:00000001FF\r\n", Outcome::BadChecksum, 2},
        {"empty.hex", ":00000001FF\r\n", Outcome::NoData, 0},
    };
    for (const Case& c : cases) {
        const std::string path = c.text ? Write(c.name, c.text) : (dir / c.name).string();
        RecordedLink r;
        UploadFlags flags;
        const UploadReport report = Upload(r.link, flags, path);
        EXPECT_EQ(report.outcome, c.outcome) << c.name;
        EXPECT_EQ(report.badLine, c.badLine) << c.name;
        EXPECT_EQ(report.written, 0);
        EXPECT_EQ(r.lines->SentBytes(), kRestart) << c.name; // no erase, no write
        EXPECT_EQ(flags.UploadProgress, 100);
    }
}

TEST_F(UploadFiles, AnUnreadableFileIsReportedAndWritesNothing) {
    const std::string path = Write("locked.hex", ":0100000001FE\r\n");
#ifdef _WIN32
    // Windows keeps a file open without sharing from every other reader.
    const HANDLE lock = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    struct Unlock {
        HANDLE h;
        ~Unlock() { ::CloseHandle(h); }
    } unlock{lock};
#else
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    fs::permissions(path, fs::perms::none);
#endif
    RecordedLink r;
    UploadFlags flags;
    const UploadReport report = Upload(r.link, flags, path);
    EXPECT_EQ(report.outcome, Outcome::ReadError);
    EXPECT_EQ(DescribeUpload(report), "Cannot open file " + path + "; nothing written");
    EXPECT_EQ(r.lines->SentBytes(), kRestart);
}

TEST_F(UploadFiles, WritesTheWholeRangeUpToTheHighestRecord) {
    // Three bytes at 0x0010: the range is 0 to 0x12, the first sixteen written as FF.
    const std::string path = Write("one.hex", ":0300100012345651\r\n:00000001FF\r\n");
    RecordedLink r;
    UploadFlags flags;
    const UploadReport report = Upload(r.link, flags, path);
    EXPECT_EQ(report.outcome, Outcome::Written);
    EXPECT_EQ(report.size, 0x13);
    EXPECT_EQ(report.written, 0x13);

    std::vector<uint8_t> expected = EnableWriteBytes();
    expected.push_back(cmdEraseFlash);
    for (int a = 0; a < 0x13; ++a) {
        const uint8_t d = a < 0x10 ? 0xFF : std::vector<uint8_t>{0x12, 0x34, 0x56}[a - 0x10];
        const uint8_t frames[] = {uint8_t((a & 0xF) << 4 | 4),
                                  uint8_t((a >> 4) << 4 | 5),
                                  0x06,
                                  0x07,
                                  uint8_t((d & 0xF) << 4),
                                  uint8_t((d >> 4) << 4 | 1),
                                  0x02,
                                  0x03,
                                  cmdWriteFlash};
        expected.insert(expected.end(), std::begin(frames), std::end(frames));
    }
    expected.push_back(cmdResetAll);
    expected.insert(expected.end(), kRestart.begin(), kRestart.end());
    EXPECT_EQ(r.lines->SentBytes(), expected);

    int pauses = 0;
    for (const RecordedCall& c : r.lines->Calls())
        pauses += c.call == LineCall::Pause;
    EXPECT_EQ(pauses, 0x13); // one after every byte
}

TEST_F(UploadFiles, AnAssembledExampleLandsInTheBoardsFlashAndRuns) {
    machine::Machine m;
    assembler::Assembler a;
    const std::string source = (dir / "count.s").string();
    fs::copy_file(FIXTURES_DIR "/count.s", source);
    const auto compiled = assembler::Compile(
        m, a, assembler::SplitSourceLines(machine::ReadWholeFile(source)), source, true);
    ASSERT_EQ(compiled.outcome, assembler::CompileResult::Outcome::Assembled) << compiled.message;
    ASSERT_TRUE(fs::exists(dir / "count.HEX"));

    BoardLink b;
    b.link.WriteFlashByte(0xFFF, 0x00); // left over from before: the erase clears it
    UploadFlags flags;
    // The window proposes ".hex"; the compile step wrote ".HEX".
    const UploadReport report = Upload(b.link, flags, (dir / "count.hex").string(), true);
    EXPECT_EQ(report.outcome, Outcome::Written);
    EXPECT_TRUE(report.verified);
    EXPECT_EQ(report.written, m.CodeSize);
    EXPECT_EQ(DescribeUpload(report),
              "Upload done: " + std::to_string(m.CodeSize) + " bytes written and verified");

    for (int32_t i = 0; i < machine::kMemorySize; ++i)
        ASSERT_EQ(b.link.ReadFlashByte(i), i < m.CodeSize ? m.CodeMemory[size_t(i)] : 0xFF) << i;
    // The upload ends by starting the CPU on the new program: it counts on P3.
    EXPECT_TRUE(b.board.CpuRunning());
    const uint16_t count = b.link.ReadPort(3);
    for (int i = 0; i < 1000 && b.link.ReadPort(3) == count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NE(b.link.ReadPort(3), count);
}

TEST_F(UploadFiles, CancelWhileByteKMinusOneIsWrittenLeavesExactlyKBytes) {
    machine::Machine m;
    const std::string path = WriteImage("big.hex", 300, m);
    for (int32_t k : {1, 57}) {
        BoardLink b;
        UploadFlags flags;
        std::atomic<int> writes{0};
        std::vector<uint8_t> afterCancel;
        b.board.SetByteObserver([&](uint8_t byte) {
            if (writes >= k) afterCancel.push_back(byte);
            // Cancel is pressed during the write of byte k - 1.
            if (byte == cmdWriteFlash && ++writes == k) flags.UploadActive = false;
        });
        const UploadReport report = Upload(b.link, flags, path);
        EXPECT_EQ(report.outcome, Outcome::Cancelled);
        EXPECT_EQ(report.written, k);
        EXPECT_EQ(DescribeUpload(report), "Cancelled after " + std::to_string(k) + " bytes");
        const auto flash = b.board.Snapshot().cpu.CodeMemory;
        for (int32_t i = 0; i < 300; ++i)
            ASSERT_EQ(flash[size_t(i)], i < k ? m.CodeMemory[size_t(i)] : 0xFF) << k << " " << i;
        // Reset after the loop, then at once the restart.
        EXPECT_EQ(afterCancel,
                  (std::vector<uint8_t>{cmdResetAll, cmdResetAll, cmdResetPC, cmdStartCPU}));
    }
}

TEST_F(UploadFiles, VerifyReportsTheFirstByteThatReadsBackWrong) {
    machine::Machine m;
    const std::string path = WriteImage("v.hex", 40, m);
    BoardLink b;
    int writes = 0;
    // The cells at 9 and 20 do not keep what is written to them.
    b.board.SetByteObserver([&](uint8_t byte) {
        if (byte != cmdWriteFlash) return;
        if (writes == 9) b.board.PokeFlash(9, 0x00);
        if (writes == 20) b.board.PokeFlash(20, 0x01);
        ++writes;
    });
    UploadFlags flags;
    const UploadReport report = Upload(b.link, flags, path, true);
    EXPECT_EQ(report.outcome, Outcome::VerifyFailed);
    EXPECT_EQ(report.written, 40);
    EXPECT_FALSE(report.verified);
    EXPECT_EQ(report.verifyAddress, 9);
    EXPECT_EQ(DescribeUpload(report), "Verify failed at address 009: wrote 42, read 00");
    EXPECT_TRUE(b.board.CpuRunning()); // restarted all the same
}

TEST_F(UploadFiles, TheWorkerWaitsForTheTickBeforeRestartingTheBoard) {
    const std::string path = Write("one.hex", ":01000000817E\r\n:00000001FF\r\n");
    BoardLink b;
    UploadFlags flags;
    std::atomic<bool> finished{false};
    UploadReport report;
    std::thread worker([&] {
        report = RunUpload(b.link, flags, path);
        finished = true;
    });
    // Nobody ticks: the worker has written and waits with UploadActive still set.
    while (!flags.UploadDone)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_FALSE(finished);
    EXPECT_FALSE(b.board.CpuRunning());     // Enable Write stopped it
    EXPECT_EQ(UploadTimerTick(flags), 100); // the tick shows 100 and releases the worker
    worker.join();
    EXPECT_EQ(report.outcome, Outcome::Written);
    EXPECT_TRUE(b.board.CpuRunning());
    EXPECT_EQ(UploadTimerTick(flags), std::nullopt); // the next tick clears UploadDone
    EXPECT_FALSE(flags.UploadDone);
}

TEST_F(UploadFiles, TerminateEndsItBeforeWritingAndWithoutATick) {
    machine::Machine m;
    const std::string path = WriteImage("t.hex", 50, m);
    {
        // Set before the file is read: nothing is written; the board is restarted.
        RecordedLink r;
        UploadFlags flags;
        const std::atomic<bool> terminated{true};
        const UploadReport report = RunUpload(r.link, flags, path, false, &terminated);
        EXPECT_EQ(report.outcome, Outcome::Cancelled);
        EXPECT_EQ(report.written, 0);
        EXPECT_EQ(r.lines->SentBytes(), kRestart);
    }
    {
        // Set while the worker waits for a tick that never comes.
        BoardLink b;
        UploadFlags flags;
        std::atomic<bool> terminated{false};
        std::thread closing([&] {
            while (!flags.UploadDone)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            terminated = true;
        });
        const UploadReport report = RunUpload(b.link, flags, path, false, &terminated);
        closing.join();
        EXPECT_EQ(report.outcome, Outcome::Written);
        EXPECT_TRUE(b.board.CpuRunning());
    }
}

TEST_F(UploadFiles, WindowActionsDuringAnUploadNeverBreakItsFrames) {
    machine::Machine m;
    const std::string path = WriteImage("busy.hex", 200, m);
    BoardLink b;
    UploadFlags flags;
    std::atomic<bool> done{false};
    std::thread ui([&] {
        // What a user may press meanwhile: port writes and reads, register reads.
        for (uint16_t v = 0; !done; ++v) {
            b.link.WritePort(2, v);
            const uint16_t read = b.link.ReadPort(2);
            EXPECT_TRUE(read == v || read == 0) << read; // 0 when the upload's reset came between
            b.link.ReadPC();
        }
    });
    const UploadReport report = Upload(b.link, flags, path, true);
    done = true;
    ui.join();
    EXPECT_EQ(report.outcome, Outcome::Written);
    EXPECT_TRUE(report.verified);
}

TEST(LinkThreads, ClosingThePortWhileAnotherThreadSendsIsSafe) {
    EmulatedBoard board;
    Link link(BoardOrSerialOpener(board));
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        while (!stop) {
            link.WritePort(1, 0x1234);
            link.ReadPort(1);
        }
    });
    for (int i = 0; i < 200; ++i) {
        link.OpenPort(kBoardSimulatorName);
        std::this_thread::yield();
        link.ClosePort();
    }
    stop = true;
    sender.join();
    link.OpenPort(kBoardSimulatorName);
    // Frames were never cut by a close: the register loads always arrive whole.
    link.WritePort(1, 0x4321);
    EXPECT_EQ(link.ReadPort(1), 0x4321);
}
