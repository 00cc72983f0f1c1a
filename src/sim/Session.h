#pragma once
// The simulation session: the machine, the program's address-to-line map with its
// breakpoint bits, the run, the history and the profile, without any widget and without
// a thread. A run and a Run Back search are state machines that a front end's driver
// advances slice by slice (sim/Work.h): the window on a thread of its own, a browser in a
// worker. The run works on the session's data, never on a view's, and publishes value
// snapshots while it goes on. Standard library only.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/Machine.h"
#include "sim/History.h"
#include "sim/Profile.h"
#include "sim/ProfileLedger.h"
#include "sim/RunFeed.h"
#include "sim/RunLoop.h"
#include "sim/StopRules.h"
#include "sim/Work.h"

namespace sim {

class Session {
  public:
    Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // --- The machine, between runs -------------------------------------------------
    const machine::Machine& State() const { return machine_; }
    // The machine for the front end to change: only while no run is active.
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
    // Begins a run (or one step) on the machine as it stands, with the breakpoint bits
    // as SetBreakpoints left them. stopBefore: an address where the run ends before
    // executing it (not the first instruction), or -1. False while something is under
    // way. Nothing is executed yet: the driver advances Run() until it ends, then the
    // front end takes the end over with EndRun.
    bool Start(Kind kind, int stopBefore = -1);
    // The run, for its driver (sim/Work.h): Advance executes at most budget instructions
    // (at full speed; at a chosen speed, the instructions that are due, telling when the
    // next one is). An Advance after the end does nothing and says it has ended.
    Work& Run() { return run_; }
    // STOP: the run ends after the instruction it is executing. Any thread.
    void Stop() { run_.Stop(); }
    // The speed of the runs: 0 for full speed, else instructions per second (1 to 1000),
    // the state published after every one. A run under way takes the new speed between
    // two instructions. Any thread.
    void SetPace(int perSecond);
    int Pace() const { return pace_.load(std::memory_order_relaxed); }
    // Whether the run's last Advance said it has ended.
    bool RunEnded() const { return run_.ended; }
    // On the front end's thread once the driver has stopped advancing the run: the end
    // taken over (counted, recorded, late inputs taken) and the result given; the
    // machine holds the final state. A run that had not ended yet ends here as stopped.
    RunResult EndRun();
    // From Start until EndRun.
    bool Active() const { return active_; }
    // A run, a Run Back search or the profile's count is under way: nothing else may
    // start.
    bool Busy() const { return active_ || searching_ || counting_; }

    // The state the active run published last, or the machine's state between runs.
    // Any thread.
    Snapshot Latest() const;

    // Instructions executed since the last Load or SetExecuted, over every run and
    // step, not counting the active run's.
    uint64_t Executed() const { return executed_; }
    void SetExecuted(uint64_t count) { executed_ = count; }

    // --- Execution profile ------------------------------------------------------------
    // How often the instruction at each address was executed since the last Load or
    // ResetProfile (a Compile, a Reset), over every run and step, halts included (see
    // sim/Profile.h and sim/ProfileLedger.h). Exact: whatever no run counted as it went
    // is counted here by replay from the history, once; Step Back and Run Back take the
    // undone instructions out again. Only between runs; during a run it gives the counts
    // as the last call left them.
    //
    // Cost. A run counts as it goes only while profiling is on: the counting copy of the
    // run loop, at about two thirds of the plain loop's speed. With profiling off (no
    // profile shown) the runs take the plain loop at its full speed and the counts come
    // by replay when asked, which takes about as long as the runs did at the counting
    // speed: CountProfile gives that replay to a driver, slice by slice. A front end
    // that shows a profile turns profiling on while it shows it.
    void SetProfiling(bool on) { profiling_ = on; } // takes effect at the next start
    const ExecutionCounts& Profile();
    void ResetProfile();
    // Whether a replay waits for the profile.
    bool ProfilePending() const { return ledger_.Pending(); }
    // Begins the replay as work for a driver (advanced by instructions counted); Profile
    // afterwards only adds up. False while something else is under way or nothing waits.
    bool StartProfileCount();
    Work& ProfileCount() { return count_; }
    bool Counting() const { return counting_; }
    // On the front end's thread once the driver has stopped: the count taken over.
    void EndProfileCount();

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
    // Run Back as a resumable search (the breakpoints those of SetBreakpoints): the
    // driver advances RunBackSearch() slice by slice from the latest instruction back
    // (budget: instructions searched), RunBackProgress tells how far it has come (any
    // thread), and EndRunBack takes its end over on the front end's thread: the machine
    // goes back to the stop found. False when the history is at its beginning or
    // something is under way. CancelRunBack (STOP, any thread) ends the search with the
    // machine as it was.
    bool StartRunBack();
    Work& RunBackSearch() { return search_; }
    void CancelRunBack() { search_.Stop(); }
    bool RunBackActive() const { return searching_; }
    std::pair<uint64_t, uint64_t> RunBackProgress() const;
    struct RunBackEnd {
        bool cancelled = false;
        uint64_t undone = 0;
    };
    RunBackEnd EndRunBack();
    // The slice a driver gives a Run Back search: some tens of milliseconds.
    static constexpr uint64_t kRunBackSlice = uint64_t{1} << 25;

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

