/*
 * Finds the submissions in a folder, runs the test cases on them in several threads and notes
 * which sources have the same text. GradeFolder collects the results of GradeSubmissions, whose
 * threads take submissions by a shared counter and pass each to GradeOne. GradeOne assembles the
 * source, runs the cases and turns whatever goes wrong into case results, so a bad submission
 * still gets its full row in the reports. One Watchdog thread looks after all grading threads: a
 * thread arms its slot before a submission and disarms it after, and the flag it gets is what
 * stops a run. FindSameSources runs last, once the threads are joined, because it reads and
 * changes results across submissions.
 */
#include "classroom/Grading.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#include <time.h>
#endif

#include "asm/Assembler.h"
#include "classroom/SourceTest.h"
#include "machine/FileIo.h"

namespace classroom {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The processor time one thread has used, read from any thread.
class ThreadClock {
  public:
    // The clock of the calling thread.
    ThreadClock() {
#ifdef _WIN32
        ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                          &thread_, 0, FALSE, DUPLICATE_SAME_ACCESS);
#else
        // Without a processor clock for the thread the monotonic clock stands in, and the budget
        // then counts elapsed time.
        if (::pthread_getcpuclockid(::pthread_self(), &clock_) != 0) clock_ = CLOCK_MONOTONIC;
#endif
    }
    ~ThreadClock() {
#ifdef _WIN32
        // The handle is a real duplicate and has to be closed. The value GetCurrentThread returns
        // could not be kept instead: it means whichever thread uses it, so the watchdog would
        // measure itself.
        if (thread_) ::CloseHandle(thread_);
#endif
    }
    // A copy would close the same handle a second time on Windows.
    ThreadClock(const ThreadClock&) = delete;
    ThreadClock& operator=(const ThreadClock&) = delete;

    Clock::duration Used() const {
#ifdef _WIN32
        FILETIME created, exited, kernel, user;
        if (!thread_ || !::GetThreadTimes(thread_, &created, &exited, &kernel, &user))
            return Clock::duration::zero();
        // FILETIME holds a 64-bit count in two 32-bit halves: high 1 and low 0 make 4294967296
        // ticks.
        const auto ticks = [](const FILETIME& t) {
            return static_cast<int64_t>(uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime);
        };
        // 100 ns ticks.
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::nanoseconds((ticks(kernel) + ticks(user)) * 100));
#else
        timespec t{};
        ::clock_gettime(clock_, &t);
        return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(t.tv_sec) +
                                                           std::chrono::nanoseconds(t.tv_nsec));
#endif
    }

  private:
#ifdef _WIN32
    HANDLE thread_ = nullptr;
#else
    clockid_t clock_ = CLOCK_MONOTONIC;
#endif
};

// Raises a stop flag for each grading thread whose submission has used up its budget
// of processor time on that thread, and every flag when grading is cancelled. The run
// loop reads its flag every 4096 instructions, so a runaway submission ends a few
// microseconds after.
class Watchdog {
  public:
    // Takes one slot for each grading thread. cancel may be null; when set, it must outlive the
    // watchdog, which keeps reading it.
    Watchdog(size_t slots, const std::atomic<bool>* cancel)
        : slots_(std::make_unique<Slot[]>(slots)), count_(slots), cancel_(cancel),
          thread_([this] { Watch(); }) {}
    // done_ is set under the mutex so that Watch either sees it before it waits or is already
    // waiting when the notification comes; otherwise the wake-up could be lost. The join comes
    // before the members are destroyed, as Watch uses them to its end.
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

    // Starts the budget of the work on slot, done by the calling thread (always the
    // same for a slot); its flag is raised when the thread has used up the budget.
    const std::atomic<bool>& Arm(size_t slot, Clock::duration budget) {
        Slot& s = slots_[slot];
        // Made on the slot's first use and by its own thread, since ThreadClock takes the clock of
        // whoever constructs it. This needs no lock: Watch passes over a slot until armed is set,
        // which happens under the mutex below.
        if (!s.clock) s.clock = std::make_unique<ThreadClock>();
        // The thread's clock runs on from one submission to the next, so the limit is a reading of
        // that clock. A thread that has used 3 s and gets a budget of 2 s is stopped at 5 s.
        const Clock::duration now = s.clock->Used();
        {
            std::lock_guard lock(mutex_);
            // Clears what the slot's previous submission may have left, or the next one would be
            // stopped at once.
            s.flag.store(false, std::memory_order_relaxed);
            s.until = now + budget;
            s.armed = true;
        }
        // Watch may be asleep for as long as an hour; it has to work out its waiting time again
        // with this slot in it.
        wake_.notify_one();
        return s.flag;
    }
    // Once this returns, Watch cannot raise the slot's flag until the next Arm, because it tests
    // armed and sets the flag under the same mutex.
    void Disarm(size_t slot) {
        std::lock_guard lock(mutex_);
        slots_[slot].armed = false;
    }

