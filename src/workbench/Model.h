#pragma once
// The workbench's state below its windows: the core that every front end drives (the
// window today, a browser page next). The front ends show it and change it through these
// functions; its Listener interface tells them what changed. It holds:
// - the mode (Edit or Simulation), one value;
// - the program of the last good Compile (listing, line map, names, and its stop points:
//   the breakpoints as one set by address with their settings and counts, the
//   watchpoints);
// - the simulation session: the machine, the run, the history, the profile;
// - the values typed into the grids during a run, which the run's end takes over;
// - the devices on the ports, and where the device panel's inputs go: the simulator,
//   or the emulated board while its CPU runs;
// - the test cases of the open test file and their results;
// - which commands may be used now (CommandStates).
// No thread runs inside it: the work of a run, a Run Back, the profile's count or the
// test cases is advanced by the front end's driver (sim/Work.h), which hands the end
// back through EndWork. Standard library only (with the classroom's test files); the
// start-up makes one and hands it to both windows.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/DeviceBoard.h"
#include "machine/Machine.h"
#include "sim/Session.h"
#include "workbench/CommandStates.h"
#include "workbench/Listener.h"
#include "workbench/Program.h"
#include "workbench/StopPoints.h"
#include "workbench/TestCases.h"

namespace hwlink {
class EmulatedBoard;
}

namespace workbench {

// The two tables of the grids.
enum class Table : uint8_t { Registers, Ports };

class Model final {
  public:
    Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // --- Listeners ---------------------------------------------------------------------
    // A listener is told of every change from now on until it unsubscribes; it outlives
    // its subscription.
    void Subscribe(Listener& listener);
    void Unsubscribe(Listener& listener);

    // --- Mode --------------------------------------------------------------------------
    Mode CurrentMode() const { return mode_; }
    void SetMode(Mode mode);

    // --- Program -----------------------------------------------------------------------
    const Program& CurrentProgram() const { return program_; }
    // Takes over a good assembly made on a machine of its own: its image, its listing
    // and line map, the names it defines; R0 := 0, the other registers and ports stay;
    // the counter, the history and the breakpoints start anew. Nothing while something
    // is under way.
    bool LoadProgram(const machine::Machine& assembled, std::vector<std::string> listing,
                     std::vector<int32_t> lineMap,
                     std::vector<assembler::SymbolRecord> symbols = {});
    // Toggles the breakpoint of a listing line; false for a line without code.
    bool ToggleBreakpoint(int line);

    // --- Conditions, hit counts and watchpoints ----------------------------------------
    // Every marked line has a breakpoint in the program's one set of stop points (see
    // Program) at the line's first address: the runs count its passes there and check
    // what it carries (a condition, a hit count, disabled). The watchpoints are the
    // set's too. A run works on a copy taken at its start and hands its counts back at
    // its end. Settings change only between runs (false during one); a Compile keeps
    // the watchpoints and the breakpoints with settings, each on the line that holds its
    // statement. The breakpoint of a marked line, null for a line without a marker; its
    // counts are those of the last run's end.
    const sim::Breakpoint* LineBreakpoint(int line) const;
    // Marks the line when it is not, and gives its breakpoint these settings; the passes
    // start again from 0. False for a line without code.
    bool SetLineBreakpoint(int line, sim::Condition condition, uint64_t hitCount, bool enabled);
    bool SetLineBreakpointEnabled(int line, bool enabled);
    // Between runs, as LineBreakpoint.
    const std::vector<sim::Watch>& Watches() const { return program_.StopPoints().watches; }
    // A new watchpoint goes at the end; one replaced keeps its place, its hits from 0.
    bool AddWatch(const sim::Watch& watch);
    bool ReplaceWatch(int index, const sim::Watch& watch);
    bool RemoveWatch(int index);
    bool SetWatchEnabled(int index, bool enabled);
    // What a source file keeps, and what a source file kept: the watchpoints replace
    // these at once, the breakpoints go on their lines at the next good Compile.
    KeptStopPoints Kept() const;
    void Keep(const KeptStopPoints& points);

    // --- Machine and run ---------------------------------------------------------------
    sim::Session& Session() { return session_; }
    const sim::Session& Session() const { return session_; }
    const machine::Machine& State() const { return session_.State(); }
    // A run, a step, a Run Back or the profile's count is under way in the session (the
    // test cases run on copies and leave it free: WorkUnderWay tells of them too).
    bool Busy() const { return session_.Busy(); }
    // Starts a run or a step with the program's breakpoints; stopBefore as for the
    // session. False while something is under way.
    bool Start(sim::Session::Kind kind, int stopBefore = -1);
    // Run Back with the program's breakpoints (sim::Session::StartRunBack).
    bool StartRunBack();
    // The profile's replay of what no run counted (sim::Session::Profile): up to atOnce
    // instructions are counted here and now; true when that was all. Else the rest is
    // work for a driver, and false. Nothing while something is under way.
    bool CountProfile(uint64_t atOnce);

