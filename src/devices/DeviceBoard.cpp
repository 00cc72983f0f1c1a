/*
 * Keeps an ordered list of devices and works out the port values that follow from each accepted
 * change. A change checks its index and arguments first, then writes to the list, and for an input
 * device calls Update, which recomputes the touched ports from all devices on them. No port value
 * is cached: HasInput and InputValue scan the list on each call. FollowPorts runs the other way,
 * from port values to device states. A port or option handed in, by a call or in a wiring text,
 * passes IsValidWiring before it is stored, so later code indexes and shifts by them unchecked.
 */
#include "devices/DeviceBoard.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "machine/HexText.h"

namespace devices {

namespace {

struct KindName {
    DeviceKind kind;
    std::string_view name;
};
// One table serves both directions, so a name that WiringText writes is one that FromWiringText
// reads. With fewer rows than kDeviceKinds the rest would be zero-filled, that is Leds with an
// empty name, and an empty kind field would then parse as LEDs.
constexpr std::array<KindName, kDeviceKinds> kKindNames = {{
    {DeviceKind::Leds, "leds"},
    {DeviceKind::Switches, "switches"},
    {DeviceKind::Buttons, "buttons"},
    {DeviceKind::SevenSegment, "digits"},
    {DeviceKind::NumberDisplay, "number"},
    {DeviceKind::Keypad, "keypad"},
}};

std::string_view NameOf(DeviceKind kind) {
    for (const auto& k : kKindNames)
        if (k.kind == kind) return k.name;
    return {};
}

std::optional<DeviceKind> KindNamed(std::string_view name) {
    for (const auto& k : kKindNames)
        if (k.name == name) return k.kind;
    return std::nullopt;
}

// "P0" to "PF"; lower-case hexadecimal digits are taken as well.
std::optional<int> PortNamed(std::string_view text) {
    if (text.size() != 2 || text[0] != 'P') return std::nullopt;
    const int digit = machine::HexDigitValue(text[1]);
    if (digit < 0) return std::nullopt;
    return digit;
}

// Turns the option field into a number without checking its range: "0" or "99" for buttons comes
// back as a value, and IsValidWiring in DeviceNamed refuses it.
std::optional<int> OptionNamed(DeviceKind kind, std::string_view text) {
    if (kind == DeviceKind::NumberDisplay) {
        if (text == "hex") return kHex;
        if (text == "dec") return kDecimal;
        return std::nullopt;
    }
    int value = 0;
    // Two characters hold the largest count, 16, and cannot overflow an int.
    if (text.empty() || text.size() > 2) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be used up: from_chars stops after the 4 in "4x" without an error, and
    // only the end pointer shows the rest.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool HasOption(DeviceKind kind) {
    return kind == DeviceKind::Buttons || kind == DeviceKind::SevenSegment ||
           kind == DeviceKind::NumberDisplay;
}

// One device of the wiring text, "kind:port" or "kind:port:option".
std::optional<Device> DeviceNamed(std::string_view item) {
    std::array<std::string_view, 3> fields;
    size_t count = 0;
    // Cuts the item at its colons: "buttons:P4:4" gives "buttons", "P4" and "4". Without a further
    // colon, substr takes all that is left and the loop ends.
    for (;;) {
        const size_t colon = item.find(':');
        // Tested before the store, so a fourth field is refused instead of being written past the
        // array.
        if (count == fields.size()) return std::nullopt;
        fields[count++] = item.substr(0, colon);
        if (colon == std::string_view::npos) break;
        item.remove_prefix(colon + 1);
    }
    const auto kind = KindNamed(fields[0]);
    // The third field must be there exactly when the kind has an option: "leds:P2:0" and
    // "buttons:P4" are both refused.
    if (!kind || count < 2 || (count == 3) != HasOption(*kind)) return std::nullopt;
    const auto port = PortNamed(fields[1]);
    // A kind without an option gets 0, the one value IsValidWiring takes for it.
    const auto option = count == 3 ? OptionNamed(*kind, fields[2]) : std::optional<int>(0);
    if (!port || !option || !IsValidWiring(*kind, *port, *option)) return std::nullopt;
    return Device{*kind, *port, *option, 0};
}

} // namespace

DeviceBoard DeviceBoard::DefaultWiring() {
    DeviceBoard board;
    board.devices_ = {
        {DeviceKind::Keypad, 0, 0, 0},  {DeviceKind::SevenSegment, 1, 1, 0},
        {DeviceKind::Leds, 2, 0, 0},    {DeviceKind::Switches, 3, 0, 0},
        {DeviceKind::Buttons, 4, 4, 0}, {DeviceKind::NumberDisplay, 5, kHex, 0},
    };
    return board;
}

bool DeviceBoard::ValidIndex(int index) const {
    return index >= 0 && index < static_cast<int>(devices_.size());
}

InputUpdate DeviceBoard::Update(std::initializer_list<int> ports) const {
    std::vector<int> touched(ports);
    std::sort(touched.begin(), touched.end());
    // Unique drops only equal neighbours, hence the sort before it. SetPort names the same port
    // twice when a device is set to the port it already has, and that must give one entry.
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    InputUpdate update{true, {}};
    for (int port : touched)
        if (HasInput(port)) update.ports.push_back({port, InputValue(port)});
    return update;
}

InputUpdate DeviceBoard::Add(DeviceKind kind, int port, int option) {
    if (static_cast<int>(devices_.size()) >= kMaxDevices || !IsValidWiring(kind, port, option))
        return {};
    devices_.push_back({kind, port, option, 0});
    return IsInput(kind) ? Update({port}) : InputUpdate{true, {}};
}

InputUpdate DeviceBoard::Remove(int index) {
    if (!ValidIndex(index)) return {};
    // A copy, because the erase moves the later devices down one place and a reference would then
    // show another device. Their indexes drop by one as well.
    const Device gone = devices_[static_cast<size_t>(index)];
    devices_.erase(devices_.begin() + index);
    return IsInput(gone.kind) ? Update({gone.port}) : InputUpdate{true, {}};
}

InputUpdate DeviceBoard::SetPort(int index, int port) {
    if (!ValidIndex(index)) return {};
    Device& d = devices_[static_cast<size_t>(index)];
    if (!IsValidWiring(d.kind, port, d.option)) return {};
    // Both ports can change, so the old one is kept before it is overwritten. If switches giving
    // 0x0003 move to a port where buttons give 0x0004, that port becomes 0x0007, and the old port
    // is reported only if another input device remains there.
    const int old = d.port;
    d.port = port;
    return IsInput(d.kind) ? Update({old, port}) : InputUpdate{true, {}};
}

InputUpdate DeviceBoard::SetOption(int index, int option) {
    if (!ValidIndex(index)) return {};
    Device& d = devices_[static_cast<size_t>(index)];
    if (!IsValidWiring(d.kind, d.port, option)) return {};
    // Going from eight buttons to four, a state of 0x00F1 is cut to 0x0001 below; with 16 buttons
    // the mask is 0xFFFF, as the shift is done in unsigned int.
    d.option = option;
    if (d.kind != DeviceKind::Buttons) return {true, {}};
    // Buttons that are taken away are no longer held.
    d.state &= static_cast<uint16_t>((1u << option) - 1u);
    return Update({d.port});
}

InputUpdate DeviceBoard::SetSwitch(int index, int bit, bool on) {
    if (!ValidIndex(index) || bit < 0 || bit > 15) return {};
    Device& d = devices_[static_cast<size_t>(index)];
    if (d.kind != DeviceKind::Switches) return {};
    const auto mask = static_cast<uint16_t>(1u << bit);
    d.state = on ? static_cast<uint16_t>(d.state | mask) : static_cast<uint16_t>(d.state & ~mask);
    return Update({d.port});
}

InputUpdate DeviceBoard::SetButton(int index, int bit, bool held) {
    if (!ValidIndex(index)) return {};
    Device& d = devices_[static_cast<size_t>(index)];
    // The option is the button count, so bit 4 of a four-button device is refused.
    if (d.kind != DeviceKind::Buttons || bit < 0 || bit >= d.option) return {};
    const auto mask = static_cast<uint16_t>(1u << bit);
    d.state = held ? static_cast<uint16_t>(d.state | mask) : static_cast<uint16_t>(d.state & ~mask);
    return Update({d.port});
}

InputUpdate DeviceBoard::PressKey(int index, int key) {
    if (!ValidIndex(index) || key < 0 || key > 15) return {};
    Device& d = devices_[static_cast<size_t>(index)];
    if (d.kind != DeviceKind::Keypad) return {};
    // The key replaces the state instead of being ORed in: 3 and then 5 gives 5, not 7.
    d.state = static_cast<uint16_t>(key);
    return Update({d.port});
}

// Each input device takes its state from its own port alone, so devices sharing a port all follow
// the same value. What they cannot show is lost: from 0x0013, four buttons take 0x0003 and a
// keypad takes 0, and InputValue may then differ from the port.
void DeviceBoard::FollowPorts(const PortArray& ports) {
    for (Device& d : devices_) {
        if (!IsInput(d.kind)) continue;
        const uint16_t value = ports[static_cast<size_t>(d.port)];
        switch (d.kind) {
        case DeviceKind::Switches: d.state = value; break;
        case DeviceKind::Buttons:
            d.state = static_cast<uint16_t>(value & ((1u << d.option) - 1u));
            break;
        case DeviceKind::Keypad: d.state = value <= 15 ? value : 0; break;
        default: break;
        }
    }
}

bool DeviceBoard::HasInput(int port) const {
    return std::any_of(devices_.begin(), devices_.end(),
                       [port](const Device& d) { return d.port == port && IsInput(d.kind); });
}

// Gives 0 also for a port without input devices; HasInput tells the two cases apart.
uint16_t DeviceBoard::InputValue(int port) const {
    uint16_t value = 0;
    for (const Device& d : devices_)
        if (d.port == port && IsInput(d.kind)) value = static_cast<uint16_t>(value | d.state);
    return value;
}

std::vector<PortValue> DeviceBoard::InputValues() const {
    std::vector<PortValue> values;
    for (int port = 0; port < 16; ++port)
        if (HasInput(port)) values.push_back({port, InputValue(port)});
    return values;
}

std::vector<Display> DeviceBoard::Show(const PortArray& ports) const {
    std::vector<Display> shown;
    shown.reserve(devices_.size());
    for (const Device& d : devices_)
        shown.push_back(ShowOn(d, ports));
    return shown;
}

std::string DeviceBoard::WiringText() const {
    std::string text;
    for (const Device& d : devices_) {
        if (!text.empty()) text += ';';
        text += NameOf(d.kind);
        text += ":P";
        text += machine::HexDigit(static_cast<uint32_t>(d.port));
        if (d.kind == DeviceKind::NumberDisplay)
            text += d.option == kDecimal ? ":dec" : ":hex";
        else if (HasOption(d.kind))
            text += ":" + std::to_string(d.option);
    }
    return text;
}

std::optional<DeviceBoard> DeviceBoard::FromWiringText(std::string_view text) {
    DeviceBoard board;
    // Without this, the loop would see one empty item and refuse the text.
    if (text.empty()) return board;
    for (;;) {
        const size_t semicolon = text.find(';');
        const auto device = DeviceNamed(text.substr(0, semicolon));
        // One bad item or a device beyond kMaxDevices refuses the whole text, so no partial board
        // is returned. A trailing ";" leaves an empty item and is refused too.
        if (!device || static_cast<int>(board.devices_.size()) >= kMaxDevices) return std::nullopt;
        board.devices_.push_back(*device);
        if (semicolon == std::string_view::npos) break;
        text.remove_prefix(semicolon + 1);
    }
    return board;
}

} // namespace devices
