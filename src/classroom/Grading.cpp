#include "classroom/Grading.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "asm/Assembler.h"
#include "classroom/SourceTest.h"

namespace classroom {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Raises a stop flag for each grading thread whose submission has run past its
// budget, and every flag when grading is cancelled. The run loop reads its flag
// every 4096 instructions, so a runaway submission ends a few microseconds after.
class Watchdog {
  public:
    Watchdog(size_t slots, const std::atomic<bool>* cancel)
        : slots_(std::make_unique<Slot[]>(slots)), count_(slots), cancel_(cancel),
          thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Starts the budget of the work on slot; its flag is raised when the budget runs out.
    const std::atomic<bool>& Arm(size_t slot, Clock::duration budget) {
        Slot& s = slots_[slot];
        {
            std::lock_guard lock(mutex_);
            s.flag.store(false, std::memory_order_relaxed);
            s.deadline = Clock::now() + budget;
            s.armed = true;
        }
        wake_.notify_one();
        return s.flag;
    }
    void Disarm(size_t slot) {
        std::lock_guard lock(mutex_);
        slots_[slot].armed = false;
    }

  private:
    struct Slot {
        std::atomic<bool> flag{false};
        Clock::time_point deadline;
        bool armed = false;
    };

    void Watch() {
        // A cancel flag cannot wake this thread: it is looked at every few milliseconds.
        constexpr auto kCancelPoll = std::chrono::milliseconds(20);
        std::unique_lock lock(mutex_);
        while (!done_) {
            const Clock::time_point now = Clock::now();
            const bool cancelled = cancel_ && cancel_->load(std::memory_order_relaxed);
            Clock::time_point next = now + (cancel_ ? kCancelPoll : std::chrono::hours(1));
            for (size_t i = 0; i < count_; ++i) {
                Slot& s = slots_[i];
                if (!s.armed) continue;
                if (cancelled || s.deadline <= now) {
                    s.flag.store(true, std::memory_order_relaxed);
                    s.armed = false;
                } else {
                    next = std::min(next, s.deadline);
                }
            }
            wake_.wait_until(lock, next);
        }
    }

    std::unique_ptr<Slot[]> slots_;
    size_t count_;
    const std::atomic<bool>* cancel_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_; // last: it starts once the rest is made
};

bool IsSourceName(const std::string& name) {
    return name.size() > 2 && name[name.size() - 2] == '.' &&
           (name.back() == 's' || name.back() == 'S');
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Problem(const std::string& where, const std::string& message) {
    return where + ": Error: " + message;
}

Submission InSubfolder(const std::string& folder, const std::string& name) {
    Submission s;
    s.name = name;
    const std::string dir = (fs::path(folder) / name).string();
    if (!assembler::InsideFolder(dir, folder)) {
        s.problem = Problem(dir, "links outside the folder");
        return s;
    }
    std::vector<std::string> sources;
    std::string main;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        std::error_code kind;
        if (!IsSourceName(file) || it->is_directory(kind)) continue;
        sources.push_back(file);
        if (SameName(file, "main.s")) main = file;
    }
    if (ec) {
        s.problem = Problem(dir, "cannot read the folder");
        return s;
    }
    if (main.empty() && sources.size() == 1) main = sources.front();
    if (main.empty()) {
        s.problem = Problem(
            dir, sources.empty() ? "no main.s and no .s file"
                                 : "no main.s and " + std::to_string(sources.size()) + " .s files");
        return s;
    }
    s.source = (fs::path(dir) / main).string();
    s.root = dir;
    if (!assembler::InsideFolder(s.source, dir)) {
        s.problem = Problem(s.source, "links outside its folder");
        s.source.clear();
    }
    return s;
}

std::string BudgetText(std::chrono::milliseconds budget) {
    const auto ms = budget.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

SubmissionResult GradeOne(const Submission& s, const TestFile& tests, const GradeOptions& options,
                          std::chrono::milliseconds budget, const std::atomic<bool>& stop) {
    SubmissionResult r;
    r.name = s.name;
    r.source = s.source;
    const auto failAll = [&](const std::string& why) {
        r.error = why;
        r.cases.clear();
        for (const TestCase& c : tests.cases) {
            CaseResult e;
            e.name = c.name;
            e.reason = why;
            r.cases.push_back(std::move(e));
        }
    };
    if (!s.problem.empty()) {
        failAll(s.problem);
        return r;
    }
    if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
        failAll("not run: grading was cancelled");
        return r;
    }
    SourceLimits limits;
    limits.maxBytes = options.maxSourceBytes;
    limits.textOnly = true;
    limits.includeRoot = s.root;
    limits.includeRefused = s.root.empty();
    limits.includeByteLimit = options.maxSourceBytes;
    const Program program = AssembleSource(s.source, limits);
    if (!program.ok()) {
        failAll(program.error);
        return r;
    }
    r.cases = CheckCases(program.image, tests.cases, &stop);
    const bool cancelled = options.cancel && options.cancel->load(std::memory_order_relaxed);
    for (CaseResult& c : r.cases) {
        if (c.verdict == Verdict::Pass) ++r.passed;
        if (c.verdict != Verdict::Error) continue;
        const bool ran = c.ran;
        const std::string after =
            ran ? " after " + Count(c.run.executed, "instruction", "instructions") + " of this case"
                : "";
        c.reason =
            cancelled
                ? (ran ? "grading was cancelled" + after : "not run: grading was cancelled")
                : (ran ? "out of time: the submission's " + BudgetText(budget) + " ran out" + after
                       : "not run: the submission's " + BudgetText(budget) + " ran out");
    }
    return r;
}

} // namespace

