#pragma once
// Form1, the workbench's main window. It composes the parts that do the work, each
// owning its controls and actions and following the model itself, and keeps the command
// handlers (New1Click, Compile1Click, FindDialog1Find, ...) as one-line entry points into
// them: the menu bar (MainMenus), the source file with its commands (SourceFiles),
// Compile (CompileCommand), find and replace (Search), the listing with its breakpoint
// markers (ListingPane), the register and port grids (StateGrids), the mode and
// simulator buttons (SimulatorControls), the run panel (RunPanel: RUN, STEP, STOP, the
// live display, time travel, the speed, Reset, the Memory and Devices docks), the
// inspection docks (InspectDocks), the exercise and test commands (TestCommands), the
// stop points each source file keeps (StopPointsStore) and the status line (StatusLine).
// Unit1.cpp holds the two modes, the file commands, zoom and the remembered settings;
// MainControls.cpp makes the controls, the parts and the docks. The window holds no
// state of its own: the model (workbench::Model) owns the machine, the program with its
// stop points and the session, and the window follows what it says changed
// (ModelSignals). Everything here runs on the UI thread; runs, Run Back and the profile's
// count advance on the driver's threads (RunDriver), which hand their ends back here.

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "machine/FileIo.h"
#include "machine/Machine.h"
#include "qtmodel/ModelSignals.h"
#include "qtmodel/RunDriver.h"
#include "qtmodel/TDebug.h"
#include "sim/Session.h"
#include "ui/app/MainMenus.h"
#include "ui/app/StatusLine.h"
#include "ui/display/TextSize.h"
#include "ui/docks/InspectDocks.h"
#include "ui/docks/TestCommands.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/Search.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingPane.h"
#include "ui/simulator/ListingView.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/StateGrids.h"
#include "ui/source/SourceFiles.h"
#include "ui/source/StopPointsStore.h"
#include "workbench/Model.h"

class QListView;

namespace sim {
struct RunResult;
} // namespace sim

namespace ui {

class CompileCommand;
class HelpWindow;
class ListingModel;
class SimulatorControls;
class TestsDock;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    // The window shows and changes model, which outlives it; without one it makes its own.
    explicit TForm1(QWidget* parent = nullptr, workbench::Model* model = nullptr);
    ~TForm1() override;

    // --- The window's state, as the other windows and the tests see it --------------
    // The machine: CodeMemory, CodeSize, Regs and Ports.
    const machine::Machine& MachineState() const { return session_.State(); }
    // Sets a register or a port and shows it in its grid, as a value typed there and
    // read at a start would; nothing while a run is active.
    void SetRegister(int index, uint16_t value);
    void SetPort(int index, uint16_t value);
    // The current source file, as the file system names it; empty while untitled.
    const std::string& SourceFile() const { return source_->FileName(); }
    // Names the text's file without reading or writing it (as Save As names it).
    void SetSourceFile(const std::string& path) { source_->SetFileName(path); }
    // The one search position of both dialogs and both views.
    int32_t SearchPosition() const { return search_->Position(); }
    // The run of the latest RUN or STEP; null until the first. Its thread has ended
    // (isFinished) once the run has posted its end.
    qtmodel::TDebug* LatestRun() const { return driver_.Worker(); }
    // The simulation session the grids, the listing and the views show.
    const sim::Session& Session() const { return session_; }
    // The state below the window.
    workbench::Model& AppModel() { return model_; }
    const workbench::Model& AppModel() const { return model_; }

    // SourceFileName as text, for the other windows.
    QString SourceFileNameText() const { return FromFileSystem(source_->FileName()); }
    // The window that "Connect" shows (the Connection window).
    void SetConnectionWindow(QWidget* w) { connection_ = w; }

    // --- Operations ------------------------------------------------------------------
    bool QuerySaveChanges() { return source_->QuerySaveChanges(); }
    int32_t MemoLineIndex(int32_t line) const { return memo_->MemoLineIndex(line); }
    int32_t MemoLineFromChar(int32_t position) const { return memo_->MemoLineFromChar(position); }
    // Opens a file as Open does once its name is chosen; false when it could not be
    // read, and then nothing has changed.
    bool OpenSource(const QString& path);
    void InitStateGrids() { ShowMachineState(); }
    void ShowMachineState() { grids_->Refresh(); }
    // Ends an open cell edit, so that what was typed is in the model.
    void ReadMachineState() { grids_->CloseEditors(); }
    void ShowCurrentLine() { run_->ShowCurrentLine(); }
    // True from the start of a run (or a Run Back, or the profile's count) until its end
    // has been taken over; the model knows.
    bool RunActive() const { return model_.WorkUnderWay() != workbench::Work::None; }
    // Every command and button enabled as the mode and the state allow.
    void EnableCommands();