    // --- Commands ------------------------------------------------------------------------
    // Which commands may be used now; it changes with every notification but a
    // breakpoint's (ModeChanged, ProgramLoaded, StateChanged, RunStarted, RunEnded,
    // TestsChanged).
    CommandStates Commands() const;
    // STOP: the work under way ends at its next safe point (a run after the instruction
    // it is executing, a Run Back with nothing undone, the test cases after the case
    // under way). Any thread.
    void Stop();

    // --- Test cases --------------------------------------------------------------------
    // The cases of the open test file and their results.
    const TestCases& Tests() const { return tests_; }
    // Other cases (TestsChanged); nothing while they run.
    void SetTestCases(std::vector<classroom::TestCase> cases);
    // Runs every case on image (its registers play no part), as work for the driver
    // (RunProgress as results come in, RunEnded at the end). False while something is
    // under way or there are no cases.
    bool StartTests(const machine::Machine& image);
    bool TestsRunning() const { return work_ == Work::Tests; }

    // --- The work under way, for its driver -----------------------------------------
    // What is under way, and the work the driver advances (null for none); a slice's
    // budget for it. Between RunStarted and EndWork the driver alone advances it.
    Work WorkUnderWay() const { return work_; }
    sim::Work* DriverWork();
    uint64_t SliceBudget() const;
    // On the front end's thread, once the driver has stopped advancing: the end taken
    // over and told (RunEnded). Abandon does the same without telling, for a front end
    // that goes (a window that closes).
    void EndWork();
    void AbandonWork();
    // A Run Back's progress, told to the listeners (RunProgress); the driver asks for it
    // between two slices.
    void TellProgress();

    // A value typed into a grid. Between runs it goes into the machine at once and
    // begins a new history, so Step Back goes back to it at most; during a run it waits
    // and the run's end takes it over the same way. Refused (false) during a Run Back.
    bool SetValue(Table table, int index, uint16_t value);
    // The value typed during the active run for that cell, if any.
    std::optional<uint16_t> Pending(Table table, int index) const;
    // Sets every register and port (Reset All) or R0 (Reset) and begins a new history.
    void ResetRegisters(bool all);

    // --- Device inputs -----------------------------------------------------------------
    // The devices on the ports, their wiring and the state of the input devices, which
    // the device panel shows and works.
    devices::DeviceBoard& Devices() { return devices_; }
    const devices::DeviceBoard& Devices() const { return devices_; }
    // The emulated board that takes the inputs while its CPU runs; none when null.
    void SetEmulatedBoard(hwlink::EmulatedBoard* board) { board_ = board; }
    hwlink::EmulatedBoard* EmulatedBoard() const { return board_; }
    // Whether the emulated board's CPU runs now (and takes the inputs).
    bool BoardRunning() const;
    // The ports the device panel shows: the emulated board's while its CPU runs and no
    // simulation is under way, else the simulator's (the latest snapshot of a run).
    machine::Registers ShownPorts() const;
    // A device wrote value into port: into the emulated board while its CPU runs and
    // no simulation is under way, else into the simulator.
    void DeviceInput(int port, uint16_t value);

  private:
    template <class Tell> void Notify(Tell&& tell);
    // The end of the work under way taken over; what to tell of it.
    WorkEnd TakeEnd();
    void Began(Work work);

    void ApplyPending();
    // The session takes a copy of the program's stop points, for the runs that start
    // from now on: its rules and the breakpoint bits of its line map.
    void TakeStopPoints();
    // The breakpoints with settings, as a source file keeps them.
    std::vector<KeptLine> KeptLines() const;
    // The kept breakpoints of a source file that wait for its next program; none while
    // the loaded program's own breakpoints are the source's.
    std::optional<std::vector<KeptLine>> keptLines_;

    std::vector<Listener*> listeners_;
    Work work_ = Work::None;
    TestCases tests_;
    Mode mode_ = Mode::Edit;
    Program program_;
    sim::Session session_;
    std::array<std::array<std::optional<uint16_t>, 16>, 2> pending_;
    hwlink::EmulatedBoard* board_ = nullptr;
    devices::DeviceBoard devices_;
};

} // namespace workbench