std::vector<Submission> FindSubmissions(const std::string& folder, std::string& problem) {
    std::vector<Submission> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code kind;
        if (it->is_directory(kind)) {
            found.push_back(InSubfolder(folder, name));
        } else if (IsSourceName(name)) {
            Submission s;
            s.name = name;
            s.source = it->path().string();
            if (!assembler::InsideFolder(s.source, folder)) {
                s.problem = Problem(s.source, "links outside the folder");
                s.source.clear();
            }
            found.push_back(std::move(s));
        }
    }
    if (ec) {
        problem = Problem(folder, "cannot read the folder");
        found.clear();
    }
    std::sort(found.begin(), found.end(),
              [](const Submission& a, const Submission& b) { return a.name < b.name; });
    return found;
}

std::chrono::milliseconds DefaultBudget(const TestFile& tests) {
    uint64_t steps = 0;
    for (const TestCase& c : tests.cases)
        steps += c.steps;
    // 20 ns an instruction is many times what the run loop takes.
    const auto forSteps = std::chrono::milliseconds(steps / 50'000);
    return std::max(std::chrono::milliseconds(2000), forSteps);
}

std::vector<SubmissionResult> GradeSubmissions(const std::vector<Submission>& submissions,
                                               const TestFile& tests, const GradeOptions& options) {
    std::vector<SubmissionResult> results(submissions.size());
    if (!tests.ok()) return results;
    const std::chrono::milliseconds budget =
        options.budget.count() > 0 ? options.budget : DefaultBudget(tests);
    unsigned threads = options.threads > 0 ? options.threads : std::thread::hardware_concurrency();
    threads = static_cast<unsigned>(
        std::clamp<size_t>(threads, 1, std::max<size_t>(submissions.size(), 1)));

    Watchdog watchdog(threads, options.cancel);
    std::atomic<size_t> next{0};
    std::mutex progressLock;
    size_t done = 0;
    // Each thread takes the next submission not yet taken and writes only its result.
    const auto work = [&](size_t slot) {
        for (size_t i = next++; i < submissions.size(); i = next++) {
            const std::atomic<bool>& stop = watchdog.Arm(slot, budget);
            results[i] = GradeOne(submissions[i], tests, options, budget, stop);
            watchdog.Disarm(slot);
            if (options.progress) {
                std::lock_guard lock(progressLock);
                options.progress(++done, submissions.size());
            }
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t)
        helpers.emplace_back(work, t);
    work(0);
    for (std::thread& t : helpers)
        t.join();
    return results;
}

ClassReport GradeFolder(const std::string& folder, const TestFile& tests,
                        const GradeOptions& options) {
    ClassReport report;
    report.folder = folder;
    report.tests = tests.name;
    report.caseNames = tests.CaseNames();
    if (!tests.ok()) {
        report.error = tests.errors.front();
        return report;
    }
    const std::vector<Submission> submissions = FindSubmissions(folder, report.error);
    report.submissions = GradeSubmissions(submissions, tests, options);
    return report;
}

} // namespace classroom
