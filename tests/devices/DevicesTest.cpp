// The devices on the ports: the segments and numbers the output devices show, the value
// the input devices give a port, and the wiring kept as text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/DeviceBoard.h"
#include "devices/Devices.h"

using namespace devices;

namespace {

PortArray PortsWith(std::initializer_list<std::pair<int, uint16_t>> values) {
    PortArray ports{};
    for (const auto& [port, value] : values)
        ports[static_cast<size_t>(port)] = value;
    return ports;
}

std::vector<PortValue> Values(std::initializer_list<PortValue> values) {
    return values;
}

// ---- What the output devices show ----

struct DigitCase {
    int port, digits;
    PortArray ports;
    std::array<uint8_t, 4> expected; // digit 0 (rightmost) first
};

TEST(SevenSegment, EachDigitTakesOneByteOfItsPortAndTheNext) {
    const DigitCase cases[] = {
        // One digit: the low byte; the high byte belongs to no digit.
        {1, 1, PortsWith({{1, 0xFF3F}}), {0x3F, 0, 0, 0}},
        // Two digits: low byte rightmost, high byte beside it.
        {1, 2, PortsWith({{1, 0x064F}}), {0x4F, 0x06, 0, 0}},
        // Four digits: the next port's bytes are digits 2 and 3.
        {6, 4, PortsWith({{6, 0x5B06}, {7, 0x804F}, {8, 0xFFFF}}), {0x06, 0x5B, 0x4F, 0x80}},
        // Three digits leave the high byte of the next port unshown.
        {2, 3, PortsWith({{2, 0x0102}, {3, 0x0403}}), {0x02, 0x01, 0x03, 0}},
        // PF holds at most two digits, both from its own port.
        {15, 2, PortsWith({{15, 0x7F6F}, {0, 0x1234}}), {0x6F, 0x7F, 0, 0}},
    };
    for (const auto& c : cases) {
        const Device display{DeviceKind::SevenSegment, c.port, c.digits, 0};
        EXPECT_EQ(ShowOn(display, c.ports).digits, c.expected) << "P" << c.port << " x" << c.digits;
    }
}

TEST(SevenSegment, BitsNameTheSegmentsAtoGAndThePoint) {
    // The patterns the example table writes: bit 0 is a, bit 6 is g, bit 7 the point.
    EXPECT_EQ(kHexDigitSegments[0], SegA | SegB | SegC | SegD | SegE | SegF);
    EXPECT_EQ(kHexDigitSegments[1], SegB | SegC);
    EXPECT_EQ(kHexDigitSegments[7], SegA | SegB | SegC);
    EXPECT_EQ(kHexDigitSegments[8], 0x7F);
    const Device display{DeviceKind::SevenSegment, 0, 1, 0};
    EXPECT_EQ(DigitSegments(display, PortsWith({{0, 0x80}}), 0), SegPoint);
    EXPECT_EQ(DigitSegments(display, PortsWith({{0, 0x40}}), 0), SegG);
    EXPECT_EQ(DigitSegments(display, PortsWith({{0, 0xFF}}), 1), 0) << "no second digit";
}

TEST(NumberDisplay, HexadecimalOrUnsignedDecimal) {
    const struct {
        int base;
        uint16_t value;
        const char* text;
    } cases[] = {
        {kHex, 0, "0000"},  {kHex, 0x00FF, "00FF"}, {kHex, 0xBEEF, "BEEF"},
        {kDecimal, 0, "0"}, {kDecimal, 255, "255"}, {kDecimal, 0xFFFF, "65535"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText({DeviceKind::NumberDisplay, 9, c.base, 0}, PortsWith({{9, c.value}})),
                  c.text);
}

TEST(Board, ShowsEachOutputDeviceFromItsPort) {
    const DeviceBoard board = DeviceBoard::DefaultWiring();
    const auto shown = board.Show(PortsWith({{0, 7}, {1, 0x4F}, {2, 0x8001}, {5, 0xBEEF}}));
    ASSERT_EQ(shown.size(), board.Devices().size());
    EXPECT_EQ(shown[0], Display{}) << "an input device shows nothing";
    EXPECT_EQ(shown[1].digits[0], 0x4F);
    EXPECT_EQ(shown[2].leds, 0x8001);
    EXPECT_EQ(shown[5].text, "BEEF");
}

// ---- The input devices and the rule that combines them ----

TEST(Keypad, TheLastKeyPressedIsThePortsValue) {
    DeviceBoard board;
    ASSERT_TRUE(board.Add(DeviceKind::Keypad, 0, 0).accepted);
    for (int key = 0; key < 16; ++key)
        EXPECT_EQ(board.PressKey(0, key).ports, Values({{0, static_cast<uint16_t>(key)}}));
    board.PressKey(0, 5);
    EXPECT_EQ(board.PressKey(0, 2).ports, Values({{0, 2}})) << "a key replaces the one before";
    for (int bad : {-1, 16})
        EXPECT_FALSE(board.PressKey(0, bad).accepted) << bad;
    EXPECT_EQ(board.InputValue(0), 2);
}

TEST(Buttons, SetTheirBitWhileHeldAndClearItOnRelease) {
    DeviceBoard board;
    ASSERT_TRUE(board.Add(DeviceKind::Buttons, 4, 4).accepted);
    EXPECT_EQ(board.SetButton(0, 0, true).ports, Values({{4, 0b0001}}));
    EXPECT_EQ(board.SetButton(0, 2, true).ports, Values({{4, 0b0101}}));
    EXPECT_EQ(board.SetButton(0, 0, false).ports, Values({{4, 0b0100}}));
    EXPECT_EQ(board.SetButton(0, 2, false).ports, Values({{4, 0}}));
    EXPECT_FALSE(board.SetButton(0, 4, true).accepted) << "only buttons 0 to 3 exist";
    EXPECT_FALSE(board.SetSwitch(0, 0, true).accepted) << "buttons are no switches";

    // Fewer buttons: one held beyond the new count is released.
    board.SetButton(0, 3, true);
    board.SetButton(0, 1, true);
    EXPECT_EQ(board.SetOption(0, 2).ports, Values({{4, 0b0010}}));
}

TEST(Inputs, SwitchesHeldButtonsAndTheKeyAreOredOnOnePort) {
    DeviceBoard board;
    board.Add(DeviceKind::Switches, 3, 0);
    board.Add(DeviceKind::Buttons, 3, 4);
    board.Add(DeviceKind::Keypad, 3, 0);
    board.Add(DeviceKind::Leds, 3, 0); // an output device adds nothing
    board.SetSwitch(0, 15, true);
    board.SetSwitch(0, 4, true);
    EXPECT_EQ(board.SetButton(1, 1, true).ports, Values({{3, 0x8012}}));
    EXPECT_EQ(board.PressKey(2, 0xC).ports, Values({{3, 0x801E}}));
    EXPECT_EQ(board.SetSwitch(0, 4, false).ports, Values({{3, 0x800E}}));
    EXPECT_EQ(board.SetButton(1, 1, false).ports, Values({{3, 0x800C}}));
    EXPECT_EQ(board.InputValues(), Values({{3, 0x800C}}));
}

TEST(Inputs, RewiringReportsEveryPortWhoseInputsChanged) {
    DeviceBoard board;
    board.Add(DeviceKind::Switches, 3, 0);
    board.Add(DeviceKind::Keypad, 3, 0);
    board.SetSwitch(0, 0, true);
    board.PressKey(1, 6);
    // The switches move to P8: P3 keeps the key only, P8 gets the switch.
    EXPECT_EQ(board.SetPort(0, 8).ports, Values({{3, 6}, {8, 1}}));
    // The keypad leaves P3 with no input device: nothing drives P3 any more.
    EXPECT_EQ(board.SetPort(1, 8).ports, Values({{8, 7}}));
    EXPECT_FALSE(board.HasInput(3));
    EXPECT_EQ(board.Remove(0).ports, Values({{8, 6}}));
    EXPECT_EQ(board.Remove(0).ports, Values({})) << "the last input device gone";
    EXPECT_TRUE(board.Remove(0).accepted == false) << "no device left to remove";

    // Output devices are moved without touching any input.
    board.Add(DeviceKind::Leds, 1, 0);
    const InputUpdate moved = board.SetPort(0, 2);
    EXPECT_TRUE(moved.accepted);
    EXPECT_TRUE(moved.ports.empty());
}

TEST(Wiring, RefusedChangesLeaveTheBoardAsItWas) {
    DeviceBoard board = DeviceBoard::DefaultWiring();
    const DeviceBoard before = board;
    EXPECT_FALSE(board.Add(DeviceKind::Leds, 16, 0).accepted);
    EXPECT_FALSE(board.Add(DeviceKind::Buttons, 4, 0).accepted);
    EXPECT_FALSE(board.Add(DeviceKind::SevenSegment, 15, 3).accepted) << "no port after PF";
    EXPECT_FALSE(board.SetPort(99, 1).accepted);
    EXPECT_FALSE(board.SetPort(2, -1).accepted);
    EXPECT_FALSE(board.SetOption(5, 8).accepted) << "a number is hexadecimal or decimal";
    EXPECT_FALSE(board.Remove(-1).accepted);
    EXPECT_FALSE(board.SetSwitch(3, 16, true).accepted);
    EXPECT_EQ(board, before);

    DeviceBoard full;
    for (int i = 0; i < kMaxDevices; ++i)
        ASSERT_TRUE(full.Add(DeviceKind::Leds, i % 16, 0).accepted);
    EXPECT_FALSE(full.Add(DeviceKind::Leds, 0, 0).accepted);
}

// ---- The wiring as text ----

TEST(WiringText, TheDefaultWiringReadsAsTheExamplesNameIt) {
    EXPECT_EQ(DeviceBoard::DefaultWiring().WiringText(),
              "keypad:P0;digits:P1:1;leds:P2;switches:P3;buttons:P4:4;number:P5:hex");
}

TEST(WiringText, RoundTripKeepsDevicesPortsAndOptions) {
    for (const char* text : {"", "leds:P2", "keypad:PF;keypad:PF", "digits:PE:4;digits:PF:2",
                             "buttons:PA:16;buttons:P0:1;number:PC:dec;switches:P7"}) {
        const auto board = DeviceBoard::FromWiringText(text);
        ASSERT_TRUE(board.has_value()) << text;
        EXPECT_EQ(board->WiringText(), text);
    }
    DeviceBoard changed = DeviceBoard::DefaultWiring();
    changed.SetSwitch(3, 2, true); // input states are not part of the wiring
    changed.SetOption(1, 4);
    changed.SetPort(1, 9);
    const auto back = DeviceBoard::FromWiringText(changed.WiringText());
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->Devices().size(), changed.Devices().size());
    EXPECT_EQ(back->Devices()[1], (Device{DeviceKind::SevenSegment, 9, 4, 0}));
    EXPECT_EQ(back->Devices()[3].state, 0);
}

TEST(WiringText, AnythingElseIsRefused) {
    std::string tooMany;
    for (int i = 0; i <= kMaxDevices; ++i)
        tooMany += (i == 0 ? "" : ";") + std::string("leds:P1");
    const std::string bad[] = {
        "leds",           "leds:",        "leds:P",           "leds:PG",
        "leds:P10",       "leds:p2",      "leds:P2:1",        "leds:P2:",
        "buttons:P4",     "buttons:P4:0", "buttons:P4:17",    "buttons:P4:+4",
        "buttons:P4:4:4", "digits:PF:3",  "digits:P1:5",      "number:P5:oct",
        "number:P5:16",   "lamp:P1",      "LEDS:P2",          "leds: P2",
        "leds:P2;",       ";leds:P2",     "leds:P2;;leds:P3", std::string("leds:P2\0", 8),
        tooMany,
    };
    for (const auto& text : bad)
        EXPECT_FALSE(DeviceBoard::FromWiringText(text).has_value()) << text;
    EXPECT_TRUE(DeviceBoard::FromWiringText(tooMany.substr(tooMany.find(';') + 1)).has_value())
        << "exactly the most devices a board holds";
}

} // namespace
