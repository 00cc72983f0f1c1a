#pragma once
// GroupBox1, "Compile + Simulation": the two mode buttons (Compile, which reads
// "Simulation" in simulation mode, and Edit mode), exactly one of them down, and the
// simulator's RUN, STEP, BACK (a step back through the history) and STOP.

#include <QGroupBox>

class QButtonGroup;
class QToolButton;

namespace ui {

class SimulatorControls : public QGroupBox {
    Q_OBJECT
  public:
    explicit SimulatorControls(QWidget* parent = nullptr);

    QToolButton* CompileButton1;
    QToolButton* EditButton1;
    QToolButton* RunButton1;  // "Tag" 0
    QToolButton* StepButton1; // "Tag" 1
    QToolButton* StopButton1;
    QToolButton* StepBackButton1;

  protected:
    void changeEvent(QEvent* e) override;

  private:
    // The mode buttons as wide as their captions (Compile's longer one), in their font.
    void FitModeButton();

    QButtonGroup* modeGroup_;
};

} // namespace ui
