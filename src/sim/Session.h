#pragma once
// The simulation session: the machine, the program's address-to-line map with its
// breakpoint bits, and the run, without any widget. The main window's grids, listing
// and views show what the session holds; the run works on the session's data, never on
// the window's, and publishes value snapshots while it goes on.

#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "machine/Machine.h"
#include "sim/History.h"
#include "sim/Profile.h"
#include "sim/RunFeed.h"
#include "sim/RunLoop.h"
#include "sim/StopRules.h"

namespace sim {

class TDebug;

class Session final : public QObject {
    Q_OBJECT

  public:
    explicit Session(QObject* parent = nullptr);
    // Stops and joins a run that is still active; RunEnded is not sent for it.
    ~Session() override;

    // --- The machine, between runs -------------------------------------------------
    const machine::Machine& State() const { return machine_; }
    // The machine for the UI thread to change: only while no run is active.
    machine::Machine& MutableState() { return machine_; }
    // A new program (after a Compile): its address-to-line map. The instruction counter
    // starts again at 0, and so does the history.
    void Load(std::vector<int32_t> lineMap);
    // By address: the listing line in the bits below bit 31, bit 31 the breakpoint bit.
    const std::vector<int32_t>& LineMap() const { return lineMap_; }
    // The listing line of the instruction at address, or -1 when the map has none.
    int LineAt(uint32_t address) const;
    // The breakpoint bits, by address (addresses beyond the map are ignored); the runs
    // that start from now on stop on them. Only between runs.
    void SetBreakpoints(const std::vector<bool>& byAddress);
    // The conditions, hit counts and enabled flags of the breakpoints (by the address of
    // their LineMap entries) and the watchpoints, for the runs that start from now on
    // (sim/StopRules.h). The runs update their passes and hits; Load sets them back to
    // 0. MutableRules only between runs; Rules between runs, or for the counts as the
    // last run left them.
    const StopRules& Rules() const { return rules_; }
    StopRules& MutableRules() { return rules_; }
    // The address of the next instruction (R0 + 1) of the given registers.
    static uint32_t NextAddress(const machine::Registers& regs) {
        return (uint32_t{regs[0]} + 1u) & 0xFFFFu;
    }

    // --- The run ---------------------------------------------------------------------
    enum class Kind : uint8_t { Run, Step };
    // Starts a run (or one step) on the machine as it stands; the breakpoint bits are
    // set from the listing's markers first. stopBefore: an address where the run ends
    // before executing it (not the first instruction), or -1. False while a run is
    // active. The end arrives as RunEnded, through the event loop, never before this
    // returns.
    bool Start(Kind kind, const std::vector<std::string>& listing, int stopBefore = -1);
    // The same with the breakpoint bits as SetBreakpoints left them.
    bool Start(Kind kind, int stopBefore = -1);
    // STOP: the run ends after the instruction it is executing.
    void Stop();
    // The speed of the runs: 0 for full speed, else
    // instructions per second (1 to 1000), the state published after every one.
    // A run under way takes the new speed at once.
    void SetPace(int perSecond);
    int Pace() const { return pace_; }
    // Stops and joins the run; RunEnded is not sent for it. Safe at any time.
    void StopAndWait();
    // From Start until RunEnded has been sent (or StopAndWait has returned).
    bool Active() const { return active_; }
    // A run, or a Run Back search, is under way: nothing else may start.
    bool Busy() const { return active_ || searching_; }
    // The worker of the latest start; null before the first.
    TDebug* Worker() const { return worker_.get(); }

    // The state the active run published last, or the machine's state between runs.
    Snapshot Latest() const;

    // Instructions executed since the last Load or SetExecuted, over every run and
    // step, not counting the active run's.
    uint64_t Executed() const { return executed_; }
    void SetExecuted(uint64_t count) { executed_ = count; }

    // --- Execution profile ------------------------------------------------------------
    // How often the instruction at each address was executed since the last Load or
    // ResetProfile (a Compile, a Reset), over every run and step, halts included (see
    // sim/Profile.h). Exact: whatever no run counted as it went is counted here by replay
    // from the history, once; Step Back and Run Back take the undone instructions out
    // again (the current history is then replayed whole). Only between runs; during a
    // run it gives the counts as the last call left them.
    //
    // Cost. A run counts as it goes only while profiling is on: the counting copy of the
    // run loop, at about two thirds of the plain loop's speed. With profiling off (no
    // profile shown) the runs take the plain loop at its full speed and the counts come
    // by replay when asked, which takes about as long as the runs did at the counting
    // speed. A window that shows a profile turns profiling on while it shows it.
    void SetProfiling(bool on) { profiling_ = on; } // takes effect at the next start
    bool Profiling() const { return profiling_; }
    const ExecutionCounts& Profile();
    void ResetProfile();

