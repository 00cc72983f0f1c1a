#pragma once
// The devices that can stand on the ports in the simulator: what kinds there are, their
// options, and what an output device shows for given port values. The ports themselves
// stay plain storage (RDX reads a port, WRX writes it); an output device only looks at
// a port's value, and an input device's changes are handed into the port from outside.

#include <array>
#include <cstdint>
#include <string>

namespace devices {

using PortArray = std::array<uint16_t, 16>;

enum class DeviceKind : uint8_t {
    Leds,          // output: sixteen LEDs, LED i lit while bit i of the port is 1
    Switches,      // input: sixteen toggle switches, switch i sets bit i while on
    Buttons,       // input: push buttons 0 to count - 1, button i sets bit i while held
    SevenSegment,  // output: one to four seven-segment digits
    NumberDisplay, // output: the port's value as a hexadecimal or decimal number
    Keypad,        // input: sixteen keys 0 to F, the last key pressed is the value
};
inline constexpr int kDeviceKinds = 6;

inline constexpr bool IsInput(DeviceKind kind) {
    return kind == DeviceKind::Switches || kind == DeviceKind::Buttons ||
           kind == DeviceKind::Keypad;
}

// The segments of a digit as bits of a byte: bit 0 is segment a, bit 1 b, ..., bit 6 g
// and bit 7 the decimal point. The digit 0 (segments a to f) is 3FH, the digit 1 06H.
enum Segment : uint8_t {
    SegA = 0x01,
    SegB = 0x02,
    SegC = 0x04,
    SegD = 0x08,
    SegE = 0x10,
    SegF = 0x20,
    SegG = 0x40,
    SegPoint = 0x80,
};

// The segment patterns of the hexadecimal digits 0 to F (A, b, C, d, E, F).
inline constexpr std::array<uint8_t, 16> kHexDigitSegments = {
    0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71,
};

// Number bases of a NumberDisplay.
inline constexpr int kHex = 16;
inline constexpr int kDecimal = 10;

// One device wired to a port. option holds what the kind needs: the number of buttons
// (1 to 16), the number of digits (1 to 4) or the base of a number display (16 or 10);
// it is 0 for the other kinds. state is what the user has set on an input device: the
// switches that are on, the buttons held down, or the value of the last key pressed.
struct Device {
    DeviceKind kind = DeviceKind::Leds;
    int port = 0;
    int option = 0;
    uint16_t state = 0;

    bool operator==(const Device&) const = default;
};

// The option a new device of the kind gets: four buttons, one digit, hexadecimal.
int DefaultOption(DeviceKind kind);
// Whether the option fits the kind, and the port the option: a display of three or four
// digits takes a second port, the one after its own, so its own port is at most PE.
bool IsValidWiring(DeviceKind kind, int port, int option);

// The segments of digit d of a seven-segment device, digit 0 being the rightmost. Each
// digit takes one byte: digit 0 the low byte of the port, digit 1 its high byte, digits
// 2 and 3 the low and high byte of the next port.
uint8_t DigitSegments(const Device& display, const PortArray& ports, int digit);

// The text of a number display: four hexadecimal digits ("00FF") or the unsigned
// decimal value ("255").
std::string NumberText(const Device& display, const PortArray& ports);

// What an output device shows: the LEDs lit (bit i for LED i), the segments of each
// digit (index 0 the rightmost), the number's text. An input device shows nothing here.
struct Display {
    uint16_t leds = 0;
    std::array<uint8_t, 4> digits{};
    std::string text;

    bool operator==(const Display&) const = default;
};
Display ShowOn(const Device& device, const PortArray& ports);

} // namespace devices