  private:
    // until and armed are guarded by mutex_. flag is atomic because the grading thread reads it
    // during a run without taking the lock.
    struct Slot {
        std::atomic<bool> flag{false};
        std::unique_ptr<ThreadClock> clock; // made by the slot's thread
        Clock::duration until{};            // its processor time when the budget runs out
        bool armed = false;
    };

    // Looks at the armed slots, raises the flags that are due, then sleeps until the earliest
    // moment another could be due. It holds the mutex except while it waits, so Arm and Disarm
    // never meet it halfway through a pass.
    void Watch() {
        // A cancel flag cannot wake this thread: it is looked at every few milliseconds.
        constexpr auto kCancelPoll = std::chrono::milliseconds(20);
        // A thread uses its processor time no faster than the wall clock runs, so the
        // earliest a budget can run out is as much later as it has left.
        constexpr auto kLeast = std::chrono::milliseconds(1);
        std::unique_lock lock(mutex_);
        while (!done_) {
            const Clock::time_point now = Clock::now();
            const bool cancelled = cancel_ && cancel_->load(std::memory_order_relaxed);
            // Without a cancel flag there is nothing to poll, and the hour is just an upper bound
            // that Arm's notification cuts short.
            Clock::time_point next = now + (cancel_ ? kCancelPoll : std::chrono::hours(1));
            for (size_t i = 0; i < count_; ++i) {
                Slot& s = slots_[i];
                if (!s.armed) continue;
                const Clock::duration used = s.clock->Used();
                if (cancelled || s.until <= used) {
                    s.flag.store(true, std::memory_order_relaxed);
                    // A slot whose flag is raised needs no more watching; left armed it would be
                    // found due again on each pass.
                    s.armed = false;
                } else {
                    // With a budget of 2 s of which 0.5 s is used, the next look is 1.5 s away. If
                    // the thread was waiting for a processor meanwhile, that look finds time left
                    // and sets a new one. kLeast keeps the loop from spinning when only
                    // microseconds remain.
                    next = std::min(next, now + std::max<Clock::duration>(s.until - used, kLeast));
                }
            }
            // An early or spurious wake-up does no harm, as the loop reads the clocks again before
            // it decides anything.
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

// The name needs something before the dot: "a.s" and "a.S" pass, ".s" does not.
bool IsSourceName(const std::string& name) {
    return name.size() > 2 && name[name.size() - 2] == '.' &&
           (name.back() == 's' || name.back() == 'S');
}

// Compares without regard to letter case, byte by byte. The casts matter: std::tolower is
// undefined for the negative values a plain char can have.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Problem(const std::string& where, const std::string& message) {
    return where + ": Error: " + message;
}

// Whether following the links at path goes round in a loop.
bool LinksInALoop(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A file that is merely missing has the type not_found, not none, and so is no loop.
    return status.type() == fs::file_type::none && ec == std::errc::too_many_symbolic_link_levels;
}

// Picks the file to assemble in a subfolder: main.s in any letter case, else the only source
// there. Where none can be picked or the pick is refused, problem is set and source stays or
// becomes empty, but the submission is still returned so that it shows up in the reports.
Submission InSubfolder(const std::string& folder, const std::string& name) {
    Submission s;
    s.name = name;
    const std::string dir = (fs::path(folder) / name).string();
    std::vector<std::string> sources;
    std::string main;
    std::error_code ec;
    // The forms taking ec report an unreadable folder through ec instead of throwing, and the loop
    // ends on the first such error.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        std::error_code kind;
        // Uses an error code of its own, so that an entry whose type cannot be told does not end
        // the loop as a failure to read the folder.
        if (!IsSourceName(file) || it->is_directory(kind)) continue;
        sources.push_back(file);
        if (SameName(file, "main.s")) main = file;
    }
    if (ec) {
        s.problem = Problem(dir, "cannot read the folder: " + ec.message());
        return s;
    }
    // A lone answer.s is taken whatever its name. With answer.s and util.s the choice would be a
    // guess, and the problem reads "no main.s and 2 .s files".
    if (main.empty() && sources.size() == 1) main = sources.front();
    if (main.empty()) {
        s.problem = Problem(
            dir, sources.empty() ? "no main.s and no .s file"
                                 : "no main.s and " + std::to_string(sources.size()) + " .s files");
        return s;
    }
    s.source = (fs::path(dir) / main).string();
    s.root = dir;
    std::error_code kind;
    // The loop is tested first so that it gets its own message and not that of a later test.
    if (LinksInALoop(s.source)) {
        s.problem = Problem(s.source, "a symbolic link that leads round in a loop");
        s.source.clear();
    } else if (!assembler::InsideFolder(s.source, dir)) {
        s.problem = Problem(s.source, "links outside its folder");
        s.source.clear();
    } else if (!fs::is_regular_file(s.source, kind)) {
        s.problem = Problem(s.source, "it is not a file");
        s.source.clear();
    }
    return s;
}

// A submission that is a symbolic link, not graded: it would be graded as the work it
// links to.
Submission Linked(const fs::path& path, const std::string& name) {
    Submission s;
    s.name = name;
    std::error_code ec;
    // Reads only where the link points, for the message; the target itself is not opened.
    const fs::path target = fs::read_symlink(path, ec);
    s.problem = Problem(path.string(), "a link to " + (ec ? std::string("?") : target.string()) +
                                           ", not a submission");
    return s;
}

// Whole seconds are shown as such: 2000 gives "2 s", 2500 gives "2500 ms".
std::string BudgetText(std::chrono::milliseconds budget) {
    const auto ms = budget.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// Runs on a grading thread between Arm and Disarm, so the budget covers the assembly as well as
// the cases. A submission that cannot run still gets an entry for each test case, which the tables
// and the CSV columns rely on.
SubmissionResult GradeOne(const Submission& s, const TestFile& tests, const GradeOptions& options,
                          std::chrono::milliseconds budget, const std::atomic<bool>& stop) {
    SubmissionResult r;
    r.name = s.name;
    r.source = s.source;
    const auto cancelled = [&options] {
        return options.cancel && options.cancel->load(std::memory_order_relaxed);
    };
    // Gives each case the same reason, and sets error so that the reports can show it once.
    const auto failAll = [&](const std::string& why) {
        r.error = why;
        r.cases.clear();
        for (const TestCase& c : tests.cases)
            r.cases.push_back(NotRun(c, why));
    };
    // Cancelled before it began: the result keeps started false and no start time, and returns
    // without finish.
    if (cancelled()) {
        for (const TestCase& c : tests.cases) {
            r.cases.push_back(NotRun(c, "not run: grading was cancelled"));
            r.cases.back().interrupted = true;
        }
        r.interrupted = true;
        return r;
    }
    r.started = true;
    r.startedAt = std::chrono::system_clock::now();
    const auto began = Clock::now();
    // Adds up the passes and takes the time. It must run once at most, because passed is added to
    // and not set.
    const auto finish = [&] {
        for (const CaseResult& c : r.cases) {
            r.passed += c.verdict == Verdict::Pass;
            r.interrupted = r.interrupted || c.interrupted;
        }
        r.seconds = std::chrono::duration<double>(Clock::now() - began).count();
        return r;
    };
    // Must come before the assembly: a submission with a problem may have an empty source.
    if (!s.problem.empty()) {
        failAll(s.problem);
        return finish();
    }
    // For trusted sources the limits stay at their defaults.
    SourceLimits limits;
    if (options.untrusted) {
        limits.maxBytes = options.maxSourceBytes;
        limits.textOnly = true;
        limits.includeRoot = s.root;
        // An empty root means a single file and not a subfolder, and there INCLUDE is refused
        // altogether.
        limits.includeRefused = s.root.empty();
        limits.includeByteLimit = options.maxSourceBytes;
    }
    const Program program = AssembleSource(s.source, limits);
    // Copied before the test for errors, so that a source that was read but does not assemble is
    // still compared with the others.
    r.read = program.read;
    r.textSize = program.textSize;
    r.textHash = program.textHash;
    r.warnings = program.warnings;
    if (!program.ok()) {
        failAll(program.error);
        return finish();
    }
    r.cases = CheckCases(program.image, tests.cases, &stop);
    // Read once after the run, so that all cases of this submission get the same explanation.
    const bool wasCancelled = cancelled();
    for (CaseResult& c : r.cases) {
        // Passes and fails reached before the stop stand. An error at this point is put down to
        // the stop flag, raised either by cancelling or by the budget.
        if (c.verdict != Verdict::Error) continue;
        // Tells a case stopped partway, whose instruction count is worth giving, from one that did
        // not start.
        const bool ran = c.ran;
        const std::string after =
            ran ? " after " + Count(c.run.executed, "instruction", "instructions") + " of this case"
                : "";
        c.interrupted = wasCancelled;
        c.reason = messages::Plain(
            wasCancelled
                ? (ran ? "grading was cancelled" + after : "not run: grading was cancelled")
                : (ran ? "out of time: the submission's " + BudgetText(budget) + " ran out" + after
                       : "not run: the submission's " + BudgetText(budget) + " ran out"));
    }
    return finish();
}

// Names in each submission the others whose source has the same text: those with the
// same size and hash are read again and compared.
void FindSameSources(const std::vector<Submission>& submissions,
                     std::vector<SubmissionResult>& results, size_t maxBytes) {
    // Indices into results, which match those of submissions. A source that was not read has no
    // size or hash to compare and is left out.
    std::vector<size_t> order;
    for (size_t i = 0; i < results.size(); ++i)
        if (results[i].read) order.push_back(i);
    const auto key = [&results](size_t i) {
        return std::pair(results[i].textSize, results[i].textHash);
    };
    // Sorting puts equal keys side by side, so each group is one run from "from" up to "to". Being
    // stable, it keeps the order of the submissions within a group, and sameAs lists the names in
    // that order.
    std::stable_sort(order.begin(), order.end(),
                     [&key](size_t a, size_t b) { return key(a) < key(b); });
    for (size_t from = 0; from < order.size();) {
        size_t to = from + 1;
        while (to < order.size() && key(order[to]) == key(order[from]))
            ++to;
        // A key that occurs once needs no second reading of the file.
        if (to - from > 1) {
            // Each text is read and made the same in its line ends once, then compared
            // with the first of each kind met so far.
            std::vector<std::string> texts;
            for (size_t k = from; k < to; ++k) {
                try {
                    texts.push_back(SameLineEnds(
                        machine::ReadWholeFile(submissions[order[k]].source, maxBytes)));
                } catch (const machine::FileError&) {
                    // A file that can no longer be read still takes a place, since texts[k - from]
                    // has to belong to order[k].
                    texts.emplace_back();
                }
            }
            std::vector<std::vector<size_t>> kinds; // indices into order
            for (size_t k = from; k < to; ++k) {
                const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& same) {
                    // Comparing with the first of a kind is enough, as all texts in a kind are
                    // equal. Different texts that share size and hash end up in different kinds.
                    return texts[same.front() - from] == texts[k - from];
                });
                if (kind == kinds.end())
                    kinds.push_back({k});
                else
                    kind->push_back(k);
            }
            // Each member gets the names of the others: for equal a, b and c, a gets b and c, b
            // gets a and c, and c gets a and b. A kind of one adds nothing.
            for (const std::vector<size_t>& same : kinds)
                for (const size_t a : same)
                    for (const size_t b : same)
                        if (a != b) results[order[a]].sameAs.push_back(results[order[b]].name);
        }
        from = to;
    }
}

} // namespace

