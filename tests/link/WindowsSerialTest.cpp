// The Windows serial lines. Their Win32 calls are checked through a recording double
// of the calls, against the same recorded call sequences as the POSIX lines; the
// system's own calls are tried only on names that are no serial port. No COM port of
// the machine running the tests is ever opened (under Wine, COM1 would be the host's
// /dev/ttyS0).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <string>

#include "LineSequences.h"
#include "TempFolder.h"
#include "link/Link.h"
#include "link/WindowsSerial.h"

using namespace hwlink;

namespace {

const HANDLE kPort = reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x4242));

struct CreateCall {
    std::string name;
    DWORD access, shareMode;
    LPSECURITY_ATTRIBUTES security;
    DWORD creation, flags;
    HANDLE templateFile;
};

// The Win32 calls of the Windows lines, recorded. Nothing is opened: the double hands
// out a made-up handle. Each EscapeCommFunction and GetCommModemStatus is recorded as
// the line call it makes; an EscapeCommFunction of any other kind is kept apart.
class RecordingComm : public Win32Comm {
  public:
    bool openFails = false;
    bool isPort = true;
    bool linesFail = false;
    std::deque<bool> dsr;
    std::vector<CreateCall> created;
    DCB applied{};
    int setStateCalls = 0;
    std::vector<RecordedCall> lineCalls;
    std::vector<DWORD> otherFunctions;
    std::vector<HANDLE> closed;

    HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                       DWORD creation, DWORD flags, HANDLE templateFile) override {
        created.push_back({name, access, shareMode, security, creation, flags, templateFile});
        return openFails ? INVALID_HANDLE_VALUE : kPort;
    }
    BOOL GetCommState(HANDLE port, LPDCB dcb) override {
        EXPECT_EQ(port, kPort);
        if (!isPort) return FALSE;
        // A port left by another program with flow control of every kind.
        const DWORD length = dcb->DCBlength;
        *dcb = DCB{};
        dcb->DCBlength = length;
        dcb->BaudRate = CBR_115200;
        dcb->ByteSize = 7;
        dcb->Parity = EVENPARITY;
        dcb->fOutxCtsFlow = dcb->fOutxDsrFlow = dcb->fDsrSensitivity = TRUE;
        dcb->fOutX = dcb->fInX = TRUE;
        dcb->fDtrControl = DTR_CONTROL_HANDSHAKE;
        dcb->fRtsControl = RTS_CONTROL_HANDSHAKE;
        return TRUE;
    }
    BOOL SetCommState(HANDLE port, LPDCB dcb) override {
        EXPECT_EQ(port, kPort);
        applied = *dcb;
        ++setStateCalls;
        return TRUE;
    }
    BOOL EscapeCommFunction(HANDLE port, DWORD function) override {
        EXPECT_EQ(port, kPort);
        switch (function) {
        case SETBREAK: return Line(LineCall::SetBreak);
        case CLRBREAK: return Line(LineCall::ClearBreak);
        case SETRTS: return Line(LineCall::SetRts);
        case CLRRTS: return Line(LineCall::ClearRts);
        case SETDTR: return Line(LineCall::SetDtr);
        case CLRDTR: return Line(LineCall::ClearDtr);
        default: otherFunctions.push_back(function); return TRUE;
        }
    }
    BOOL GetCommModemStatus(HANDLE port, LPDWORD status) override {
        EXPECT_EQ(port, kPort);
        lineCalls.push_back({LineCall::GetDsr});
        if (linesFail) {
            *status = MS_DSR_ON; // what a failed call leaves must not be read
            return FALSE;
        }
        const bool on = !dsr.empty() && dsr.front();
        if (!dsr.empty()) dsr.pop_front();
        // The other inputs are on, so only the DSR bit may be read.
        *status = MS_CTS_ON | MS_RING_ON | MS_RLSD_ON | (on ? MS_DSR_ON : 0);
        return TRUE;
    }
    BOOL CloseHandle(HANDLE handle) override {
        closed.push_back(handle);
        return TRUE;
    }
    DWORD GetLastError() override { return ERROR_GEN_FAILURE; }

  private:
    BOOL Line(LineCall call) {
        lineCalls.push_back({call});
        return linesFail ? FALSE : TRUE;
    }
};