    // --- Time travel, between runs ----------------------------------------------------
    // Everything executed since the last Load, BeginHistory or change of the machine
    // between runs can be undone. A start that finds the registers or ports changed since
    // the history's end (a grid edit) begins a new history.
    void BeginHistory();
    uint64_t HistoryCount() const { return history_.Count(); }
    // Whether the latest start began a new history because the machine had changed.
    bool HistoryRestarted() const { return restarted_; }
    // Undoes the last instruction of the history; false when there is none.
    bool StepBack();
    // Goes back to the last point of the history at which a run with the listing's
    // markers as breakpoints would have stopped, or to its beginning when there is none;
    // false when the history is at its beginning already.
    bool RunBack(const std::vector<std::string>& listing);
    // Run Back without holding the caller's thread: the search goes on a thread of its
    // own, slice by slice, and posts its progress (RunBackProgress) and its end
    // (RunBackEnded, after the machine has gone back) through the event loop. The
    // breakpoints are those of SetBreakpoints. False when the history is at its
    // beginning or something is under way. CancelRunBack (STOP) ends the search with
    // the machine as it was.
    bool StartRunBack();
    void CancelRunBack();
    bool RunBackActive() const { return searching_; }

    // Takes over a run made elsewhere (a test case run on the program): its history,
    // which must begin from this program's image, and the state it reached after
    // executed instructions. Time travel then walks back through that run. False while
    // something is under way.
    bool AdoptRun(History history, const machine::Machine& state, uint64_t executed);

    // --- Inputs from devices ----------------------------------------------------------
    // A device writes value into a port: during a run the run takes it between two
    // instructions (within a few microseconds at full speed); between runs it is set
    // at once. Either way the history records it with the count at which it was taken.
    void Input(int port, uint16_t value);

  signals:
    // The end of a run, on the UI thread while the run's thread waits: the result and
    // the final state (also in State() now).
    void RunEnded(const sim::RunResult& result, const sim::Snapshot& final);
    // A Run Back search has searched done of total instructions of the history.
    void RunBackProgress(uint64_t done, uint64_t total);
    // The end of a Run Back: undone instructions were undone (0 when cancelled).
    void RunBackEnded(bool cancelled, uint64_t undone);

  private:
    // The line map as Run Back searches it: the breakpoint bits of the disabled
    // breakpoints cleared.
    std::vector<int32_t> RunBackMap() const;
    void EndRun(const RunResult& r);
    // The end of a run: counted, recorded, late inputs taken.
    void Finish(const RunResult& r);
    void NoteHistoryEnd();
    // Before the current history ends: its counts go to the earlier histories'.
    void SetHistoryAside();
    // After the current history has been replaced (a run adopted): its counts come anew
    // from a replay of all of it.
    void RecountHistory();
    // Before the current history loses what came after count to (time travel): the
    // counts of that stretch leave the profile, replaying no more than the shorter of
    // what goes and what stays.
    void ForgetCountsFrom(uint64_t to);

    machine::Machine machine_;
    StopRules rules_;

    // The profile: the counts of the histories that ended since ResetProfile, the
    // ended histories with the stretches of them no run counted, the counts of the
    // current history, and the stretches of it no run counted.
    using Stretches = std::vector<std::pair<uint64_t, uint64_t>>;
    bool profiling_ = false;
    bool countedRun_ = false;   // the active run counts as it goes
    uint64_t runStart_ = 0;     // the history's count at the active run's start
    uint64_t profileStart_ = 0; // the current history's count where the profile begins
    ExecutionCounts earlier_;
    std::vector<std::pair<History, Stretches>> uncounted_;
    ExecutionCounts current_;
    Stretches gaps_;
    ExecutionCounts profile_; // what Profile gave last
    std::vector<int32_t> lineMap_;
    bool stepMode_ = false;
    bool active_ = false;
    uint64_t executed_ = 0;
    int pace_ = 0;

    // The history; during a run only the run's thread touches it, through feed_.
    History history_;
    machine::Registers historyRegs_{}, historyPorts_{}; // the state at the history's end
    bool restarted_ = false;
    RunFeed feed_{history_};

    // Run Back's search: its thread, the flag that cancels it, how far it has come and
    // the count it found; the queued calls by name carry nothing of the search thread.
    Q_INVOKABLE void TakeRunBackProgress();
    Q_INVOKABLE void TakeRunBackEnd();
    void FinishRunBack(bool cancelled, uint64_t to);
    bool searching_ = false;
    uint64_t searchTotal_ = 0;
    std::atomic<bool> cancelSearch_{false};
    std::atomic<uint64_t> searchDone_{0};
    std::atomic<uint64_t> searchFound_{0};
    std::atomic<bool> searchEnded_{false};
    std::thread search_;
    std::vector<std::pair<int, uint16_t>> heldInputs_; // inputs that came during the search

    // Declared after the data the run works on, so that it is joined before they go.
    std::unique_ptr<TDebug> worker_;
};

} // namespace sim