std::vector<Submission> FindSubmissions(const std::string& folder, std::string& problem) {
    std::vector<Submission> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code kind;
        const bool isLink = it->is_symlink(kind);
        const bool isFolder = it->is_directory(kind);
        // is_directory follows links, so a link to a folder answers yes to both questions and must
        // be caught before the folder branch. A link named like a source is caught by its name,
        // even if its target is missing.
        if (isLink && (isFolder || IsSourceName(name))) {
            found.push_back(Linked(it->path(), name));
        } else if (isFolder) {
            found.push_back(InSubfolder(folder, name));
        } else if (IsSourceName(name)) {
            Submission s;
            s.name = name;
            s.source = it->path().string();
            // Something like a pipe can carry a .s name too, and opening one could block; it is
            // listed with a problem instead.
            if (!it->is_regular_file(kind)) {
                s.problem = Problem(s.source, "it is not a file");
                s.source.clear();
            }
            found.push_back(std::move(s));
        }
    }
    // A listing that broke off is dropped whole, so that part of a class is not taken for all of
    // it.
    if (ec) {
        problem = Problem(folder, "cannot read the folder: " + ec.message());
        found.clear();
    }
    // Directory iteration has no defined order; sorting makes the reports come out alike from run
    // to run.
    std::sort(found.begin(), found.end(),
              [](const Submission& a, const Submission& b) { return a.name < b.name; });
    return found;
}