// A link whose ports open on the recording double.
struct WindowsRecordedLink {
    RecordingComm comm;
    Link link{[this](const std::string& name) -> std::unique_ptr<SerialLines> {
        return WindowsSerialLines::Open(DevicePathForPort(name), comm);
    }};
};

} // namespace

TEST(WindowsSerialCalls, EveryLinkOperationMakesTheRecordedLineCalls) {
    for (const LineSequenceCase& c : LineSequenceCases()) {
        SCOPED_TRACE(c.what);
        const RecordedSequence expected = RecordOnTheLineInterface(c);
        WindowsRecordedLink r;
        ASSERT_TRUE(r.link.OpenPort("COM1"));
        r.comm.dsr.assign(c.dsr.begin(), c.dsr.end());
        EXPECT_EQ(c.op(r.link), expected.answer);
        EXPECT_EQ(CallLetters(r.comm.lineCalls), CallLetters(expected.calls));
        EXPECT_TRUE(r.comm.otherFunctions.empty());
    }
}

TEST(WindowsSerialCalls, OpensTheDeviceExclusivelyByItsWin32Name) {
    WindowsRecordedLink r;
    ASSERT_TRUE(r.link.OpenPort("COM12"));
    ASSERT_EQ(r.comm.created.size(), 1u);
    const CreateCall& c = r.comm.created[0];
    EXPECT_EQ(c.name, "\\\\.\\COM12");
    EXPECT_EQ(c.access, static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE));
    EXPECT_EQ(c.shareMode, 0u); // exclusive
    EXPECT_EQ(c.security, nullptr);
    EXPECT_EQ(c.creation, static_cast<DWORD>(OPEN_EXISTING));
    EXPECT_EQ(c.flags, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(c.templateFile, nullptr);
    EXPECT_TRUE(r.comm.lineCalls.empty()); // no line is set at opening
    r.link.ClosePort();
    EXPECT_EQ(r.comm.closed, std::vector<HANDLE>{kPort});
}

TEST(WindowsSerialCalls, SetsNineThousandSixHundredBaudWithoutFlowControl) {
    WindowsRecordedLink r;
    ASSERT_TRUE(r.link.OpenPort("COM1"));
    ASSERT_EQ(r.comm.setStateCalls, 1);
    const DCB& d = r.comm.applied;
    EXPECT_EQ(d.DCBlength, sizeof(DCB));
    EXPECT_EQ(d.BaudRate, static_cast<DWORD>(CBR_9600));
    EXPECT_EQ(d.ByteSize, 8);
    EXPECT_EQ(d.Parity, NOPARITY);
    EXPECT_EQ(d.StopBits, ONESTOPBIT);
    EXPECT_TRUE(d.fBinary);
    // RTS and DTR move only when the link moves them; no line holds anything back.
    EXPECT_EQ(d.fDtrControl, static_cast<DWORD>(DTR_CONTROL_DISABLE));
    EXPECT_EQ(d.fRtsControl, static_cast<DWORD>(RTS_CONTROL_DISABLE));
    EXPECT_FALSE(d.fOutxCtsFlow);
    EXPECT_FALSE(d.fOutxDsrFlow);
    EXPECT_FALSE(d.fDsrSensitivity);
    EXPECT_FALSE(d.fOutX);
    EXPECT_FALSE(d.fInX);
}

TEST(WindowsSerialCalls, APortThatDoesNotOpenOrIsNoSerialPortIsReportedAsOnLinux) {
    WindowsRecordedLink r;
    r.comm.openFails = true;
    EXPECT_FALSE(r.link.OpenPort("COM3"));
    EXPECT_FALSE(r.link.PortHandleValid());
    EXPECT_TRUE(r.comm.closed.empty());

    r.comm.openFails = false;
    r.comm.isPort = false;
    EXPECT_FALSE(r.link.OpenPort("COM3"));
    EXPECT_EQ(r.comm.closed, std::vector<HANDLE>{kPort});
    EXPECT_EQ(r.comm.setStateCalls, 0);
}

