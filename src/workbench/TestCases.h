#pragma once
// The test cases of the open test file and what their last run gave, with the run itself
// as work a driver advances, one case a slice (classroom::CaseChecker): the cases run on
// copies of the image and the cases taken at its start, and each result is handed over
// between two slices. Standard library only (with the classroom's test files).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "classroom/CaseRun.h"
#include "classroom/TestFile.h"
#include "machine/Machine.h"
#include "sim/Work.h"

namespace workbench {

class TestCases {
  public:
    // The cases of a test file; the results go.
    void SetCases(std::vector<classroom::TestCase> cases);
    const std::vector<classroom::TestCase>& Cases() const { return cases_; }
    // The result of the case at index from the last run, null when it has none (yet).
    const classroom::CaseResult* Result(size_t index) const;
    // How many cases of the last run have their results.
    size_t Done() const { return taken_; }
    // The image the last run ran on, for opening its cases.
    const machine::Machine& RunImage() const { return image_; }

    // The run: Begin clears the results; the driver advances Run() a case a slice, and
    // TakeArrived, on the front end's thread between two slices, takes the results that
    // have come over. Stop (Run().Stop(), any thread) ends the case under way; the
    // cases after it are errors, not run.
    void Begin(const machine::Machine& image);
    sim::Work& Run() { return run_; }
    void TakeArrived();

  private:
    class RunWork final : public sim::Work {
      public:
        explicit RunWork(TestCases& t) : t_(t) {}
        sim::Slice Advance(uint64_t budget) override;
        void Stop() override { stop_.store(true, std::memory_order_relaxed); }

        std::optional<classroom::CaseChecker> checker;
        std::atomic<bool> stop_{false};
        std::mutex mutex;                           // guards arrived
        std::vector<classroom::CaseResult> arrived; // results not taken yet

      private:
        TestCases& t_;
    };

    std::vector<classroom::TestCase> cases_;
    std::vector<std::optional<classroom::CaseResult>> results_;
    size_t taken_ = 0;
    machine::Machine image_;
    // What the run works on: copies made at its start.
    machine::Machine runImage_;
    std::vector<classroom::TestCase> runCases_;
    RunWork run_{*this};
};

} // namespace workbench
