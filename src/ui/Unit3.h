#pragma once
// The Connection window: opens a serial port (or the emulated board), drives the board
// by hand (ports, register A, the program counter, the CPU, single flash bytes) and
// uploads a program. It owns the link and the emulated board, and composes the group
// "Upload Program" (UploadPanel) and the group "Actions" (BoardActions), keeping the
// handlers it has always had as one-line entry points into them. Its commands are in
// Unit3.cpp, its controls made and placed in ConnectionControls.cpp.

#include <QWidget>

#include <functional>
#include <memory>

#include "link/EmulatedBoard.h"
#include "link/Link.h"
#include "ui/connection/BoardActions.h"
#include "ui/connection/UploadPanel.h"

class QComboBox;
class QPushButton;
class QTimer;

namespace ui {

class TForm3 : public QWidget {
    Q_OBJECT

  public:
    // sourceFileName gives the main window's source file name whenever the window is shown.
    explicit TForm3(std::function<QString()> sourceFileName, QWidget* parent = nullptr);
    // Stops and joins a running upload first.
    ~TForm3() override;

    // The main window's "Connect": shows the window, or brings it to the front.
    void ShowConnection();

    // Where a port name leads; by default "Board simulator" to the emulated board and
    // every other name to a serial device.
    void SetPortOpener(hwlink::PortOpener opener);
    hwlink::EmulatedBoard& Board() { return board_; }
    bool PortHandleValid() const { return link_.PortHandleValid(); }
    bool UploadRunning() const { return GroupBox2->Running(); }

  public slots:
    void FormShow();
    void Button1Click();
    void Button2Click() { close(); }
    void ComList1Change(int index);
    void PortList1Change(int index) { GroupBox1->PortListChange(index); }
    void ActionsButton1Click();
    void WritePort1Click() { GroupBox1->WritePort(); }
    void ReadPort1Click() { GroupBox1->ReadPort(); }
    void SignP1Click() { GroupBox1->SignChanged(); }
    void ReadA1Click() { GroupBox1->ReadA(); }
    void ReadPC1Click() { GroupBox1->ReadPC(); }
    void ResetPC1Click() { GroupBox1->SendCommand(hwlink::cmdResetPC); }
    void StopCPU1Click() { GroupBox1->SendCommand(hwlink::cmdStopCPU); }
    void StartCPU1Click() { GroupBox1->SendCommand(hwlink::cmdStartCPU); }
    void StepCPU1Click() { GroupBox1->SendCommand(hwlink::cmdStepCPU); }
    void ResetAll1Click() { GroupBox1->SendCommand(hwlink::cmdResetAll); }
    void FlashAdrEdit1Change() { GroupBox1->FlashAddressChanged(); }
    void UpDown1Click() { GroupBox1->UpDownClicked(); }
    // Write and WrNext: Sender's "Tag" property chooses (1 for the next address).
    void WriteFlash1Click() { GroupBox1->WriteFlash(Next(sender())); }
    void ReadFlash1Click() { GroupBox1->ReadFlash(Next(sender())); }
    void Button3Click() { GroupBox1->EnableWrite(); }
    void EraseFlash1Click() { GroupBox1->EraseFlash(); }
    void OpenButton1Click() { GroupBox2->ChooseFile(); }
    void Timer1Timer();
    void ProgressTimer1Timer() { GroupBox2->ShowProgress(); }
    void StartButton1Click() { GroupBox2->Start(); }
    void CancelButton1Click() { GroupBox2->Cancel(); }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A new text size places the controls anew, for their new sizes.
    void changeEvent(QEvent* event) override;

  private:
    void FormCreate();
    void FormClose();
    // The controls, made and placed (ConnectionControls.cpp).
    void BuildControls();
    void PlaceControls();
    void RefreshPortList();
    void FitFormHeight(QWidget* control);
    void ClosePortAndCollapse();
    static bool Next(const QObject* sender) {
        return sender != nullptr && sender->property("Tag").toInt() == 1;
    }

    std::function<QString()> sourceFileName_;

    // The board outlives the link, whose port may lead to it; the link outlives the
    // upload's worker, which the destructor stops first.
    hwlink::EmulatedBoard board_;
    hwlink::Link link_;

    int LastComIndex = 0;
    int Timer1Tag = 0; // the blink phase
    QPoint lastPlace_;
    bool placed_ = false;

    QComboBox* ComList1;
    QPushButton* Button1;
    QPushButton* Button2;
    UploadPanel* GroupBox2;
    QPushButton* ActionsButton1;
    BoardActions* GroupBox1;
    QTimer* Timer1;
};

} // namespace ui
