// The upload: its figures, its hand-shake with the timer, and whole uploads into the
// recording port and into the emulated board.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "SystemReason.h"
#include "TempFolder.h"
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
    return RunUpload(PortSession(link), flags, file, verify);
}

class UploadFiles : public ::testing::Test {
  protected:
    testsupport::TempFolder folder;
    const fs::path dir = folder.Path();
    std::string Write(const std::string& name, const std::string& text) {
        return folder.Write(name, text);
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

TEST(UploadFigures, MeterShowsBytesPercentAndTimeLeftFromThePaceSeen) {
    using Clock = UploadMeter::Clock;
    using std::chrono::milliseconds;
    const Clock::time_point t0{};
    struct Sample {
        int32_t written, size;
        int ms;
        std::string text;
    } samples[] = {
        {0, 0, 0, ""}, // nothing being written
        {0, 4096, 0, "0 of 4096 bytes written, 0 %"},
        {100, 4096, 100, "100 of 4096 bytes written, 2 %"}, // the pace is not known yet
        {200, 4096, 1100, "200 of 4096 bytes written, 4 %, 0:39 left"},
        {1100, 4096, 10100, "1100 of 4096 bytes written, 26 %, 0:30 left"},
        {4095, 4096, 40000,
         "4095 of 4096 bytes written, 99 %, 0:01 left"}, // never rounded up to 100
        {4096, 4096, 40000, "4096 of 4096 bytes written, 100 %, 0:00 left"},
    };
    UploadMeter meter;
    for (const Sample& s : samples)
        EXPECT_EQ(meter.Text(s.written, s.size, t0 + milliseconds(s.ms)), s.text);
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
    // Messages name the file that was read, found whatever the case of the name typed,
    // and show a name holding "%1" as it is.
    struct Case {
        const char* onDisk; // nullptr: no file
        const char* typed;
        const char* text;
        Outcome outcome;
        std::string message; // FILE stands for the path of the file read
    } cases[] = {
        {nullptr, "missing.hex", nullptr, Outcome::NoFile, "No such file: FILE"},
        {"Bad%1.HEX", "bad%1.hex", ":0100000001FE\r\n:0100010002FF\r\n:00000001FF\r\n",
         Outcome::BadChecksum, "Bad checksum in line 2 of FILE"},
        {"empty.hex", "empty.hex", ":00000001FF\r\n", Outcome::NoData, "No data in FILE"},
        // An extended address beyond the flash is named as such; a record of another type
        // fails the reader's checksum, which leaves the type out: that is what is said.
        {"Ext.hex", "ext.HEX", ":020000040001F9\r\n:0100000001FE\r\n:00000001FF\r\n",
         Outcome::ExtendedAddress,
         "Extended address record (type 04) in line 1 of FILE: addresses from 10000 on lie "
         "beyond the 4096-byte flash"},
        {"seg.hex", "seg.hex", ":0100000001FE\r\n:020000021000EC\r\n", Outcome::ExtendedAddress,
         "Extended address record (type 02) in line 2 of FILE: addresses from 10000 on lie "
         "beyond the 4096-byte flash"},
        {"six.hex", "six.hex", ":0100000001FE\r\n:020000060000F8\r\n", Outcome::UnsupportedRecord,
         "Unsupported record type 06 in line 2 of FILE"},
        // A data record with a bad checksum stays a bad checksum.
        {"data.hex", "data.hex", ":0100000001FF\r\n", Outcome::BadChecksum,
         "Bad checksum in line 1 of FILE"},
        {"far.hex", "far.hex", ":02FFF00001020C\r\n:00000001FF\r\n", Outcome::NoData,
         "No data in FILE (1 record beyond the 4096-byte flash skipped)"},
        // Cut at a line end: every record passes, and before, the upload said "1 bytes
        // written". A line that only looks like an end record is none.
        {"cut.hex", "cut.hex", ":0100000001FE\r\n", Outcome::NoEndRecord,
         "no end record: the file may be cut short"},
        {"cut2.hex", "cut2.hex", ":0100000001FE\r\n00000001FF\r\n:00000002FE\r\n",
         Outcome::NoEndRecord, "no end record: the file may be cut short"},
    };
    for (const Case& c : cases) {
        if (c.onDisk) Write(c.onDisk, c.text);
        const std::string path = (dir / c.typed).string();
        RecordedLink r;
        UploadFlags flags;
        const UploadReport report = Upload(r.link, flags, path, true);
        EXPECT_EQ(report.outcome, c.outcome) << c.typed;
        std::string expected = c.message + "; nothing written";
#ifdef _WIN32
        // Names that differ only in case name the same file there: it is opened as typed.
        const char* read = c.typed;
#else
        const char* read = c.onDisk != nullptr ? c.onDisk : c.typed;
#endif
        if (const size_t at = expected.find("FILE"); at != std::string::npos)
            expected.replace(at, 4, (dir / read).string());
        EXPECT_EQ(DescribeUpload(report), expected);
        EXPECT_EQ(report.written, 0);
        EXPECT_EQ(r.lines->SentBytes(), kRestart) << c.typed; // no erase, no write
        EXPECT_EQ(flags.UploadProgress, 100);
    }
}

TEST_F(UploadFiles, RecordsBeyondTheFlashAreCountedAndTheRestIsWritten) {
    // Two records beyond 0xFFF (one of them starting inside the flash) are left out.
    const std::string path = Write("beyond.hex", ":0300100012345651\r\n:02FFF00001020C\r\n"
                                                 ":040FFE0011223344E3\r\n:00000001FF\r\n");
    BoardLink b;
    UploadFlags flags;
    const UploadReport report = Upload(b.link, flags, path, true);
    EXPECT_EQ(report.outcome, Outcome::Written);
    EXPECT_EQ(report.skipped, 2);
    EXPECT_EQ(DescribeUpload(report),
              "19 bytes written (2 records beyond the 4096-byte flash skipped), verified");
    EXPECT_EQ(b.link.ReadFlashByte(0x12), 0x56);
    EXPECT_TRUE(b.board.CpuRunning());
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
    EXPECT_EQ(DescribeUpload(report), "Cannot open file " + path + ": " +
                                          testsupport::SystemReason(testsupport::Failure::Locked) +
                                          "; nothing written");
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
    EXPECT_EQ(DescribeUpload(report), std::to_string(m.CodeSize) + " bytes written, verified");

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

TEST_F(UploadFiles, VerifyReadsEachByteBackAndStopsAtTheFirstThatDiffers) {
    machine::Machine m;
    const std::string path = WriteImage("v.hex", 40, m);
    BoardLink b;
    std::atomic<int> writes{0};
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
    EXPECT_EQ(report.written, 10);
    EXPECT_EQ(writes, 10); // nothing is written after the byte that failed
    EXPECT_FALSE(report.verified);
    EXPECT_EQ(report.verifyAddress, 9);
    EXPECT_EQ(DescribeUpload(report), "Verify failed at address 009: wrote 42, read 00");
    EXPECT_TRUE(b.board.CpuRunning()); // restarted all the same
}

TEST_F(UploadFiles, AFlashReadOfFFFFIsABoardThatDoesNotAnswer) {
    // Before, the read-back took the low 8 bits of the answer: an FF image "verified"
    // against a line that nothing drives, and a silent board's other bytes failed as a
    // flash fault ("Verify failed at address 001: wrote 00, read FF").
    const std::string ff = Write("ff.hex", ":04000000FFFFFFFF00\r\n:00000001FF\r\n");
    const std::string two = Write("two.hex", ":02000000FF00FF\r\n:00000001FF\r\n");
    for (const std::string& path : {ff, two}) {
        RecordedLink silent; // every DSR query reads off
        UploadFlags flags;
        const UploadReport report = Upload(silent.link, flags, path, true);
        EXPECT_EQ(report.outcome, Outcome::NoAnswer) << path;
        EXPECT_EQ(DescribeUpload(report), "the board does not answer: no reply on DSR");
        EXPECT_FALSE(flags.UploadActive); // no tick shows 100
        const std::vector<uint8_t> sent = silent.lines->SentBytes();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), cmdWriteFlash), 1) << path;
        EXPECT_EQ(std::count(sent.begin(), sent.end(), cmdReadFlash), 1) << path;
        EXPECT_TRUE(std::equal(kRestart.begin(), kRestart.end(), sent.end() - 3));
    }
    // A board that answers sends an erased byte as 00FF: it verifies.
    BoardLink b;
    UploadFlags flags;
    EXPECT_EQ(DescribeUpload(Upload(b.link, flags, ff, true)), "4 bytes written, verified");
}