TEST(WindowsSerialCalls, FailingLineCallsLeaveTheLinkGoing) {
    WindowsRecordedLink r;
    ASSERT_TRUE(r.link.OpenPort("COM1"));
    r.comm.linesFail = true;
    r.link.EnableWrite();
    r.link.WriteFlashByte(0x10, 0x5A);
    EXPECT_EQ(r.link.ReadPC(), kNoAnswer); // a failed status query reads as DSR off
    EXPECT_EQ(r.link.ReadFlashByte(0x10), 0xFF);
    EXPECT_EQ(r.comm.lineCalls.size(), 28u * 27 + 9 * 27 + (27 + 77) + (5 * 27 + 77));
}

TEST(WindowsSerialCalls, TheFirstFailingCallIsThePortsFaultUntilTaken) {
    RecordingComm comm;
    const auto port = WindowsSerialLines::Open("\\\\.\\COM1", comm);
    ASSERT_NE(port, nullptr);
    port->SetRts(true);
    EXPECT_EQ(messages::Text(port->TakeFault()), "");
    comm.linesFail = true;
    port->SetDtr(true);
    port->DsrOn();
    const std::string fault = messages::Text(port->TakeFault());
    EXPECT_EQ(fault.rfind("the port's control lines cannot be set: ", 0), 0u) << fault;
    EXPECT_GT(fault.size(), 40u) << "the system's reason follows";
    EXPECT_NE(fault.back(), '\n');
    EXPECT_EQ(messages::Text(port->TakeFault()), "");
    port->DsrOn();
    EXPECT_EQ(messages::Text(port->TakeFault()).rfind("the port's DSR line cannot be read: ", 0),
              0u);
}

TEST(WindowsSerialPorts, ComNamesBecomeWin32DeviceNames) {
    struct Case {
        const char* port;
        const char* device;
    } cases[] = {
        {"COM1", "\\\\.\\COM1"},
        {"COM4", "\\\\.\\COM4"},
        {"COM10", "\\\\.\\COM10"},
        {"com3", "\\\\.\\com3"},
        {"COM256", "\\\\.\\COM256"},
        {"COM257", "COM257"},
        {"COM0", "COM0"},
        {"COM", "COM"},
        {"COM1x", "COM1x"},
        {"\\\\.\\COM7", "\\\\.\\COM7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DevicePathForPort(c.port), c.device) << c.port;
}

// The system's calls, on names that are no serial port.
TEST(WindowsSerialPorts, WhatIsNoSerialPortDoesNotOpen) {
    EXPECT_EQ(WindowsSerialLines::Open("\\\\.\\BRIMSEL_NO_SUCH_PORT"), nullptr);
    EXPECT_EQ(WindowsSerialLines::Open("C:\\nonexistent\\COMX"), nullptr);
    const testsupport::TempFolder dir;
    const std::string file = dir.Write("not_a_port", "x");
    EXPECT_EQ(WindowsSerialLines::Open(file), nullptr);
    std::filesystem::remove(file); // fails if the failed open had left the file open
    EXPECT_FALSE(std::filesystem::exists(file));
    Link link;
    EXPECT_FALSE(link.OpenPort("\\\\.\\BRIMSEL_NO_SUCH_PORT"));
}

TEST(WindowsPause, OneMillisecondIsNeitherShortNorATimerTickLong) {
    // A plain sleep lasts a whole tick of the system timer, 15.6 ms by default, which
    // would make an upload of 4096 bytes take a minute longer.
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    for (int i = 0; i < 21; ++i) {
        const auto start = Clock::now();
        PauseFor(std::chrono::milliseconds(1));
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    EXPECT_GE(ms.front(), 1.0);
    EXPECT_LT(ms[10], 8.0) << "median pause in ms";
    // The figures, for a person reading the log (the accuracy goal is a benchmark's).
    RecordProperty("shortest_ms", std::to_string(ms.front()));
    RecordProperty("median_ms", std::to_string(ms[10]));
    RecordProperty("longest_ms", std::to_string(ms.back()));
}
