#pragma once
// GroupBox2, the Connection window's "Upload Program": the HEX file's name (chosen in
// the open dialog), Start and Cancel, Verify, and the upload on a worker of its own
// with its progress and its outcome. One upload at a time; it is bound to the port open
// at its start.

#include <QGroupBox>

#include <cstdint>
#include <memory>

#include "link/TUpLoad.h"
#include "link/Upload.h"

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

namespace hwlink {
class Link;
}

namespace ui {

class UploadPanel : public QGroupBox {
    Q_OBJECT
  public:
    UploadPanel(hwlink::Link& link, QWidget* parent);
    // Stops and joins a running upload.
    void StopUpload();
    // OpenDialog1, made after the window's other controls.
    void MakeOpenDialog(QWidget* window);

    // The HEX file beside the main window's source.
    void ShowFileName(const QString& name);
    void ChooseFile();
    void Start();
    void Cancel();
    // The window's one-second tick: the hand-shake with the worker.
    void Tick();
    // The progress display, twenty times a second while an upload runs.
    void ShowProgress();
    bool Running() const { return running_; }

  private:
    void Completed(const hwlink::UploadReport& report);

    hwlink::Link& link_;
    hwlink::UploadFlags flags_;
    hwlink::UploadMeter meter_;
    std::unique_ptr<hwlink::TUpLoad> UpLoad1; // the worker started last
    bool running_ = false;
    QLineEdit* ProgName1;
    QCheckBox* Verify1;
    QProgressBar* ProgressBar1;
    QLabel* UploadStatus1;
    QFileDialog* OpenDialog1 = nullptr;
    QTimer* ProgressTimer1;
};

} // namespace ui