// At 20 ns each, 50,000 instructions take 1 ms. Cases allowing 100 million steps in total come to
// 2000 ms, just the minimum; 500 million give 10 s.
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
    // The results are still one for each submission, but blank.
    if (!tests.ok()) return results;
    const std::chrono::milliseconds budget =
        options.budget.count() > 0 ? options.budget : DefaultBudget(tests);
    unsigned threads = options.threads > 0 ? options.threads : UsableProcessors();
    // More threads than submissions would be idle: 8 processors and 3 submissions give 3 threads.
    // The inner max keeps the upper bound at 1 for an empty list, since clamp is undefined when
    // its bounds cross.
    threads = static_cast<unsigned>(
        std::clamp<size_t>(threads, 1, std::max<size_t>(submissions.size(), 1)));

    Watchdog watchdog(threads, options.cancel);
    std::atomic<size_t> next{0};
    std::mutex progressLock;
    size_t done = 0;
    // Each thread takes the next submission not yet taken and writes only its result.
    const auto work = [&](size_t slot) {
        // The atomic increment hands each index to one thread. The results have their full size
        // beforehand, so threads write to different elements and need no lock.
        for (size_t i = next++; i < submissions.size(); i = next++) {
            const std::atomic<bool>& stop = watchdog.Arm(slot, budget);
            results[i] = GradeOne(submissions[i], tests, options, budget, stop);
            watchdog.Disarm(slot);
            if (options.progress) {
                // The count goes up under the same lock as the call, so progress sees 1, 2, 3 in
                // order.
                std::lock_guard lock(progressLock);
                options.progress(++done, submissions.size());
            }
        }
    };
    std::vector<std::thread> helpers;
    // Slot 0 belongs to the calling thread, which works too; with one thread no helper is started.
    for (unsigned t = 1; t < threads; ++t)
        helpers.emplace_back(work, t);
    work(0);
    for (std::thread& t : helpers)
        t.join();
    FindSameSources(submissions, results, options.maxSourceBytes);
    return results;
}

