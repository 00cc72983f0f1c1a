// The frames the link puts on the lines, call by call, on the recording port.

#include <gtest/gtest.h>

#include "TestLinks.h"

using namespace hwlink;

namespace {

// The calls of one frame carrying b: break, then per bit RTS (r = cleared = 1) and a
// DTR pulse, then DTR set and break cleared.
std::string Frame(uint8_t b) {
    // Bits go out lowest first and RTS carries them inverted, so 0x19 gives rRRrrRRR on RTS. One
    // break, eight groups of three and two closing calls make the 27 calls per frame that the
    // length checks below count on.
    std::string s = "B";
    for (int bit = 0; bit < 8; ++bit)
        s += ((b >> bit) & 1) ? "rDd" : "RDd";
    // DTR ends set, and the read frame relies on that: it begins by clearing DTR, which is a
    // change only if the frame before left the line set.
    return s + "Db";
}

} // namespace

TEST(LinkFrames, SendByteDrivesEachLineOncePerChange) {
    struct Case {
        uint8_t byte;
        const char* rts; // RTS per bit, bit 0 first: R set (a 0), r cleared (a 1)
    } cases[] = {{0x00, "RRRRRRRR"}, {0xFF, "rrrrrrrr"}, {0x19, "rRRrrRRR"}};
    for (const Case& c : cases) {
        RecordedLink r;
        r.link.SendByte(c.byte);
        // Built from the table's hand-written letters rather than through Frame, so a wrong bit
        // order or RTS polarity in that helper cannot hide the same mistake in the link.
        std::string expected = "B";
        for (int bit = 0; bit < 8; ++bit)
            expected += std::string(1, c.rts[bit]) + "Dd";
        expected += "Db";
        EXPECT_EQ(CallLetters(r.lines->Calls()), expected) << int(c.byte);
        EXPECT_EQ(r.lines->Calls().size(), 27u);
    }
}

TEST(LinkFrames, CompositeOperationsSendTheirBytesInOrder) {
    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* what;
        std::function<void(Link&)> op;
        // The low digit of a byte picks its target: 4 to 7 are address nibbles 0 to 3, and 0 to 3
        // are data nibbles 0 to 3, with the nibble's value in the high digit. Bytes ending in 8 or
        // 9 here are commands. Writing 0x5A at 0x234 thus sends 44 35 26 07 for the address, A0 51
        // 02 03 for the data, then 18. Zero nibbles are sent too, since a skipped one would leave
        // an old digit in the register.
        Bytes bytes;
    } cases[] = {
        {"WritePort(13, 0x1000)",
         [](Link& l) { l.WritePort(13, 0x1000); },
         {0xD4, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x13, 0x08}},
        {"WriteFlashByte(0x1234, 0x5A) cuts the address to 0x234",
         [](Link& l) { l.WriteFlashByte(0x1234, 0x5A); },
         {0x44, 0x35, 0x26, 0x07, 0xA0, 0x51, 0x02, 0x03, 0x18}},
        {"WritePort(3, -1) loads 0xFFFF",
         [](Link& l) { l.WritePort(3, -1); },
         {0x34, 0x05, 0x06, 0x07, 0xF0, 0xF1, 0xF2, 0xF3, 0x08}},
        {"WritePort(0, 0x12345) loads 0x2345",
         [](Link& l) { l.WritePort(0, 0x12345); },
         {0x04, 0x05, 0x06, 0x07, 0x50, 0x41, 0x32, 0x23, 0x08}},
        {"port 16 is port 0",
         [](Link& l) { l.WritePort(16, 0); },
         {0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x08}},
        {"LoadNibbles(0x1234, data)",
         [](Link& l) { l.LoadNibbles(0x1234, kDataRegister); },
         {0x40, 0x31, 0x22, 0x13}},
        {"LoadNibbles(0xABC, address)",
         [](Link& l) { l.LoadNibbles(0xABC, kAddressRegister); },
         {0xC4, 0xB5, 0xA6, 0x07}},
        {"ReadPort(0x1F) loads port 15",
         [](Link& l) { l.ReadPort(0x1F); },
         {0xF4, 0x05, 0x06, 0x07, 0x28, 0x19}},
        {"ReadFlashByte(0xFFF)",
         [](Link& l) { l.ReadFlashByte(0xFFF); },
         {0xF4, 0xF5, 0xF6, 0x07, 0x38, 0x19}},
        {"ReadA", [](Link& l) { l.ReadA(); }, {0x48, 0x19}},
        {"ReadPC", [](Link& l) { l.ReadPC(); }, {0x68, 0x19}},
        {"EnableWrite",
         [](Link& l) { l.EnableWrite(); },
         {0x78,                                                   // stop the CPU
          0xD4, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x13, 0x08,   // P13 := 0x1000
          0xE4, 0x05, 0x06, 0x07, 0x10, 0x31, 0x02, 0x03, 0x08,   // P14 := 0x0031
          0xF4, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x83, 0x08}}, // P15 := 0x8000
    };
    for (const Case& c : cases) {
        // A new link for each case keeps the frames of earlier cases out of the comparison.
        RecordedLink r;
        c.op(r.link);
        // The clocks of a read frame add no byte here, so the read cases end with 0x19, the
        // command that shifts the word out.
        EXPECT_EQ(r.lines->SentBytes(), c.bytes) << c.what;
    }
}