    // The listing's lines as the listing shows them (with the breakpoint markers) and
    // ListBox1's selected line (-1 for none).
    std::vector<std::string> ListingLines() const {
        return model_.CurrentProgram().ListingWithMarkers();
    }
    int32_t ListBox1ItemIndex() const { return listingPane_->SelectedLine(); }
    void SetListBox1ItemIndex(int32_t index) { listingPane_->SelectLine(index); }

    MemoAdapter& Memo() { return *memo_; }

    // --- The panes and the parts, through which the tools and tests reach the controls
    SourceEdit* Memo1;   // the editor
    QListView* ListBox1; // the listing, in the editor's place in simulation mode
    const MainMenus& Menus() const { return menus_; }
    // GroupBox1, "Compile + Simulation": the mode buttons, RUN, STEP, BACK, STOP.
    SimulatorControls& Controls() const { return *controls_; }
    StateGrids& Grids() const { return *grids_; }
    ListingPane& Listing() const { return *listingPane_; }
    Search& Searching() const { return *search_; }
    RunPanel& Runs() const { return *run_; }
    InspectDocks& Inspect() const { return *inspect_; }
    TestCommands& Tests() const { return *testCommands_; }

  public slots:
    void New1Click();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Exit1Click() { close(); }
    void File1Click();
    void Edit1Click();
    void EditButton1Click();
    // Edit Mode from the menu (Ctrl+E).
    void EditMode1Click() { EditButton1Click(); }
    void DeleteLine1Click();
    void Compile1Click();
    void Connect1Click();
    void AssemblerHelpF11Click();
    void About1Click();
    void Find1Click() { search_->OpenFind(); }
    void Replace1Click() { search_->OpenReplace(); }
    // RUN and STEP: Sender's "Tag" property chooses (1 for STEP).
    void RunButton1Click(QObject* Sender) {
        run_->Start(Sender != nullptr && Sender->property("Tag").toInt() == 1, -1);
    }
    void StopButton1Click() { run_->Stop(); }
    // Toggles the breakpoint marker of the selected listing line.
    void ListBox1DblClick();
    void FindDialog1Find() { search_->FindFromFindDialog(); }
    void ReplaceDialog1Find() { search_->FindFromReplaceDialog(); }
    void ReplaceDialog1Replace(bool all) { search_->Replace(all); }
    void Run1Click() { run_->RunKey(); }
    void Step1Click() { run_->StepKey(); }
    void Stop1Click() { run_->StopKey(); }
    void Reset1Click() { run_->Reset(); }
    void ResetAll1Click() { run_->ResetAll(); }
    void StepBack1Click() { run_->StepBack(); }
    void RunBack1Click() { run_->RunBack(); }
    void RunToCursor1Click() { run_->RunToCursor(); }
    // The speed of the next runs: 0 for full speed, else instructions per second.
    void SetSpeed(int perSecond) { run_->SetSpeed(perSecond); }
    int Speed() const { return session_.Pace(); }
    void FindNext1Click() { search_->FindAgain(false); }
    void FindPrevious1Click() { search_->FindAgain(true); }
    void ToggleComment1Click();
    void OpenTests1Click() { testCommands_->OpenTestsChosen(); }
    void OpenExercise1Click() { testCommands_->OpenExerciseChosen(); }
    // Opens the exercise at path (its folder or its exercise.toml); false when it has
    // faults, which are shown, or the text was not let go.
    bool OpenExercise(const QString& path) { return testCommands_->OpenExercise(path); }
    void RunTests1Click() { testCommands_->RunTests(); }
    // Loads the run of the test case at index (of the Tests dock) into the simulator.
    void OpenTestCase(int index) { testCommands_->OpenCase(index); }
    // The test file at path in the Tests dock, as Open Tests... takes a file chosen.
    void OpenTests(const QString& path) { testCommands_->OpenTests(path); }
    // Runs the tests as Run Tests does and, once they have run, opens the case named
    // as a double-click on it does.
    void RunTestsAndOpenCase(const QString& name) { testCommands_->RunTestsAndOpenCase(name); }
    // Adds a note to what the status bar says.
    void AddStatusNote(const QString& note) { status_->AddNote(note); }
    // Shows where the program's symbol at index is defined: its listing line while the
    // listing is shown, else its line in the editor (an INCLUDE file's: the INCLUDE line).
    void ShowSymbol(int index) { inspect_->ShowSymbol(index); }
    // An address as the program names it ("LOOP+2"), else as the listing writes it.
    QString AddressText(uint32_t address) const { return run_->AddressText(address); }
    // Why a run ended and where, in the program's names ("watch P1=7 after LOOP+2 WRX P1").
    QString StopDescription(const sim::RunResult& r) const { return run_->StopDescription(r); }
    void ZoomIn1Click() { SetZoom(zoom_ + 1); }
    void ZoomOut1Click() { SetZoom(zoom_ - 1); }
    void ZoomReset1Click() { SetZoom(0); }
    void HighContrast1Click() { SetHighContrast(menus_.HighContrast1->isChecked()); }
    // Files dropped on the window or the editor: the first is opened.
    void OpenDropped(const QStringList& paths);

