/*
 * Runs test cases one per slice and passes the results from the driver to the front end through a
 * list under a mutex. Begin must come first, as it makes the copies and the checker that Advance
 * works with; TakeArrived then files the results in case order.
 */
#include "workbench/TestCases.h"

#include <utility>

namespace workbench {

void TestCases::SetCases(std::vector<classroom::TestCase> cases) {
    cases_ = std::move(cases);
    results_.assign(cases_.size(), std::nullopt);
    taken_ = 0;
}

const classroom::CaseResult* TestCases::Result(size_t index) const {
    return index < results_.size() && results_[index] ? &*results_[index] : nullptr;
}

void TestCases::Begin(const machine::Machine& image) {
    image_ = image;
    runImage_ = image;
    runCases_ = cases_;
    results_.assign(cases_.size(), std::nullopt);
    taken_ = 0;
    // A stop left from an earlier run would otherwise end this one too.
    run_.stop_.store(false, std::memory_order_relaxed);
    run_.arrived.clear();
    run_.checker.emplace(runImage_, runCases_);
}

sim::Slice TestCases::RunWork::Advance(uint64_t) {
    // A case a slice: a case's own limit bounds how long one takes.
    if (!checker || checker->Done()) return sim::Slice::Ended();
    // The case runs outside the lock, so TakeArrived waits at most for the push.
    classroom::CaseResult r = checker->Next(&stop_);
    {
        std::lock_guard lock(mutex);
        arrived.push_back(std::move(r));
    }
    sim::Slice s;
    s.progressed = true;
    s.ended = checker->Done();
    return s;
}

void TestCases::TakeArrived() {
    std::vector<classroom::CaseResult> arrived;
    {
        std::lock_guard lock(run_.mutex);
        // The swap empties the shared list and keeps the lock short.
        arrived.swap(run_.arrived);
    }
    for (classroom::CaseResult& r : arrived)
        if (taken_ < results_.size()) results_[taken_++] = std::move(r);
}

} // namespace workbench
