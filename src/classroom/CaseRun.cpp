#include "classroom/CaseRun.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <vector>

namespace classroom {

namespace {

using machine::kMemorySize;

// How writes are seen without giving up the run loop's speed. The run loop can end a
// run at a breakpoint: after an instruction, when the LineMap entry it tests has bit
// 31 set. That entry is the one at R0 after the instruction (the address just before
// the next fetch), except after an LDX, where it is the LDX's own address. So a run
// ends just before every WRX to a watched port when these entries are marked:
// - x, where the byte at x + 1 is such a WRX (whatever instruction left R0 at x);
// - x, where an LDX Rn at x is followed by such a WRX at x + 3;
// - x, where an LDX P at x jumps (to its value v plus 1) onto such a WRX.
// Memory repeats every 4096 addresses while R0 runs to 65535, and an entry is tested
// only below the map's size, so the map has an entry for every value of R0. A mark
// may end a run where no watched WRX follows (a jump that left R0 at x): the next
// instruction is looked at before each one is executed, and only a watched WRX is
// taken as a write.
constexpr size_t kMapSize = 65536;

// After a stop at a mark the next instructions are stepped one at a time: a watched
// WRX is often soon followed by another, and each run of the loop first decodes the
// whole memory, which costs about as much as stepping this many instructions.
constexpr uint64_t kStepsAfterMark = 1024;

bool IsWatchedWrite(uint8_t b, uint16_t watched) {
    return (b >> 4) == machine::opWRX && (watched >> (b & 0x0Fu) & 1u) != 0;
}

std::vector<int32_t> WriteMarks(const machine::Machine& image, uint16_t watched) {
    const auto byteAt = [&image](uint32_t a) { return machine::MemoryAt(image, a); };
    std::vector<int32_t> map(kMapSize, 0);
    for (uint32_t x = 0; x < kMemorySize; ++x) {
        const uint8_t b = byteAt(x);
        bool mark = IsWatchedWrite(byteAt(x + 1), watched);
        if ((b >> 4) == machine::opLDX) {
            const uint32_t next =
                (b & 0x0Fu) == 0 ? machine::ImmediateAt(image.CodeMemory.data(), x) + 1u : x + 3;
            mark = mark || IsWatchedWrite(byteAt(next), watched);
        }
        if (mark) map[x] = static_cast<int32_t>(sim::kBreakpointBit);
    }
    for (size_t copy = kMemorySize; copy < kMapSize; copy += kMemorySize)
        std::copy_n(map.begin(), kMemorySize, map.begin() + static_cast<ptrdiff_t>(copy));
    return map;
}

// The marks for the watched ports of one image are made once for the cases that watch
// these ports. Each takes 256 KB: a submission keeps only the last few, so that a test
// file of many cases with many sets of watched ports needs no more.
constexpr size_t kKeptWatches = 4;

// Runs c on image for at most limit instructions, recording the writes watch covers
// (none without one) and, with a history, the run as the simulator records its runs.
// m is the machine at the end.
CaseRun RunParts(const machine::Machine& image, const TestCase& c, uint64_t limit,
                 const WriteWatch* watch, const std::atomic<bool>* stop, sim::History* history,
                 machine::Machine& m) {
    m = StartOf(image, c);
    if (history) history->Begin(m);
    std::optional<sim::HistoryRecorder> recorder;
    if (history) recorder.emplace(*history);
    // One run of the run loop; every instruction of the case goes through here.
    const auto runMachine = [&](sim::RunSetup& setup) {
        if (history) setup.Observer = &*recorder;
        const sim::RunResult r = sim::RunMachine(m, setup);
        if (history) history->Ran(r, m);
        return r;
    };
    CaseRun run;
    // The writes each port still owes; a port leaves the watch once it has them all.
    std::array<size_t, 16> owed{};
    uint16_t watched = 0;
    if (watch) {
        for (const ExpectedWrites& w : c.writes)
            owed[w.port] = w.values.size() + (c.writesExact ? 1 : 0);
        for (uint8_t p = 0; p < 16; ++p)
            if (owed[p] > 0 && (watch->watched >> p & 1u))
                watched |= static_cast<uint16_t>(1u << p);
    }
    size_t nextInput = 0;
    uint64_t stepping = 0;
    bool first = true;
    const auto finish = [&](sim::RunEnd end) {
        run.end = end;
        run.regs = m.Regs;
        run.ports = m.Ports;
        return run;
    };
    // A replay to instruction 0 runs nothing, yet where the run would rewind at once the
    // machine it shows is the rewound one, as at the end of that run.
    if (limit == 0 && machine::MemoryAt(m, m.Regs[0] + 1u) == machine::kErased) {
        m.Regs[0] = 0xFFFF;
        if (history) history->Ran({sim::RunEnd::Rewound, 0}, m);
        return finish(sim::RunEnd::Rewound);
    }
    for (;;) {
        while (nextInput < c.inputs.size() && c.inputs[nextInput].at == run.executed) {
            for (const CellValue& p : c.inputs[nextInput].ports) {
                m.Ports[p.cell.index] = p.value;
                if (history) history->RecordInput(p.cell.index, p.value);
            }
            ++nextInput;
        }
        if (run.executed >= limit) return finish(sim::RunEnd::Limit);
        sim::RunSetup setup;
        setup.RewindAtErased = first; // the start rule holds for the start only
        setup.Terminated = stop;
        first = false;
        const uint8_t next = machine::MemoryAt(m, m.Regs[0] + 1u);
        if (watched != 0 && (stepping > 0 || IsWatchedWrite(next, watched))) {
            if (stop && stop->load(std::memory_order_relaxed)) return finish(sim::RunEnd::Stopped);
            setup.StepMode = true;
            const sim::RunResult r = runMachine(setup);
            run.executed += r.executed;
            if (r.end == sim::RunEnd::Rewound) return finish(r.end);
            if (IsWatchedWrite(next, watched)) {
                const uint8_t port = next & 0x0Fu;
                run.writes.push_back({port, m.Ports[port], run.executed});
                if (--owed[port] == 0) watched = static_cast<uint16_t>(watched & ~(1u << port));
            }
            if (r.end == sim::RunEnd::Halt) return finish(r.end);
            if (stepping > 0) --stepping;
            continue;
        }
        const uint64_t until =
            nextInput < c.inputs.size() ? std::min(limit, c.inputs[nextInput].at) : limit;
        setup.limit = until - run.executed;
        if (watched != 0) setup.LineMap = watch->marks;
        const sim::RunResult r = runMachine(setup);
        run.executed += r.executed;
        switch (r.end) {
        case sim::RunEnd::Rewound:
        case sim::RunEnd::Halt:
        case sim::RunEnd::Stopped: return finish(r.end);
        case sim::RunEnd::Breakpoint: stepping = kStepsAfterMark; break;
        case sim::RunEnd::Step:
        case sim::RunEnd::Limit:
        case sim::RunEnd::Target:
        case sim::RunEnd::Watch: break;
        }
    }
}

CaseRun RunWatched(const machine::Machine& image, const TestCase& c, const WriteWatch* watch,
                   const std::atomic<bool>* stop) {
    machine::Machine m;
    return RunParts(image, c, c.steps, watch, stop, nullptr, m);
}

} // namespace

std::string Count(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

machine::Machine StartOf(const machine::Machine& image, const TestCase& c) {
    machine::Machine m;
    m.CodeMemory = image.CodeMemory;
    m.CodeSize = image.CodeSize;
    for (const CellValue& s : c.set)
        (s.cell.port ? m.Ports : m.Regs)[s.cell.index] = s.value;
    return m;
}

CaseRun RunCase(const machine::Machine& image, const TestCase& c, const std::atomic<bool>* stop) {
    const uint16_t watched = c.WatchedPorts();
    if (watched == 0) return RunWatched(image, c, nullptr, stop);
    const WriteWatch watch{watched, WriteMarks(image, watched)};
    return RunWatched(image, c, &watch, stop);
}

Replay ReplayCase(const machine::Machine& image, const TestCase& c, uint64_t upTo) {
    Replay replay;
    const CaseRun run =
        RunParts(image, c, std::min(upTo, c.steps), nullptr, nullptr, nullptr, replay.machine);
    replay.end = run.end;
    replay.executed = run.executed;
    return replay;
}

Replay RecordCase(const machine::Machine& image, const TestCase& c, uint64_t upTo,
                  sim::History& history) {
    Replay replay;
    const CaseRun run =
        RunParts(image, c, std::min(upTo, c.steps), nullptr, nullptr, &history, replay.machine);
    replay.end = run.end;
    replay.executed = run.executed;
    return replay;
}

CaseResult NotRun(const TestCase& c, messages::Message reason) {
    CaseResult r;
    r.name = c.name;
    r.maxPoints = c.points;
    r.reason = std::move(reason);
    return r;
}

CaseResult NotRun(const TestCase& c, const std::string& reason) {
    return NotRun(c, messages::Plain(reason));
}

namespace {

// The parts joined by "; ", in their order.
messages::Message Joined(std::vector<messages::Message> parts) {
    messages::Message joined = std::move(parts.back());
    for (size_t i = parts.size() - 1; i-- > 0;)
        joined = messages::Make(messages::Id::Both, std::move(parts[i]), std::move(joined));
    return joined;
}

} // namespace

CaseResult JudgeCase(const TestCase& c, CaseRun run) {
    using messages::Id;
    using messages::Make;
    CaseResult result;
    result.name = c.name;
    result.maxPoints = c.points;
    result.ran = true;
    result.openAt = run.executed;
    if (run.end == sim::RunEnd::Stopped) {
        result.reason = EndMessage(run);
        result.run = std::move(run);
        return result;
    }
    std::vector<messages::Message> differences;
    bool aboutTheEnd = false; // a difference that depends on where the run ended
    for (const CellValue& e : c.expect) {
        const uint16_t actual = (e.cell.port ? run.ports : run.regs)[e.cell.index];
        if (actual != e.value) {
            differences.push_back(
                Make(Id::CellIs, CellName(e.cell), HexValue(actual), HexValue(e.value)));
            aboutTheEnd = true;
        }
    }
    for (const ExpectedWrites& w : c.writes) {
        const std::string port = CellName({true, w.port});
        size_t seen = 0;
        for (const PortWrite& made : run.writes) {
            if (made.port != w.port || seen >= w.values.size()) continue;
            if (made.value != w.values[seen]) {
                differences.push_back(Make(Id::WriteWas, messages::Ordinal{seen + 1}, port,
                                           HexValue(made.value), HexValue(w.values[seen]),
                                           made.at));
                result.openAt = std::min(result.openAt, made.at);
                seen = SIZE_MAX;
                break;
            }
            ++seen;
        }
        if (seen < w.values.size()) {
            differences.push_back(seen == 0   ? Make(Id::NoWrite, port, w.values.size())
                                  : seen == 1 ? Make(Id::OnlyOneWrite, port, w.values.size())
                                              : Make(Id::OnlyWrites, seen, port, w.values.size()));
            aboutTheEnd = true;
        } else if (seen == w.values.size() && c.writesExact) {
            // The write after the last one expected, if the run made one.
            const size_t n = w.values.size();
            size_t before = 0;
            const auto extra =
                std::find_if(run.writes.begin(), run.writes.end(), [&](const PortWrite& made) {
                    return made.port == w.port && before++ == n;
                });
            if (extra != run.writes.end()) {
                const messages::Ordinal which{n + 1};
                const std::string value = HexValue(extra->value);
                differences.push_back(
                    n == 0   ? Make(Id::WriteExpectedNone, which, port, value, extra->at)
                    : n == 1 ? Make(Id::WriteExpectedOnlyOne, which, port, value, extra->at)
                             : Make(Id::WriteExpectedOnly, which, port, value, extra->at, n));
                result.openAt = std::min(result.openAt, extra->at);
            }
        }
    }
    if (c.halt && *c.halt != (run.end == sim::RunEnd::Halt)) {
        differences.push_back(Make(*c.halt ? Id::ExpectedHalt : Id::ExpectedNoHalt));
        aboutTheEnd = true;
    }
    result.verdict = differences.empty() ? Verdict::Pass : Verdict::Fail;
    if (!differences.empty()) {
        result.reason = Joined(std::move(differences));
        if (aboutTheEnd) result.reason = Make(Id::Aside, std::move(result.reason), EndMessage(run));
    }
    result.run = std::move(run);
    return result;
}

CaseChecker::CaseChecker(const machine::Machine& image, const std::vector<TestCase>& cases)
    : image_(image), cases_(cases) {
    results_.reserve(cases.size());
}

const CaseResult& CaseChecker::Next(const std::atomic<bool>* stop) {
    const TestCase& c = cases_[results_.size()];
    if (stopped_) {
        results_.push_back(NotRun(c, messages::Make(messages::Id::NotRunStoppedBefore)));
        return results_.back();
    }
    const auto started = std::chrono::steady_clock::now();
    const uint16_t watched = c.WatchedPorts();
    const WriteWatch* watch = nullptr;
    if (watched != 0) {
        auto it = std::find_if(watches_.begin(), watches_.end(),
                               [watched](const WriteWatch& w) { return w.watched == watched; });
        if (it != watches_.end()) {
            std::rotate(it, it + 1, watches_.end());
        } else {
            if (watches_.size() == kKeptWatches) watches_.erase(watches_.begin());
            watches_.push_back({watched, WriteMarks(image_, watched)});
        }
        watch = &watches_.back();
    }
    results_.push_back(JudgeCase(c, RunWatched(image_, c, watch, stop)));
    results_.back().seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    stopped_ = results_.back().run.end == sim::RunEnd::Stopped;
    return results_.back();
}

std::vector<CaseResult> CheckCases(const machine::Machine& image,
                                   const std::vector<TestCase>& cases,
                                   const std::atomic<bool>* stop,
                                   const std::function<void(const CaseResult&)>& done) {
    CaseChecker checker(image, cases);
    while (!checker.Done()) {
        const CaseResult& r = checker.Next(stop);
        if (done) done(r);
    }
    return checker.TakeResults();
}

messages::Message EndMessage(const CaseRun& run) {
    using messages::Id;
    const bool one = run.executed == 1;
    switch (run.end) {
    case sim::RunEnd::Halt:
        return one ? messages::Make(Id::EndedAtHaltOne)
                   : messages::Make(Id::EndedAtHalt, run.executed);
    case sim::RunEnd::Rewound: return messages::Make(Id::EndedBeforeFirst);
    case sim::RunEnd::Stopped:
        return one ? messages::Make(Id::StoppedAfterOne)
                   : messages::Make(Id::StoppedAfter, run.executed);
    default:
        return one ? messages::Make(Id::EndedAtLimitOne)
                   : messages::Make(Id::EndedAtLimit, run.executed);
    }
}

std::string EndText(const CaseRun& run) {
    return messages::Text(EndMessage(run));
}

const char* EndName(sim::RunEnd end) {
    switch (end) {
    case sim::RunEnd::Halt: return "halt";
    case sim::RunEnd::Rewound: return "rewound";
    case sim::RunEnd::Stopped: return "stopped";
    default: return "limit";
    }
}

const char* VerdictName(Verdict v) {
    switch (v) {
    case Verdict::Pass: return "pass";
    case Verdict::Fail: return "fail";
    case Verdict::Error: break;
    }
    return "error";
}

std::string Ordinal(size_t n) {
    std::string text;
    messages::AppendOrdinal(text, n, messages::Language::English);
    return text;
}

} // namespace classroom