    // The caption ("New" or the file-name part), without the "*" that the title shows
    // while the text is modified.
    QString Caption() const { return source_->Caption(); }
    // The text size of every window and pane, in points from the normal size.
    int Zoom() const { return zoom_; }
    void SetZoom(int steps);
    // The high-contrast palette on or off (View > High Contrast), remembered.
    void SetHighContrast(bool on);
    // Instructions executed since the last Compile or Reset.
    uint64_t Executed() const { return session_.Executed(); }
    void SetExecuted(uint64_t count) { run_->SetExecuted(count); }
    // Window geometry and zoom as the last session left them; nothing when none is stored.
    void RestoreSettings();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    // --- The state below the window ---------------------------------------------------
    // The model: the mode, the program, the machine and its run; made here when the
    // start-up gives none. The destructor stops and joins a run first.
    std::unique_ptr<workbench::Model> ownModel_;
    workbench::Model& model_;
    sim::Session& session_; // the model's: the machine, the run, the history
    // The model's notifications as signals, and the driver of its runs on threads of
    // their own; the destructor stops and joins the driver first.
    qtmodel::ModelSignals told_;
    qtmodel::RunDriver driver_;
    StopPointsStore stopPoints_; // the stop points each source file keeps
    assembler::Assembler Asm;    // SymbolTable and the passes' state

    void FormCreate();
    // The controls and the menus (MainControls.cpp), and the parts over them.
    void CreateControls();
    void CreateParts();
    void CreateMenus();
    // Simulation mode after a good Compile: the listing in the editor's place, R0 = 0.
    void ShowSimulation();
    // The panes and the mode buttons as the model's mode says.
    void ShowMode();
    // A Compile whose source or HEX file could not be written: the failure exit, and the
    // editor shown so that the text can be saved elsewhere.
    void EndCompileWithWriteFailure() { EditButton1Click(); }
    // A mouse button pressed at X, Y in ListBox1's client area.
    void ListBox1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers /*Shift*/, int X, int Y) {
        listingPane_->MouseDown(Button, X, Y);
    }
    void CreateDocks();
    // The editor's and the listing's least width, for the font they show.
    void KeepPanesReadable() { ui::KeepPanesReadable(listingPane_->View(), Memo1); }
    // After a command that may have named another source file.
    void SourceChanged();
    // After a command that may have put another text in the editor (New, Open, a drop).
    void OtherText();

    // --- The parts, made with the controls they work on ----------------------------
    MainMenus menus_;
    SimulatorControls* controls_;
    std::unique_ptr<MemoAdapter> memo_;
    std::unique_ptr<ListingPane> listingPane_;
    ListingModel* listing_; // the pane's model, which the simulator side updates
    std::unique_ptr<SourceFiles> source_;
    std::unique_ptr<Search> search_;
    std::unique_ptr<CompileCommand> compile_;
    StateGrids* grids_;
    StatusLine* status_; // the status line: every message of the window goes through it
    RunPanel* run_;      // RUN, STEP, STOP, the live display, time travel, the speed, Reset
    TestsDock* tests_;
    InspectDocks* inspect_ = nullptr;      // the Symbols, Breakpoints and Profile docks
    TestCommands* testCommands_ = nullptr; // the exercise and test commands, the Tests dock
    int compiledReloads_ = 0;              // the source's reloads when the program was compiled
    int zoom_ = 0;
    HelpWindow* help_ = nullptr;
    QPointer<QWidget> connection_;
    bool made_ = false; // every control and dock is made
};

} // namespace ui
