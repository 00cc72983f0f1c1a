#pragma once
// GroupBox1, the Connection window's "Actions": the board driven by hand over the port
// open now: a port written and read (signed or not), register A and the program counter
// read, the program counter reset, the CPU stopped, started and stepped, the modules
// reset, single flash bytes written and read (at an address or the next one), writes
// enabled and the flash erased. A line call that fails shows one box saying why.

#include <QGroupBox>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hwlink {
class Link;
class PortSession;
} // namespace hwlink

namespace ui {

class TUpDown;

class BoardActions : public QGroupBox {
    Q_OBJECT
  public:
    BoardActions(hwlink::Link& link, QWidget* parent);

    void PortListChange(int index);
    void WritePort();
    void ReadPort();
    // The port's value anew, signed or not.
    void SignChanged();
    void ReadA();
    void ReadPC();
    // One command byte to the board: reset the PC, stop, start or step the CPU, reset
    // the modules.
    void SendCommand(uint8_t command);
    void FlashAddressChanged();
    void UpDownClicked();
    // The byte at the flash address, or at the next one (next).
    void WriteFlash(bool next);
    void ReadFlash(bool next);
    void EnableWrite();
    void EraseFlash();

    // The group's first row, below which the window places it (PortList1's width).
    QComboBox* PortList1;

  private:
    void AdvanceFlashAddress();
    int32_t HexBoxValue(const QLineEdit* edit) const;
    // One board action on the port open now. When a line call of it failed, one box
    // says why (however many of its calls failed) and the result is false: what it read
    // came from no board and is not shown.
    bool BoardAction(const std::function<void(hwlink::PortSession& port)>& action);

    hwlink::Link& link_;
    int lastPortIndex_ = 0;
    QLineEdit* PortEdit1;
    QCheckBox* SignP1;
    QLineEdit* AccuEdit1;
    QLineEdit* PcEdit1;
    QLineEdit* FlashAdrEdit1;
    TUpDown* UpDown1;
    QLineEdit* FlashDataEdit1;
};

} // namespace ui