  private:
    // The run as a state machine: its setup, what it has executed so far, and, at a
    // chosen speed, when its next instruction is due.
    class RunWork final : public Work {
      public:
        explicit RunWork(Session& s) : s_(s) {}
        void Begin(int stopBefore);
        Slice Advance(uint64_t budget) override;
        void Stop() override;
        bool WakeRequested() const override { return wake_.load(std::memory_order_relaxed); }
        void NewPace() { wake_.store(true, std::memory_order_relaxed); }
        bool Terminated() const { return terminated_.load(std::memory_order_relaxed); }

        RunResult result;
        bool ended = false;

      private:
        // Hands the feed the count of the whole run: each part of the run counts from 0.
        class WholeRun final : public RunObserver {
          public:
            RunObserver* inner = nullptr;
            uint64_t before = 0; // instructions of the earlier parts
            void Between(uint64_t executed, const machine::Registers& regs,
                         machine::Registers& ports) override {
                inner->Between(before + executed, regs, ports);
            }
            bool TakesExecuted() const override { return inner->TakesExecuted(); }
            bool WantsExecuted(uint64_t executed) override {
                return inner->WantsExecuted(before + executed);
            }
            void TakeExecuted(uint64_t from, uint64_t to, const AddressSet& addresses) override {
                inner->TakeExecuted(before + from, before + to, addresses);
            }
        };

        // One part of the run at full speed, or one paced instruction.
        Slice FullSpeed(uint64_t budget);
        Slice Paced();
        // Ends the run with end (the last instruction as the latest part left it).
        Slice End(RunEnd end);
        // The part's result taken into the run's.
        void Take(const RunResult& part);
        // The next instruction is the target: the run ends before it.
        bool AtTarget() const;

        Session& s_;
        RunSetup setup_;
        WholeRun whole_;
        int stopBefore_ = -1;
        int perSecond_ = 0; // the speed of the paced part under way, 0 for none
        WorkClock::time_point due_{};
        std::atomic<bool> terminated_{false};
        std::atomic<bool> wake_{false}; // a stop or a new speed: the loop comes back
    };

    // Run Back's search: from the latest instruction back, a slice at a time; the first
    // slice with a stop holds the last one.
    class SearchWork final : public Work {
      public:
        explicit SearchWork(Session& s) : s_(s) {}
        void Begin();
        Slice Advance(uint64_t budget) override;
        void Stop() override { cancel_.store(true, std::memory_order_relaxed); }
        bool Cancelled() const { return cancel_.load(std::memory_order_relaxed); }

        uint64_t from = 0, before = 0;
        std::optional<uint64_t> stop;
        bool ended = false;
        std::atomic<uint64_t> done{0};

      private:
        Session& s_;
        std::vector<int32_t> map_;
        std::atomic<bool> cancel_{false};
    };

    // The profile's replay.
    class CountWork final : public Work {
      public:
        explicit CountWork(Session& s) : s_(s) {}
        Slice Advance(uint64_t budget) override;
        void Stop() override {}

      private:
        Session& s_;
    };

    // The line map as Run Back searches it: the breakpoint bits of the disabled
    // breakpoints cleared.
    std::vector<int32_t> RunBackMap() const;
    // The end of a run: counted, recorded, late inputs taken.
    void Finish(const RunResult& r);
    void NoteHistoryEnd();
    // Goes back to count to of the history.
    void GoBackTo(uint64_t to);

    machine::Machine machine_;
    StopRules rules_;

    ProfileLedger ledger_;
    bool profiling_ = false;
    bool countedRun_ = false; // the active run counts as it goes
    uint64_t runStart_ = 0;   // the history's count at the active run's start
    bool counting_ = false;   // the profile's replay is under way

    std::vector<int32_t> lineMap_;
    bool stepMode_ = false;
    bool active_ = false;
    uint64_t executed_ = 0;
    std::atomic<int> pace_{0};

    // The history; during a run only the driver touches it, through feed_.
    History history_;
    machine::Registers historyRegs_{}, historyPorts_{}; // the state at the history's end
    bool restarted_ = false;
    RunFeed feed_{history_};

    bool searching_ = false;
    std::vector<std::pair<int, uint16_t>> heldInputs_; // inputs that came during the search

    RunWork run_{*this};
    SearchWork search_{*this};
    CountWork count_{*this};
};

} // namespace sim
