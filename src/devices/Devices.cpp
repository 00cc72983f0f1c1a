/*
 * Checks the wiring of a device and computes what it shows from the port values, changing neither.
 * ShowOn chooses by kind and fills one field of Display, leaving the rest at their defaults, so an
 * input device yields an empty Display.
 */
#include "devices/Devices.h"

#include <string>

#include "machine/HexText.h"

namespace devices {

int DefaultOption(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::Buttons: return 4;
    case DeviceKind::SevenSegment: return 1;
    case DeviceKind::NumberDisplay: return kHex;
    default: return 0;
    }
}

bool IsValidWiring(DeviceKind kind, int port, int option) {
    if (port < 0 || port > 15) return false;
    switch (kind) {
    case DeviceKind::Buttons: return option >= 1 && option <= 16;
    // Digits 2 and 3 are read from port + 1, which PF does not have.
    case DeviceKind::SevenSegment: return option >= 1 && option <= (port < 15 ? 4 : 2);
    case DeviceKind::NumberDisplay: return option == kHex || option == kDecimal;
    case DeviceKind::Leds:
    case DeviceKind::Switches:
    case DeviceKind::Keypad: return option == 0;
    }
    return false;
}

uint8_t DigitSegments(const Device& display, const PortArray& ports, int digit) {
    if (display.kind != DeviceKind::SevenSegment || digit < 0 || digit >= display.option) return 0;
    const int port = display.port + digit / 2;
    if (port > 15) return 0;
    const uint16_t value = ports[static_cast<size_t>(port)];
    // With 0x3F06 on its port, digit 0 gets 0x06 and digit 1 gets 0x3F.
    return static_cast<uint8_t>(digit % 2 == 0 ? value & 0xFFu : value >> 8);
}

std::string NumberText(const Device& display, const PortArray& ports) {
    if (display.kind != DeviceKind::NumberDisplay) return {};
    // The mask keeps the index within the sixteen ports even for a device that never passed
    // IsValidWiring.
    const uint16_t value = ports[static_cast<size_t>(display.port & 15)];
    return display.option == kDecimal ? std::to_string(value) : machine::Hex(value, 4);
}

Display ShowOn(const Device& device, const PortArray& ports) {
    Display shown;
    switch (device.kind) {
    case DeviceKind::Leds: shown.leds = ports[static_cast<size_t>(device.port & 15)]; break;
    case DeviceKind::SevenSegment:
        // The bound of 4 is the size of digits, so a larger option cannot write past it.
        for (int d = 0; d < device.option && d < 4; ++d)
            shown.digits[static_cast<size_t>(d)] = DigitSegments(device, ports, d);
        break;
    case DeviceKind::NumberDisplay: shown.text = NumberText(device, ports); break;
    default: break;
    }
    return shown;
}

} // namespace devices
