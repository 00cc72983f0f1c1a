/*
 * Builds the group box of mode and simulator buttons and keeps the mode buttons wide enough for
 * their captions. The constructor creates the buttons, puts the two mode buttons into an exclusive
 * group and lays everything out in two rows. It connects no clicks: RunPanel binds RUN, STEP, BACK
 * and STOP and enables or disables them as the model's state changes.
 */
#include "ui/simulator/SimulatorControls.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// The parent owns the button. The size policy lets it grow sideways to share its row, while its
// height stays at the size hint.
QToolButton* SpeedButton(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Tab reaches the button, but a mouse click leaves the focus where it was.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

SimulatorControls::SimulatorControls(QWidget* parent)
    : QGroupBox(tr("Compile + Simulation"), parent) {
    setObjectName("GroupBox1");
    CompileButton1 = SpeedButton(tr("Compile"), "CompileButton1", this);
    EditButton1 = SpeedButton(tr("Edit mode"), "EditButton1", this);
    RunButton1 = SpeedButton(tr("RUN"), "RunButton1", this);
    StepButton1 = SpeedButton(tr("STEP"), "StepButton1", this);
    StopButton1 = SpeedButton(tr("STOP"), "StopButton1", this);
    StepBackButton1 = SpeedButton(tr("BACK"), "StepBackButton1", this);
    StepBackButton1->setToolTip(tr("Step back: undo the last instruction (Shift+F8)"));
    // What a screen reader adds to a caption that is a single word.
    CompileButton1->setAccessibleDescription(
        tr("Assembles the source and switches to simulation mode (Ctrl+F9)"));
    EditButton1->setAccessibleDescription(tr("Back to the source editor (Ctrl+E)"));
    RunButton1->setAccessibleDescription(
        tr("Runs the program until it halts, reaches a breakpoint or is stopped (F5)"));
    StepButton1->setAccessibleDescription(tr("Executes one instruction (F8)"));
    StepBackButton1->setAccessibleDescription(tr("Undoes the last instruction (Shift+F8)"));
    StopButton1->setAccessibleDescription(tr("Stops the run (Shift+F5)"));
    StepButton1->setProperty("Tag", 1);
    RunButton1->setProperty("Tag", 0);
    // The simulator's buttons take no focus: a button disabled by its own press would
    // hand the focus on to a grid, where the next key would open a cell editor.
    for (QToolButton* b : {RunButton1, StepButton1, StepBackButton1, StopButton1})
        b->setFocusPolicy(Qt::NoFocus);
    CompileButton1->setCheckable(true);
    EditButton1->setCheckable(true);
    FitModeButton();
    modeGroup_ = new QButtonGroup(this);
    modeGroup_->setExclusive(true);
    modeGroup_->addButton(CompileButton1);
    modeGroup_->addButton(EditButton1);
    // An exclusive group checks no button by itself, so one is put down here as the starting mode.
    EditButton1->setChecked(true);
    // These four stay disabled until RunPanel::Apply passes on the model's command states.
    RunButton1->setEnabled(false);
    StepButton1->setEnabled(false);
    StopButton1->setEnabled(false);
    StepBackButton1->setEnabled(false);

    auto* modeRow = new QHBoxLayout;
    // The stretch factors divide the width 4 to 3: of 350 pixels for both buttons, Compile gets
    // 200 and Edit mode 150, unless a minimum width demands more.
    modeRow->addWidget(CompileButton1, 4);
    modeRow->addSpacing(8);
    modeRow->addWidget(EditButton1, 3);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(RunButton1);
    runRow->addWidget(StepButton1);
    runRow->addWidget(StepBackButton1);
    runRow->addWidget(StopButton1);
    auto* groupLayout = new QVBoxLayout(this);
    groupLayout->addLayout(modeRow);
    groupLayout->addSpacing(6);
    groupLayout->addLayout(runRow);
}

void SimulatorControls::FitModeButton() {
    const QFontMetrics fm = CompileButton1->fontMetrics();
    // Measuring both captions keeps the minimum the same whichever one is shown. With advances of
    // 50 and 64 pixels it becomes 64 + 16 = 80.
    CompileButton1->setMinimumWidth(
        std::max(fm.horizontalAdvance(tr("Compile")), fm.horizontalAdvance(tr("Simulation"))) + 16);
    EditButton1->setMinimumWidth(EditButton1->fontMetrics().horizontalAdvance(tr("Edit mode")) +
                                 16);
}

void SimulatorControls::changeEvent(QEvent* e) {
    QGroupBox::changeEvent(e);
    // The minimum widths are plain pixel counts, so a larger font would outgrow them unless they
    // are measured again.
    if (e->type() == QEvent::FontChange) FitModeButton();
}

} // namespace ui