TEST_F(UploadFiles, FailingLineCallsEndTheUploadNamingTheFault) {
    // Before, an upload to a port whose line calls all failed said "58 bytes written".
    machine::Machine m;
    const std::string path = WriteImage("f.hex", 58, m);
    const std::string reason = "the port's control lines cannot be set: Input/output error";
    constexpr size_t kEnableAndErase = 29 * 27;      // Enable Write's 28 frames and the erase
    constexpr size_t kByte = 9 * 27 + (5 * 27 + 77); // a flash write and its read-back
    struct Case {
        size_t workingCalls; // line calls before the adapter is pulled out
        bool verify;
        int32_t written;
        std::string message;
    } cases[] = {
        {0, true, 0, reason + "; nothing written"},
        {0, false, 0, reason + "; nothing written"},
        {kEnableAndErase - 1, true, 0, reason + "; nothing written"}, // the erase's last call
        {kEnableAndErase + 20 * kByte + 5, true, 20, reason + "; stopped after 20 bytes"},
        {kEnableAndErase + 20 * kByte + 9 * 27 + 5, true, 21, reason + "; stopped after 21 bytes"},
        {kEnableAndErase + 20 * 9 * 27 + 5, false, 20, reason + "; stopped after 20 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + (c.verify ? " verify" : ""));
        RecordedLink r;
        r.lines->FailAfter(c.workingCalls, reason);
        // The board's answers to the read-backs: each byte, bit 15 first, DSR on for a 0.
        std::vector<bool> answers;
        for (int32_t i = 0; i < 58; ++i)
            for (int bit = 15; bit >= 0; --bit)
                answers.push_back(((m.CodeMemory[size_t(i)] >> bit) & 1) == 0);
        r.lines->ScriptDsr(answers);
        UploadFlags flags;
        const UploadReport report = Upload(r.link, flags, path, c.verify);
        EXPECT_EQ(report.outcome, Outcome::LineFault);
        EXPECT_EQ(report.written, c.written);
        EXPECT_EQ(DescribeUpload(report), c.message);
        EXPECT_FALSE(flags.UploadActive);
        // Nothing more is written after the operation that failed; the restart is tried.
        const std::vector<uint8_t> sent = r.lines->SentBytes();
        EXPECT_LE(std::count(sent.begin(), sent.end(), cmdWriteFlash), c.written + 1);
        EXPECT_TRUE(std::equal(kRestart.begin(), kRestart.end(), sent.end() - 3));
    }
    // Lines that fail only for the restart leave the program on a stopped board.
    RecordedLink r;
    r.lines->FailAfter(kEnableAndErase + 58 * 9 * 27 + 27, reason);
    UploadFlags flags;
    const UploadReport report = Upload(r.link, flags, path, false);
    EXPECT_EQ(report.outcome, Outcome::LineFault);
    EXPECT_EQ(DescribeUpload(report), reason + "; stopped after 58 bytes");
}

TEST_F(UploadFiles, ClosingThePortEndsTheUploadAtOnceAndALaterPortGetsNothing) {
    machine::Machine m;
    const std::string path = WriteImage("c.hex", 300, m);
    enum When { BeforeStart, WhileWriting, WhileWaitingForTheTick };
    for (When when : {BeforeStart, WhileWriting, WhileWaitingForTheTick}) {
        BoardLink b;
        std::mutex mutex;
        std::vector<uint8_t> received;
        std::atomic<int> writes{0};
        b.board.SetByteObserver([&](uint8_t byte) {
            std::lock_guard<std::mutex> guard(mutex);
            received.push_back(byte);
            writes += byte == cmdWriteFlash;
        });
        const PortSession port(b.link);
        UploadFlags flags;
        size_t atClose = 0;
        auto closeAndReopen = [&] {
            b.link.ClosePort();
            {
                std::lock_guard<std::mutex> guard(mutex);
                atClose = received.size();
            }
            b.link.OpenPort(kBoardSimulatorName); // the same board, on a port opened later
        };
        if (when == BeforeStart) closeAndReopen();
        std::thread closer([&] {
            if (when == WhileWriting)
                while (writes < 30)
                    std::this_thread::yield();
            if (when == WhileWaitingForTheTick)
                while (!flags.UploadDone)
                    std::this_thread::yield();
            if (when != BeforeStart) closeAndReopen();
        });
        // Nobody ticks: only the closed port can end the wait.
        const UploadReport report = RunUpload(port, flags, path, true);
        closer.join();
        EXPECT_EQ(report.outcome, Outcome::PortClosed) << when;
        EXPECT_EQ(report.written, writes) << when;
        EXPECT_EQ(DescribeUpload(report),
                  "Cancelled: port closed after " + std::to_string(writes) + " bytes");
        if (when == WhileWriting) {
            EXPECT_LT(report.written, 300);
        } else if (when == WhileWaitingForTheTick) {
            EXPECT_EQ(report.written, 300);
        }
        EXPECT_FALSE(flags.UploadActive) << when; // so no tick shows 100
        std::lock_guard<std::mutex> guard(mutex);
        EXPECT_EQ(received.size(), atClose) << when;
    }
}

TEST_F(UploadFiles, TheWorkerWaitsForTheTickBeforeRestartingTheBoard) {
    const std::string path = Write("one.hex", ":01000000817E\r\n:00000001FF\r\n");
    BoardLink b;
    UploadFlags flags;
    std::atomic<bool> finished{false};
    UploadReport report;
    std::thread worker([&] {
        report = RunUpload(PortSession(b.link), flags, path, false);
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
        const UploadReport report = RunUpload(PortSession(r.link), flags, path, false, &terminated);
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
        const UploadReport report = RunUpload(PortSession(b.link), flags, path, false, &terminated);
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