unsigned SubmissionResult::Points() const {
    unsigned sum = 0;
    for (const CaseResult& c : cases)
        sum += c.Points();
    return sum;
}

unsigned SubmissionResult::MaxPoints() const {
    unsigned sum = 0;
    for (const CaseResult& c : cases)
        sum += c.maxPoints;
    return sum;
}

unsigned UsableProcessors() {
#ifdef _WIN32
    DWORD_PTR process = 0, system = 0;
    // Windows gives a mask of 0 for a process whose threads span several processor groups; the
    // count at the end is used then.
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
        unsigned n = 0;
        // Each step clears the lowest set bit, so the loop runs once per processor: binary 1011
        // goes to 1010, 1000 and 0, which counts 3.
        for (; process != 0; process &= process - 1)
            ++n;
        return n;
    }
#elif !defined(__EMSCRIPTEN__) // WebAssembly has no affinity: the count of its workers
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
#endif
    // hardware_concurrency may return 0 where the number is not known.
    return std::max(1u, std::thread::hardware_concurrency());
}

ClassReport GradeFolder(const std::string& folder, const std::vector<Submission>& submissions,
                        const TestFile& tests, const GradeOptions& options) {
    ClassReport report;
    report.folder = folder;
    report.tests = tests.name;
    report.caseNames = tests.CaseNames();
    if (!tests.ok()) {
        // Of several faults in the test file the report carries the first.
        report.error = tests.errors.front();
        return report;
    }
    report.started = std::chrono::system_clock::now();
    const auto began = Clock::now();
    report.submissions = GradeSubmissions(submissions, tests, options);
    report.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    report.interrupted = std::any_of(report.submissions.begin(), report.submissions.end(),
                                     [](const SubmissionResult& s) { return s.interrupted; });
    return report;
}

ClassReport GradeFolder(const std::string& folder, const TestFile& tests,
                        const GradeOptions& options) {
    // Faulty tests are reported without reading the folder; the empty list is not graded.
    if (!tests.ok()) return GradeFolder(folder, {}, tests, options);
    std::string problem;
    const std::vector<Submission> submissions = FindSubmissions(folder, problem);
    ClassReport report = GradeFolder(folder, submissions, tests, options);
    // With good tests the inner call leaves error empty, so nothing is lost here. An unreadable
    // folder gave no submissions, and the report holds just the reason.
    report.error = problem;
    return report;
}

} // namespace classroom
