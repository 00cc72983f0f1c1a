#pragma once
// The main window's run panel: RUN, STEP and STOP with the end of a run, the live display
// of a run (the grids, the listing's arrow, the memory view, the device panel and the
// counter following its latest snapshot), time travel (Step Back, Run Back, Run to
// Cursor), the speed and Reset. It owns its buttons' bindings, its Project menu items,
// the Memory and Devices docks, and follows the model's runs itself; the window keeps
// its handlers (RunButton1Click, Run1Click, ...) as entry points into it.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

#include "ui/app/DockMaker.h"

class QAction;
class QMainWindow;
class QMenu;
class QTimer;

namespace qtmodel {
class ModelSignals;
class RunDriver;
} // namespace qtmodel
namespace sim {
class Session;
struct RunResult;
} // namespace sim
namespace workbench {
class Model;
struct CommandStates;
} // namespace workbench

namespace ui {

class DevicePanel;
class ListingPane;
class MemoryView;
class SimulatorControls;
class StateGrids;
class StatusLine;

class RunPanel : public QObject {
    Q_OBJECT
  public:
    // What the panel uses of the main window.
    struct Window {
        QMainWindow& window;
        workbench::Model& model;
        qtmodel::ModelSignals& told;
        qtmodel::RunDriver& driver;
        SimulatorControls& controls; // RUN, STEP, BACK and STOP are the panel's
        StateGrids& grids;
        ListingPane& listing;
        StatusLine& status;
        // STOP while the tests run: stops them; false when they do not run.
        std::function<bool()> stopTests;
        // Every command as the model's state allows (the window's EnableCommands).
        std::function<void()> enableCommands;
        // The profile and its heat bar after the machine went back in time.
        std::function<void()> showProfile;
    };
    explicit RunPanel(Window window);

    // The Project menu's run items, with the listing's toggleBreakpoint after Stop.
    void AddMenuItems(QMenu* project, QAction* toggleBreakpoint);
    // The Memory and the Devices docks.
    void MakeDocks(const DockMaker& addDock);
    MemoryView* Memory() const { return memoryView_; }
    DevicePanel* Devices() const { return devices_; }

    // RUN (step false) or STEP; stopBefore as for the session (-1 for none).
    void Start(bool step, int stopBefore);
    // STOP: the tests, a Run Back or a run.
    void Stop();
    // A key acts as a click on its button would: not at all while the command is not
    // allowed.
    void RunKey();
    void StepKey();
    void StopKey();
    void StepBack();
    void RunBack();
    void RunToCursor();
    // The speed of the next runs (and of one under way): 0 for full speed, else
    // instructions per second; remembered.
    void SetSpeed(int perSecond);
    // R0 := 0; every register and port := 0.
    void Reset();
    void ResetAll();
    // Stops and joins a run that is still active, then shows its end.
    void StopRun();

    // The next instruction's line selected and marked, its address in the memory view.
    void ShowCurrentLine();
    // Instructions executed since the last Compile or Reset, over every RUN and STEP.
    void SetExecuted(uint64_t count);
    // The machine after it went back in time (Step Back, Run Back, a test case), with
    // message.
    void ShowAfterTimeTravel(const QString& message);
    // Simulation mode after a good Compile: the new program in the memory view.
    void ShowNewProgram();
    // The run commands and buttons as the model's states allow.
    void Apply(const workbench::CommandStates& c);

    // An address as the program names it ("LOOP+2"), else as the listing writes it.
    QString AddressText(uint32_t address) const;
    // Why a run ended and where, in the program's names ("watch P1=7 after LOOP+2 WRX P1").
    QString StopDescription(const sim::RunResult& r) const;

    // The Project menu's items and the docks' View items (named as the tests find them).
    QAction* Run1 = nullptr;         // F5
    QAction* Step1 = nullptr;        // F8
    QAction* Stop1 = nullptr;        // Shift+F5
    QAction* Reset1 = nullptr;       // R0 := 0
    QAction* ResetAll1 = nullptr;    // every register and port := 0
    QAction* StepBack1 = nullptr;    // Shift+F8: undo the last instruction
    QAction* RunBack1 = nullptr;     // Ctrl+Shift+F8: back to the previous breakpoint stop
    QAction* RunToCursor1 = nullptr; // F4: run until the selected line is next
    QMenu* Speed1 = nullptr;         // full speed or 1 to 1000 instructions per second
    QAction* ShowMemory1 = nullptr;  // the memory view's dock
    QAction* ShowDevices1 = nullptr; // the device panel's dock

  private:
    bool RunActive() const;
    // The end of a run, once the driver has handed it back.
    void EndRun();
    void ShowRunEnd(const sim::RunResult& r);
    void EndRunBack(bool cancelled, uint64_t undone);
    // The active run's latest snapshot in the grids, the listing and the counter.
    void ShowLiveState();
    // The emulated board's ports on the device panel while its CPU runs.
    void ShowBoardPorts();
    void ShowCounter(uint64_t count);
    // The memory view's breakpoint marks from the program's breakpoints.
    void UpdateMemoryMarks();

    Window w_;
    sim::Session& session_;
    QTimer* liveTimer_;
    QTimer* boardTimer_ = nullptr;
    MemoryView* memoryView_ = nullptr;
    DevicePanel* devices_ = nullptr;
    bool boardRan_ = false; // the emulated board's CPU ran at the last look
};

} // namespace ui
