#pragma once
// The device panel: the devices wired to the simulator's ports, drawn and worked by the
// user, and the wiring itself (add or remove a device, choose its port and option).
// The board (devices::DeviceBoard, the model's) is the panel's state; the widgets show it. The
// panel never writes the machine's ports: output devices show the values handed to
// ShowPorts, and a change of an input device is announced by InputChanged for whoever
// owns the machine to hand into it. The wiring is remembered between sessions.

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/DeviceBoard.h"

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace ui {

class LedRow;
class NumberDisplay;
class SegmentDigits;

class DevicePanel : public QWidget {
    Q_OBJECT
  public:
    // Reads the wiring from the settings into board (one of its own when null, which
    // must outlive the panel); the default wiring when none is stored or the stored
    // one cannot be read.
    explicit DevicePanel(QWidget* parent = nullptr, devices::DeviceBoard* board = nullptr);

    // The output devices show these port values; only what changed is repainted.
    void ShowPorts(const std::array<uint16_t, 16>& ports);
    // The input devices too show what the ports hold (after the machine went back in
    // time or was reset): see DeviceBoard::FollowPorts. Nothing is announced.
    void FollowPorts(const std::array<uint16_t, 16>& ports);
    // Announces every input port's value (InputChanged), for a machine that starts
    // reading the panel (the emulated board's CPU once it runs).
    void AnnounceInputs();

    // Wide enough for the widest device beside the vertical scroll bar, so that no
    // device's controls stand beyond the panel's edge while the window has the room.
    QSize sizeHint() const override;

    const devices::DeviceBoard& Board() const { return board_; }
    // What each device shows now, one entry per device of Board().
    const std::vector<devices::Display>& Shown() const { return shown_; }

    // Wiring commands, as the panel's own controls give them. Each change is stored in
    // the settings; a change that touches input ports emits InputChanged for them.
    void AddDevice(devices::DeviceKind kind);
    void RemoveDevice(int index);
    void SetDevicePort(int index, int port);
    void SetDeviceOption(int index, int option);
    void RestoreDefaultWiring();

  signals:
    // An input device (or a change of wiring) gave port a new value.
    void InputChanged(int port, uint16_t value);
    // Devices were added, removed or rewired.
    void WiringChanged();

  private:
    // The widgets of one device, the ones that follow the board's state.
    struct Card {
        QWidget* frame = nullptr;
        LedRow* leds = nullptr;
        SegmentDigits* digits = nullptr;
        NumberDisplay* number = nullptr;
        QLabel* key = nullptr;
        std::vector<QToolButton*> switches; // index = bit
    };

    void Rebuild();
    Card MakeCard(int index);
    QWidget* MakeHeader(int index);
    void ShowInputs(int index);
    void ShowOutput(int index);
    void Apply(const devices::InputUpdate& update, bool wiring);
    void SaveWiring() const;

    std::unique_ptr<devices::DeviceBoard> ownBoard_;
    devices::DeviceBoard& board_;
    std::array<uint16_t, 16> ports_{};
    std::vector<devices::Display> shown_;
    std::vector<Card> cards_;
    QScrollArea* scroll_;
};

// The name of a device kind as the panel shows it ("LEDs", "Keypad", ...).
QString DeviceKindName(devices::DeviceKind kind);

} // namespace ui
