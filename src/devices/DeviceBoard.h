#pragma once
// The device board: which devices stand on which ports, the state of the input devices,
// and the value that the input devices of one port give together.
//
// The input rule: a port with input devices reads the OR of what each of them gives:
// the switches that are on, the buttons held down, and the value of the last key
// pressed on a keypad (0 until a key is pressed). Every change of an input device, and
// every change of the wiring that touches a port with input devices, yields the new
// value of each such port; whoever runs the machine hands that value into the port
// between two instructions. A program may still write such a port with WRX: its value
// then holds until the next change of an input device on it.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/Devices.h"

namespace devices {

// At most this many devices on one board.
inline constexpr int kMaxDevices = 32;

struct PortValue {
    int port;
    uint16_t value;

    bool operator==(const PortValue&) const = default;
};

// The result of a change: whether it was taken (an index, bit, key, port or option
// out of range is refused and changes nothing) and the new values of the input ports
// it touched, in port order.
struct InputUpdate {
    bool accepted = false;
    std::vector<PortValue> ports;
};

class DeviceBoard {
  public:
    // The wiring the example programs name: keypad on P0, one seven-segment digit on P1,
    // LEDs on P2, switches on P3, four push buttons on P4, a hexadecimal number display
    // on P5.
    static DeviceBoard DefaultWiring();

    const std::vector<Device>& Devices() const { return devices_; }

    // Wiring. A new device starts with its inputs released.
    InputUpdate Add(DeviceKind kind, int port, int option);
    InputUpdate Remove(int index);
    InputUpdate SetPort(int index, int port);
    InputUpdate SetOption(int index, int option);

    // The user's hand on the input devices.
    InputUpdate SetSwitch(int index, int bit, bool on);
    InputUpdate SetButton(int index, int bit, bool held);
    InputUpdate PressKey(int index, int key);

    // Whether the port has an input device, and the value its input devices give.
    // The input devices take the state that gives the ports' values, as far as the
    // devices can show it: the switches the bits that are set, the buttons held those of
    // their bits that are set, a keypad the key of a value up to 15 (none, 0, above).
    // For a machine gone back in time or restarted: the board shows what it reads.
    // Nothing is handed to the machine, so no InputUpdate.
    void FollowPorts(const PortArray& ports);

    bool HasInput(int port) const;
    uint16_t InputValue(int port) const;
    // The value of every port with an input device, in port order: what a run that
    // starts takes for those ports.
    std::vector<PortValue> InputValues() const;

    // What each device shows for the port values, one entry per device in order.
    std::vector<Display> Show(const PortArray& ports) const;

    // The wiring as one line of text, for the settings: the devices in order, separated
    // by ";", each its kind, its port and its option where the kind has one, e.g.
    // "keypad:P0;digits:P1:1;leds:P2;switches:P3;buttons:P4:4;number:P5:hex".
    // The input states are not part of it. An empty text is a board with no devices.
    std::string WiringText() const;
    // The board the text describes, or nothing when the text is not such a line.
    static std::optional<DeviceBoard> FromWiringText(std::string_view text);

    bool operator==(const DeviceBoard&) const = default;

  private:
    bool ValidIndex(int index) const;
    // The update for the ports given (each once, with inputs only), in port order.
    InputUpdate Update(std::initializer_list<int> ports) const;

    std::vector<Device> devices_;
};

} // namespace devices
