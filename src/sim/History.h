#pragma once
// The history of a machine: everything executed since it began (a Compile, a Reset or
// an edit of the machine state begins a new one), across many runs and steps, so that
// the state after any earlier instruction can be had again. Standard library only.
//
// Counts. The history counts instructions from 0 at its beginning; "the state at count c"
// is the state after instruction c and after the events recorded at c. An event is a
// change of state that no instruction makes: the rewind of a run that starts before an
// erased byte (R0 := 0xFFFF, at the count where that run started) and an input that a
// device writes into a port between or during runs (at the count at which the run took
// it). Events at one count apply in the order they were recorded.
//
// Recording is cheap: no instruction is logged. The history keeps a checkpoint (the
// count, the registers and the ports) every few million instructions, taken between two
// instructions of a run through the run's observer, and the events. The state at a
// count is the nearest earlier checkpoint executed forward to it. A history that
// outgrows its checkpoints (after half an hour at full speed) drops every other one and
// keeps them twice as far apart from then on: its memory stays bounded, and the state
// at a count takes at most twice as long to find.
//
// Where a run went. Between two checkpoints the history keeps the set of memory addresses
// executed there (4096 bits), handed over by the runs of the plain loop through their
// observer (RunObserver::TakeExecuted); equal sets of neighbouring stretches are kept
// once. A stretch that some run did not hand over (a checked run, a run at a chosen
// speed) has no set. The search for the previous breakpoint stop passes over every
// stretch whose set holds no marked entry (nor the address after one, where a jump that
// tests the entry goes on), so that a history of hours is searched in milliseconds where
// its breakpoints are rare.
//
// One owner: the run's thread calls Between and RecordInput with a count during a run,
// the owner's thread everything else between runs, as for the machine itself.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "machine/Machine.h"
#include "sim/Profile.h"
#include "sim/RunLoop.h"

namespace sim {

class History {
  public:
    // Instructions between two checkpoints: their replay takes a few milliseconds at
    // full speed, and a checkpoint of 80 bytes per 4 million instructions is little.
    static constexpr uint64_t kCheckpointEvery = uint64_t{1} << 22;
    // Events between two checkpoints at most: each one splits the replay into a
    // further run of the run loop.
    static constexpr size_t kEventsPerCheckpoint = 256;
    // Checkpoints at most (3 or more): 80 MB, reached after 2^42 instructions, some 27
    // minutes at full speed (about 2.7 x 10^9 instructions a second); after a day the
    // state at any count is a replay of less than a fifth of a second.
    static constexpr size_t kMaxCheckpoints = size_t{1} << 20;

    explicit History(uint64_t checkpointEvery = kCheckpointEvery,
                     size_t maxCheckpoints = kMaxCheckpoints);

    // Begins a new history at count 0 from m's state and image.
    void Begin(const machine::Machine& m);
    // Whether Between at count takes a checkpoint.
    bool CheckpointDue(uint64_t count) const;
    // Instructions executed since the beginning.
    uint64_t Count() const { return count_; }
    // The checkpoints kept now.
    size_t Checkpoints() const { return checkpoints_.size(); }
    // The bytes of the history's checkpoints, events and sets of addresses (the room its
    // vectors keep beyond them not counted).
    size_t MemoryBytes() const;

    // From the run's observer: count is Count() at the run's start plus the run's
    // executed; regs and ports are the state there. Takes a checkpoint when one is due.
    void Between(uint64_t count, const machine::Registers& regs, const machine::Registers& ports);
    // After every run or step, with its result and the machine as the run left it: the
    // count moves on by the instructions executed, and a rewound run records its event.
    void Ran(const RunResult& result, const machine::Machine& m);
    // An input written into a port at Count() (between runs), or at count during a run
    // (count as for Between). False, and nothing recorded, for a port outside 0 to 15 or
    // a count earlier than something already recorded.
    bool RecordInput(int port, uint16_t value);
    bool RecordInput(int port, uint16_t value, uint64_t count);

    // From the run's observer: the addresses executed from count from to count to (as for
    // Between); see RunObserver::TakeExecuted.
    void TookExecuted(uint64_t from, uint64_t to, const AddressSet& addresses);

    // Forgets everything after count, which becomes Count(): after a step back, the runs
    // that follow write a new future.
    void TruncateTo(uint64_t count);
    // Sets m.Regs and m.Ports to the state at count; m's image must be the history's.
    // False, and m unchanged, for a count beyond Count().
    bool StateAt(uint64_t count, machine::Machine& m) const;

