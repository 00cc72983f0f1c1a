#pragma once
// One test case run on an assembled program, and its verdict.
//
// A case runs on the simulator's run loop (sim::RunMachine) from a fresh start: the
// image as assembled, R0 = 0, every other register and every port 0, then the case's
// `set`. An erased byte at R0 + 1 at the very start rewinds instead of running, a
// halt ends the run, and so does the case's limit of instructions. Instructions are
// counted from 1 as they execute (TestFile.h): an input "at N" is applied after the
// Nth instruction, before the (N+1)th; a write "at instruction N" was made by the Nth.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "classroom/TestFile.h"
#include "machine/Machine.h"
#include "messages/Messages.h"
#include "sim/History.h"
#include "sim/RunLoop.h"

namespace classroom {

// A value the program wrote (WRX) to a port the case watches, and the instruction
// that wrote it.
struct PortWrite {
    uint8_t port = 0;
    uint16_t value = 0;
    uint64_t at = 0;
    bool operator==(const PortWrite&) const = default;
};

// What a run of a case came to.
struct CaseRun {
    // Halt, Limit, Rewound (an erased byte at the start: nothing executed) or Stopped
    // (the stop flag was raised).
    sim::RunEnd end = sim::RunEnd::Limit;
    uint64_t executed = 0;
    machine::Registers regs{};
    machine::Registers ports{};
    // The writes to the ports whose writes the case expects, in the order made: for
    // each such port the first ones, as many as the case expects at most (one more
    // where its writes are exact, to tell a write too many).
    std::vector<PortWrite> writes;
};

// The machine a case starts from.
machine::Machine StartOf(const machine::Machine& image, const TestCase& c);

// Runs c on image (whose registers and ports play no part). The run ends within
// about 4096 instructions once *stop is set, from any thread, as Stopped.
CaseRun RunCase(const machine::Machine& image, const TestCase& c,
                const std::atomic<bool>* stop = nullptr);

// The machine of c's run after upTo instructions, or where the run ended when it
// ended before: what the simulator shows when a case is opened. The inputs due after
// instruction upTo have been applied, so a run from here goes on as the case's did.
struct Replay {
    machine::Machine machine;
    sim::RunEnd end = sim::RunEnd::Limit; // Limit where it got to upTo
    uint64_t executed = 0;
};
Replay ReplayCase(const machine::Machine& image, const TestCase& c, uint64_t upTo);
// The same, and history rebuilt as the simulator would have recorded the case's run:
// it begins at the case's start and holds the run's checkpoints, its rewind and each
// input at its count, so that the simulator can step back through the case from there
// (history.Count() is replay.executed).
Replay RecordCase(const machine::Machine& image, const TestCase& c, uint64_t upTo,
                  sim::History& history);

enum class Verdict : uint8_t { Pass, Fail, Error };

struct CaseResult {
    std::string name;
    bool ran = false; // false: an Error that never ran (no program, or stopped before)
    Verdict verdict = Verdict::Error;
    // Why it failed or could not be judged, every difference told; empty for a pass.
    messages::Message reason;
    CaseRun run;
    // The instruction after which to look at a failed case: that of the first wrong
    // write, else the end of the run (ReplayCase gives the machine there).
    uint64_t openAt = 0;
    unsigned maxPoints = 1; // what the case is worth: TestCase::points
    // The case did not run to its end because the grading was cancelled (Ctrl+C).
    bool interrupted = false;
    double seconds = 0; // the wall time its run and judgement took

    unsigned Points() const { return verdict == Verdict::Pass ? maxPoints : 0; }
};

// A case that could not run, an Error for reason (a text: one without an id).
CaseResult NotRun(const TestCase& c, messages::Message reason);
CaseResult NotRun(const TestCase& c, const std::string& reason);

// The verdict on a run of c: a pass when every expectation holds.
CaseResult JudgeCase(const TestCase& c, CaseRun run);

// The marks of the writes to a set of watched ports in one image (bit n for Pn), made
// once for the cases that watch these ports.
struct WriteWatch {
    uint16_t watched = 0;
    std::vector<int32_t> marks;
};

// Runs and judges the cases of a test file on image one at a time, in order, so that a
// driver can check them in slices: a case that the stop flag ended is an Error, and so
// is every case after it, not run. Image and cases outlive it.
class CaseChecker {
  public:
    CaseChecker(const machine::Machine& image, const std::vector<TestCase>& cases);
    bool Done() const { return results_.size() == cases_.size(); }
    size_t Checked() const { return results_.size(); }
    // Runs and judges the next case (not after Done).
    const CaseResult& Next(const std::atomic<bool>* stop = nullptr);
    std::vector<CaseResult> TakeResults() { return std::move(results_); }

  private:
    const machine::Machine& image_;
    const std::vector<TestCase>& cases_;
    std::vector<CaseResult> results_;
    std::vector<WriteWatch> watches_; // the latest met at the back
    bool stopped_ = false;
};

// Runs and judges each case in order, calling done (when set) after each. A case
// that the stop flag ended is an Error; so is every case after it, not run.
std::vector<CaseResult> CheckCases(const machine::Machine& image,
                                   const std::vector<TestCase>& cases,
                                   const std::atomic<bool>* stop = nullptr,
                                   const std::function<void(const CaseResult&)>& done = {});

// How a run ended, as the reasons say it: "ended at a halt after 57 instructions".
messages::Message EndMessage(const CaseRun& run);
std::string EndText(const CaseRun& run);
// One word for the reports: "halt", "limit", "rewound" or "stopped".
const char* EndName(sim::RunEnd end);
// "pass", "fail" or "error".
const char* VerdictName(Verdict v);
// "first", "second", ..., "tenth", "11th", "21st", ...
std::string Ordinal(size_t n);
// n and the word for its number: "1 instruction", "3 instructions".
std::string Count(uint64_t n, const char* one, const char* many);

} // namespace classroom
