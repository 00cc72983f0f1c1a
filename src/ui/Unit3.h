#pragma once
// The Connection window: opens a serial port (or the emulated board), drives the board
// by hand (ports, register A, the program counter, the CPU, single flash bytes) and
// uploads a program. It owns the link, the emulated board and the upload flags. Its
// commands are in Unit3.cpp, its controls in ConnectionControls.cpp.

#include <QWidget>

#include <functional>
#include <memory>

#include "link/EmulatedBoard.h"
#include "link/Link.h"
#include "link/TUpLoad.h"
#include "link/Upload.h"
#include "ui/connection/TUpDown.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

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
    bool UploadRunning() const { return uploadRunning_; }

  public slots:
    void FormShow();
    void Button1Click();
    void Button2Click();
    void ComList1Change(int index);
    void PortList1Change(int index);
    void ActionsButton1Click();
    void WritePort1Click();
    void ReadPort1Click();
    void SignP1Click();
    void ReadA1Click();
    void ReadPC1Click();
    void ResetPC1Click();
    void StopCPU1Click();
    void StartCPU1Click();
    void StepCPU1Click();
    void ResetAll1Click();
    void FlashAdrEdit1Change();
    void UpDown1Click();
    void WriteFlash1Click();
    void ReadFlash1Click();
    void Button3Click();
    void EraseFlash1Click();
    void OpenButton1Click();
    void Timer1Timer();
    void ProgressTimer1Timer();
    void StartButton1Click();
    void CancelButton1Click();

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
    // The edit boxes as many digits wide as they were made, in the font of now.
    void FitEditWidths();
    void RefreshPortList();
    void FitFormHeight(QWidget* control);
    void ClosePortAndCollapse();
    void AdvanceFlashAddress();
    int32_t HexBoxValue(const QLineEdit* edit) const;
    // One board action on the port open now. When a line call of it failed, one box
    // says why (however many of its calls failed) and the result is false: what it read
    // came from no board and is not shown.
    bool BoardAction(const std::function<void(hwlink::PortSession& port)>& action);
    void UploadCompleted(const hwlink::UploadReport& report);

    std::function<QString()> sourceFileName_;

    // The board outlives the link, whose port may lead to it; the link outlives the worker.
    hwlink::EmulatedBoard board_;
    hwlink::Link link_;
    hwlink::UploadFlags flags_;
    hwlink::UploadMeter meter_;
    std::unique_ptr<hwlink::TUpLoad> UpLoad1; // the worker started last
    bool uploadRunning_ = false;

    int LastComIndex = 0;
    int LastPortIndex = 0;
    int Timer1Tag = 0; // the blink phase
    QPoint lastPlace_;
    bool placed_ = false;

    QComboBox* ComList1;
    QPushButton* Button1;
    QPushButton* Button2;
    QGroupBox* GroupBox2;
    QLineEdit* ProgName1;
    QToolButton* OpenButton1;
    QPushButton* StartButton1;
    QPushButton* CancelButton1;
    QCheckBox* Verify1;
    QProgressBar* ProgressBar1;
    QLabel* UploadStatus1;
    QPushButton* ActionsButton1;
    QGroupBox* GroupBox1;
    QComboBox* PortList1;
    QPushButton* WritePort1;
    QPushButton* ReadPort1;
    QLineEdit* PortEdit1;
    QCheckBox* SignP1;
    QLabel* Label1;
    QPushButton* ReadA1;
    QLineEdit* AccuEdit1;
    QLabel* Label2;
    QPushButton* ReadPC1;
    QLineEdit* PcEdit1;
    QLabel* Label5;
    QPushButton* ResetPC1;
    QPushButton* StopCPU1;
    QPushButton* StartCPU1;
    QPushButton* StepCPU1;
    QPushButton* ResetAll1;
    QLabel* Label3;
    QLineEdit* FlashAdrEdit1;
    TUpDown* UpDown1;
    QLabel* Label4;
    QLineEdit* FlashDataEdit1;
    QPushButton* WriteFlash1;
    QPushButton* WriteFlash2;
    QPushButton* ReadFlash1;
    QPushButton* ReadFlash2;
    QPushButton* Button3;
    QPushButton* EraseFlash1;
    QFileDialog* OpenDialog1;
    QTimer* Timer1;
    QTimer* ProgressTimer1;
};

} // namespace ui