    // The last count below before (and at most Count()) at which the breakpoint test of
    // a run would have ended it: the test RunMachine makes after every instruction but a
    // halt, with lineMap's bit 31. Nothing means no such count since the beginning, or,
    // with above, none above that count. The search replays the history backwards from
    // before, about a millisecond per million instructions at full speed, except the
    // stretches between checkpoints whose addresses hold no marked entry (see above), so
    // an owner that must stay responsive searches a long history in slices with above.
    std::optional<uint64_t> PreviousBreakpointStop(uint64_t before,
                                                   std::span<const int32_t> lineMap,
                                                   uint64_t above = 0) const;

    // Adds to counts, by address, the instructions executed after count from up to count
    // to (to at most Count()): a replay of that stretch, a halt that later runs executed
    // again counted each time, as the runs counted it. About as long as the run loop
    // takes for those instructions.
    void CountExecutions(uint64_t from, uint64_t to, ExecutionCounts& counts) const;

  private:
    static constexpr uint32_t kNoSet = UINT32_MAX;
    struct Checkpoint {
        uint64_t count;
        machine::Registers regs;
        machine::Registers ports;
        size_t events; // events recorded before it was taken
        // The addresses executed from here to the next checkpoint (an index into sets_),
        // or kNoSet; the last checkpoint's are open_.
        uint32_t executed = kNoSet;
    };
    enum class EventKind : uint8_t { Rewind, Input };
    struct Event {
        uint64_t count;
        EventKind kind;
        uint8_t port;
        uint16_t value;
    };

    bool Record(const Event& e);
    // The index of addresses in sets_, kept once if it equals the latest; kNoSet when
    // the history keeps too many.
    uint32_t Keep(const AddressSet& addresses);
    uint32_t Merged(uint32_t a, uint32_t b);
    // Whether the stretch from checkpoint i on may hold a count where the breakpoint test
    // fires on an entry of marked (or, after a jump, of afterMarked, the addresses after
    // the marked entries).
    bool MayStopIn(size_t i, const AddressSet& marked, const AddressSet& afterMarked) const;
    void AddCheckpoint(const Checkpoint& cp);
    static void Apply(const Event& e, machine::Registers& regs, machine::Registers& ports);
    const Checkpoint& CheckpointAtOrBefore(uint64_t count) const;
    // Executes m (the state at from) forward to the state at to; with a lineMap, ends
    // early at the first count after from where the breakpoint test fires, and gives it.
    // With counts, adds every instruction executed to them.
    std::optional<uint64_t> Advance(machine::Machine& m, uint64_t from, uint64_t to,
                                    std::span<const int32_t> lineMap,
                                    ExecutionCounts* counts = nullptr) const;
    // The last count in (from, to] where the breakpoint test fires; m is the state at from.
    std::optional<uint64_t> LastStopIn(machine::Machine& m, uint64_t from, uint64_t to,
                                       std::span<const int32_t> lineMap) const;

    uint64_t firstEvery_; // the spacing of a new history
    uint64_t every_;      // doubled each time the checkpoints are thinned
    size_t maxCheckpoints_;
    uint64_t count_ = 0;
    machine::Machine image_; // the program memory; its registers are not used
    std::vector<Checkpoint> checkpoints_;
    std::vector<Event> events_; // by count, in the order recorded
    // The sets of addresses executed, and the one of the stretch after the last
    // checkpoint: what has been handed over of it, the count up to which that is all it
    // executed, and whether it is whole so far.
    static constexpr size_t kMaxSets = size_t{1} << 16; // 32 MB
    std::vector<AddressSet> sets_;
    AddressSet open_;
    uint64_t handedTo_ = 0;
    bool openWhole_ = true;
};

// A run observer that feeds a history: it forwards Between with the history's count,
// then to a further observer of the owner, if any.
class HistoryRecorder final : public RunObserver {
  public:
    explicit HistoryRecorder(History& history, RunObserver* next = nullptr)
        : history_(history), next_(next) {}
    void Between(uint64_t executed, const machine::Registers& regs,
                 machine::Registers& ports) override;
    bool TakesExecuted() const override { return true; }
    bool WantsExecuted(uint64_t executed) override;
    void TakeExecuted(uint64_t from, uint64_t to, const AddressSet& addresses) override;

  private:
    History& history_;
    RunObserver* next_;
};

} // namespace sim