TEST(LinkFrames, WriteFlashBytePausesAfterItsCommandFrame) {
    RecordedLink r;
    r.link.WriteFlashByte(0x1234, 0x5A);
    const auto calls = r.lines->Calls();
    // Four address nibbles, four data nibbles and the command make nine frames, so 243 line calls
    // and one pause.
    ASSERT_EQ(calls.size(), 9u * 27 + 1);
    EXPECT_EQ(calls.back(), (RecordedCall{LineCall::Pause, 1}));
    const std::string letters = CallLetters(calls);
    EXPECT_EQ(letters.substr(8 * 27, 27), Frame(cmdWriteFlash));
}

TEST(LinkFrames, ReadWordSamplesDsrBetweenDtrClearAndSet) {
    RecordedLink r;
    r.lines->ScriptDsr(std::vector<bool>(16, true));
    EXPECT_EQ(r.link.ReadWord(), 0); // DSR on carries a 0
    const std::string letters = CallLetters(r.lines->Calls());
    // The read frame sends no data: each of its sixteen groups clears DTR, queries DSR and sets
    // DTR again.
    std::string readFrame = "B";
    for (int i = 0; i < 16; ++i)
        readFrame += "d?D";
    readFrame += "b";
    EXPECT_EQ(letters, Frame(cmdShiftOut) + readFrame); // RTS untouched in the read frame
    // 27 calls for the command frame, then 1 + 16 * 3 + 1 = 50 for the read frame.
    EXPECT_EQ(letters.size(), 77u);
}

TEST(LinkFrames, ReadWordTakesTheFirstSampleAsBit15) {
    struct Case {
        std::vector<bool> dsr;
        uint16_t word;
    } cases[] = {
        {{}, 0xFFFF},                                             // DSR never on: a silent board
        {{true}, 0x7FFF},                                         // on for the first sample only
        {{false, false, false, false, false, false, false, false, // on for the last sample only
          false, false, false, false, false, false, false, true},
         0xFFFE},
        {{true, false, true, false, true, false, true, false, true, false, true, false, true, false,
          true, false},
         0x5555},
    };
    for (const Case& c : cases) {
        RecordedLink r;
        // Once a script runs out, DSR reads as off, which is a 1. That is why {true} clears bit 15
        // alone and gives 0x7FFF.
        r.lines->ScriptDsr(c.dsr);
        EXPECT_EQ(r.link.ReadWord(), c.word);
    }
}

TEST(LinkFrames, ReadFlashByteKeepsTheLowEightBits) {
    RecordedLink r;
    std::vector<bool> dsr(16, false); // 0xFFFF ...
    dsr[0] = dsr[7] = true;           // ... with bits 15 and 8 cleared: 0x7EFF
    r.lines->ScriptDsr(dsr);
    EXPECT_EQ(r.link.ReadFlashByte(0), 0xFF);
    // The last eight samples read as 00101010, or 0x2A. The first eight set the whole high byte,
    // which must not reach the result.
    r.lines->ScriptDsr({false, false, false, false, false, false, false, false, true, true, false,
                        true, false, true, false, true});
    EXPECT_EQ(r.link.ReadFlashByte(0), 0x2A);
}

TEST(LinkFrames, WithNoPortOpenNothingIsSentAndReadsGiveTheSilentValue) {
    RecordedLink r;
    r.link.ClosePort();
    EXPECT_FALSE(r.link.PortHandleValid());
    r.link.SendByte(cmdStartCPU);
    r.link.WriteFlashByte(1, 2);
    EXPECT_EQ(r.link.ReadWord(), kNoAnswer);
    EXPECT_EQ(r.link.ReadPC(), kNoAnswer);
    // An erased flash byte also reads 0xFF, so a caller has to ask PortHandleValid to tell the two
    // apart.
    EXPECT_EQ(r.link.ReadFlashByte(3), 0xFF);
}

TEST(LinkPorts, OpenFailsWhenThePortCannotBeOpenedAndReopenReplacesTheOldPort) {
    int opened = 0;
    Link link([&](const std::string& name) -> std::unique_ptr<SerialLines> {
        if (name != "COM2") return nullptr;
        ++opened;
        return std::make_unique<LineRecorder>();
    });
    EXPECT_FALSE(link.OpenPort("COM1"));
    EXPECT_FALSE(link.PortHandleValid());
    EXPECT_TRUE(link.OpenPort("COM2"));
    EXPECT_TRUE(link.PortHandleValid());
    EXPECT_FALSE(link.OpenPort("COM3")); // the old port is closed first
    EXPECT_FALSE(link.PortHandleValid());
    // COM3 was refused before the count, and the failed call does not reopen COM2 as a fallback.
    EXPECT_EQ(opened, 1);
}

#ifndef _WIN32 // WindowsSerialTest.cpp has the Windows names
// COMn becomes ttyS(n-1) for n from 1 to 4; names outside that range, device paths included, pass
// through unchanged.
TEST(LinkPorts, ComNamesMapToTheFirstFourSerialDevices) {
    EXPECT_EQ(DevicePathForPort("COM1"), "/dev/ttyS0");
    EXPECT_EQ(DevicePathForPort("COM4"), "/dev/ttyS3");
    EXPECT_EQ(DevicePathForPort("COM5"), "COM5");
    EXPECT_EQ(DevicePathForPort("/dev/ttyUSB0"), "/dev/ttyUSB0");
}
#endif
