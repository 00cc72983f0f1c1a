/*
 * Carries out what a front end asks of the model and tells the listeners the outcome. Two copies
 * of the stop points matter here: program_ holds the set that is edited, session_ the copy a run
 * works with, so edits between runs are passed on with TakeStopPoints and a run's counts come back
 * in TakeEnd. Work goes through a fixed cycle: a start function sets work_ through Began, the
 * driver advances what DriverWork returns, and EndWork or AbandonWork clears work_ again. State is
 * changed first and told afterwards, so a listener that asks back sees the new values.
 */
#include "workbench/Model.h"

#include "link/EmulatedBoard.h"

#include <algorithm>
#include <tuple>

namespace workbench {

Model::Model() = default;

// A listener already in the list is not added again, so each change reaches it once however often
// it subscribes. The list holds plain pointers and owns nothing.
void Model::Subscribe(Listener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void Model::Unsubscribe(Listener& listener) {
    std::erase(listeners_, &listener);
}

// Walks over a copy, because a listener that subscribes or unsubscribes while told would otherwise
// invalidate the loop. Each entry is looked up in the live list just before its call: with A and B
// subscribed, if A unsubscribes B while told, B is skipped and may already be destroyed. One that
// subscribes meanwhile is first told of the next change.
template <class Tell> void Model::Notify(Tell&& tell) {
    // A listener may unsubscribe, or start the next work, while it is told.
    const std::vector<Listener*> now = listeners_;
    for (Listener* l : now)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) tell(*l);
}

void Model::SetMode(Mode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    Notify([mode](Listener& l) { l.ModeChanged(mode); });
}

CommandStates Model::Commands() const {
    return CommandsFor(mode_, work_, session_.HistoryCount());
}

// For a run, a Run Back or the tests this only passes the request on; work_ stays set until
// EndWork or AbandonWork takes the end over.
void Model::Stop() {
    switch (work_) {
    case Work::Run: session_.Stop(); break;
    case Work::RunBack: session_.CancelRunBack(); break;
    case Work::Tests: tests_.Run().Stop(); break;
    case Work::Profile:
    case Work::None: break;
    }
}

void Model::SetTestCases(std::vector<classroom::TestCase> cases) {
    if (work_ == Work::Tests) return;
    tests_.SetCases(std::move(cases));
    Notify([](Listener& l) { l.TestsChanged(); });
}

bool Model::StartTests(const machine::Machine& image) {
    // Both checks are needed: Busy() asks the session alone, and running test cases show only in
    // work_.
    if (work_ != Work::None || Busy() || tests_.Cases().empty()) return false;
    tests_.Begin(image);
    Began(Work::Tests);
    return true;
}

// work_ is set before the listeners hear of it, so Commands() and DriverWork() already answer for
// the new work inside RunStarted.
void Model::Began(Work work) {
    work_ = work;
    Notify([work](Listener& l) { l.RunStarted(work); });
}

sim::Work* Model::DriverWork() {
    switch (work_) {
    case Work::Run: return &session_.Run();
    case Work::RunBack: return &session_.RunBackSearch();
    case Work::Profile: return &session_.ProfileCount();
    case Work::Tests: return &tests_.Run();
    case Work::None: break;
    }
    return nullptr;
}

// Must cover the same kinds of work as DriverWork: null there goes with 0 here.
uint64_t Model::SliceBudget() const {
    // A run comes back between slices only to hand over; a STOP or a new speed ends a
    // slice at once. A search and a count come back to tell their progress.
    switch (work_) {
    case Work::Run: return uint64_t{1} << 26;
    case Work::RunBack: return sim::Session::kRunBackSlice;
    case Work::Profile: return uint64_t{1} << 24;
    case Work::Tests: return 1; // a case a slice
    case Work::None: break;
    }
    return 0;
}

WorkEnd Model::TakeEnd() {
    WorkEnd end;
    // Cleared before anything is told, so a listener may start the next work from RunEnded, and a
    // second call finds None and does nothing.
    end.work = std::exchange(work_, Work::None);
    switch (end.work) {
    case Work::Run:
        end.run = session_.EndRun();
        // Comes after EndRun, since the typed values wait until the run has given the machine
        // back.
        ApplyPending();
        // The run's counts come back to the set.
        program_.TakeCounts(session_.Rules());
        break;
    case Work::RunBack: {
        const sim::Session::RunBackEnd back = session_.EndRunBack();
        end.cancelled = back.cancelled;
        end.undone = back.undone;
        break;
    }
    case Work::Profile: session_.EndProfileCount(); break;
    case Work::Tests: tests_.TakeArrived(); break;
    case Work::None: break;
    }
    return end;
}

void Model::EndWork() {
    // The size of the set the run started with. A toggle during the run changes program_ only: if
    // the run began with 2 breakpoints and one was added meanwhile, 2 differs from 3 and
    // StopPointsChanged is told.
    const size_t ranWith = session_.Rules().breakpoints.size();
    const WorkEnd end = TakeEnd();
    if (end.work == Work::None) return;
    // Markers toggled during the run show in the stop points now.
    if (end.work == Work::Run && ranWith != program_.StopPoints().breakpoints.size())
        Notify([](Listener& l) { l.StopPointsChanged(); });
    if (end.work == Work::RunBack) Notify([](Listener& l) { l.StateChanged(); });
    Notify([&end](Listener& l) { l.RunEnded(end); });
}

// Typed values and the run's counts are still taken over; just the notifications are left out.
void Model::AbandonWork() {
    TakeEnd();
}

void Model::TellProgress() {
    uint64_t done = 0, total = 0;
    if (work_ == Work::RunBack) {
        std::tie(done, total) = session_.RunBackProgress();
    } else if (work_ == Work::Tests) {
        // Results that have come in are collected first, so that done counts them.
        tests_.TakeArrived();
        done = tests_.Done();
        total = tests_.Cases().size();
    } else {
        return;
    }
    const Work work = work_;
    Notify([work, done, total](Listener& l) { l.RunProgress(work, done, total); });
}

// True means no work is left for a driver: nothing was pending, nothing could be started, or the
// first slice finished it. In that last case work_ was never set and no listener is told. False
// means either that other work is under way or that the rest now runs as Work::Profile.
bool Model::CountProfile(uint64_t atOnce) {
    if (Busy() || work_ != Work::None) return false;
    if (!session_.ProfilePending()) return true;
    if (!session_.StartProfileCount()) return true;
    if (session_.ProfileCount().Advance(atOnce).ended) {
        session_.EndProfileCount();
        return true;
    }
    Began(Work::Profile);
    return false;
}

bool Model::LoadProgram(const machine::Machine& assembled, std::vector<std::string> listing,
                        std::vector<int32_t> lineMap,
                        std::vector<assembler::SymbolRecord> symbols) {
    if (Busy()) return false;
    machine::Machine& m = session_.MutableState();
    m.CodeMemory = assembled.CodeMemory;
    m.CodeSize = assembled.CodeSize;
    m.Regs[0] = 0;
    // The breakpoints with settings go to the lines of the new listing that hold their
    // statements; the plain markers go.
    const std::vector<KeptLine> kept = keptLines_ ? *keptLines_ : KeptLines();
    program_.Load(std::move(listing), lineMap, std::move(symbols), assembled.CodeSize);
    // The line map is moved away here, so program_.Load has to have its copy first.
    session_.Load(std::move(lineMap));
    keptLines_.reset();
    std::vector<int> restored;
    for (const KeptLine& k : kept) {
        const int line = KeptLineIn(program_, k);
        // Skipped when the statement is not found in the new listing, or when another kept
        // breakpoint already took the line; a second Toggle would clear that marker.
        if (line < 0 || program_.Marked(line)) continue;
        program_.Toggle(line);
        restored.push_back(line);
        sim::Breakpoint& b = *program_.MutableLineBreakpoint(line);
        // A condition text that does not parse leaves the breakpoint without a condition rather
        // than failing the load.
        b.condition = sim::Condition::Parse(k.condition).value_or(sim::Condition{});
        b.hitCount = k.hitCount;
        b.enabled = k.enabled;
    }
    TakeStopPoints();
    Notify([](Listener& l) { l.ProgramLoaded(); });
    // Told after ProgramLoaded, so the line numbers refer to a listing the listeners already know.
    for (const int line : restored)
        Notify([line](Listener& l) { l.BreakpointToggled(line); });
    return true;
}

bool Model::ToggleBreakpoint(int line) {
    // Also during a run: the run goes on with the breakpoints it started with, and the
    // rules follow the markers when it ends.
    if (!program_.Toggle(line)) return false;
    if (!Busy()) TakeStopPoints();
    Notify([line](Listener& l) { l.BreakpointToggled(line); });
    // Clearing a marker also takes its settings away, so the stop points have changed; a new plain
    // marker is told as a toggle alone.
    if (!Busy() && !program_.Marked(line)) Notify([](Listener& l) { l.StopPointsChanged(); });
    return true;
}

bool Model::Start(sim::Session::Kind kind, int stopBefore) {
    if (Busy() || work_ != Work::None) return false;
    // Markers toggled during the last run are in program_ alone until this copy is made.
    TakeStopPoints();
    if (!session_.Start(kind, stopBefore)) return false;
    Began(Work::Run);
    return true;
}

bool Model::StartRunBack() {
    if (Busy() || work_ != Work::None) return false;
    TakeStopPoints();
    if (!session_.StartRunBack()) return false;
    Began(Work::RunBack);
    return true;
}

// Replaces the session's rules whole, counts included, and then its breakpoint addresses. Calling
// it during a run would overwrite the counts the run is keeping, hence the Busy() checks in the
// callers.
void Model::TakeStopPoints() {
    session_.MutableRules() = program_.StopPoints();
    session_.SetBreakpoints(program_.BreakpointAddresses());
}

const sim::Breakpoint* Model::LineBreakpoint(int line) const {
    return program_.LineBreakpoint(line);
}

bool Model::SetLineBreakpoint(int line, sim::Condition condition, uint64_t hitCount, bool enabled) {
    if (Busy() || program_.FirstAddress(line) < 0) return false;
    // The line is marked first, as only a marked line has a breakpoint to hold the settings.
    if (!program_.Marked(line)) {
        program_.Toggle(line);
        Notify([line](Listener& l) { l.BreakpointToggled(line); });
    }
    sim::Breakpoint* b = program_.MutableLineBreakpoint(line);
    b->condition = std::move(condition);
    b->hitCount = hitCount;
    b->enabled = enabled;
    b->passes = 0;
    // From here on the loaded program's breakpoints are the source's, so Kept() must read them
    // instead of a waiting list.
    keptLines_.reset();
    TakeStopPoints();
    Notify([](Listener& l) { l.StopPointsChanged(); });
    return true;
}

bool Model::SetLineBreakpointEnabled(int line, bool enabled) {
    sim::Breakpoint* b = program_.MutableLineBreakpoint(line);
    if (b == nullptr || Busy()) return false;
    // The passes counted so far stay, unlike in SetLineBreakpoint.
    b->enabled = enabled;
    keptLines_.reset();
    TakeStopPoints();
    Notify([](Listener& l) { l.StopPointsChanged(); });
    return true;
}

bool Model::AddWatch(const sim::Watch& watch) {
    if (Busy()) return false;
    program_.MutableWatches().push_back(watch);
    program_.MutableWatches().back().hits = 0;
    TakeStopPoints();
    Notify([](Listener& l) { l.StopPointsChanged(); });
    return true;
}

bool Model::ReplaceWatch(int index, const sim::Watch& watch) {
    std::vector<sim::Watch>& watches = program_.MutableWatches();
    if (Busy() || index < 0 || static_cast<size_t>(index) >= watches.size()) return false;
    watches[static_cast<size_t>(index)] = watch;
    watches[static_cast<size_t>(index)].hits = 0;
    TakeStopPoints();
    Notify([](Listener& l) { l.StopPointsChanged(); });
    return true;
}

bool Model::RemoveWatch(int index) {
    std::vector<sim::Watch>& watches = program_.MutableWatches();
    if (Busy() || index < 0 || static_cast<size_t>(index) >= watches.size()) return false;
    // Later watchpoints move down by one: after removing index 1 of 3, the former index 2 is index
    // 1.
    watches.erase(watches.begin() + index);
    TakeStopPoints();
    Notify([](Listener& l) { l.StopPointsChanged(); });
    return true;
}

bool Model::SetWatchEnabled(int index, bool enabled) {
    std::vector<sim::Watch>& watches = program_.MutableWatches();
    if (Busy() || index < 0 || static_cast<size_t>(index) >= watches.size()) return false;
    watches[static_cast<size_t>(index)].enabled = enabled;
    TakeStopPoints();
    Notify([](Listener& l) { l.StopPointsChanged(); });
    return true;
}

std::vector<KeptLine> Model::KeptLines() const {
    std::vector<KeptLine> kept;
    for (const int line : program_.MarkedLines()) {
        const sim::Breakpoint* b = LineBreakpoint(line);
        if (b == nullptr || !HasSettings(*b)) continue;
        // The statement's text is kept beside the line number, so LoadProgram can find the line
        // again when the listing has shifted. The condition is kept as text, which
        // Condition::Parse reads back.
        kept.push_back({line, ListingStatement(program_.Listing()[static_cast<size_t>(line)]),
                        b->condition.Text(), b->hitCount, b->enabled});
    }
    return kept;
}

KeptStopPoints Model::Kept() const {
    // An empty waiting list still counts as one: after Keep with no lines this gives no
    // breakpoints, even if the loaded program has some.
    return {keptLines_ ? *keptLines_ : KeptLines(), Watches()};
}

void Model::Keep(const KeptStopPoints& points) {
    if (Busy()) return;
    keptLines_ = points.lines;
    program_.MutableWatches() = points.watches;
    TakeStopPoints();
    Notify([](Listener& l) { l.StopPointsChanged(); });
}

bool Model::SetValue(Table table, int index, uint16_t value) {
    if (index < 0 || index > 15 || session_.RunBackActive() || session_.Counting()) return false;
    const auto at = static_cast<size_t>(index);
    if (session_.Active()) {
        // A later value for the same cell replaces the earlier one. No listener is told here; the
        // cell's value shows through Pending until the run ends.
        pending_[static_cast<size_t>(table)][at] = value;
        return true;
    }
    machine::Machine& m = session_.MutableState();
    (table == Table::Registers ? m.Regs : m.Ports)[at] = value;
    session_.BeginHistory();
    Notify([](Listener& l) { l.StateChanged(); });
    return true;
}

std::optional<uint16_t> Model::Pending(Table table, int index) const {
    if (index < 0 || index > 15) return std::nullopt;
    return pending_[static_cast<size_t>(table)][static_cast<size_t>(index)];
}

void Model::ApplyPending() {
    bool any = false;
    machine::Machine& m = session_.MutableState();
    for (size_t t = 0; t < 2; ++t)
        for (size_t i = 0; i < 16; ++i) {
            // Table 0 is the registers and 1 the ports, in the order of Table: a 7 waiting in
            // pending_[1][3] goes into Ports[3].
            if (!pending_[t][i]) continue;
            (t == 0 ? m.Regs : m.Ports)[i] = *pending_[t][i];
            pending_[t][i].reset();
            any = true;
        }
    // An edit ends what Step Back can undo.
    if (any) session_.BeginHistory();
}

void Model::ResetRegisters(bool all) {
    if (Busy()) return;
    machine::Machine& m = session_.MutableState();
    if (all) {
        m.Regs.fill(0);
        m.Ports.fill(0);
    } else {
        m.Regs[0] = 0;
    }
    session_.SetExecuted(0);
    session_.BeginHistory();
    // The counts of a run start again with a Reset, as the instruction counter does.
    session_.ResetProfile();
    // Clears the counts in the program's set; the copy that follows brings the zeros to the
    // session.
    program_.ResetCounts();
    TakeStopPoints();
    Notify([](Listener& l) { l.StateChanged(); });
}

bool Model::BoardRunning() const {
    return board_ != nullptr && board_->CpuRunning();
}

machine::Registers Model::ShownPorts() const {
    // The same condition as in DeviceInput, so the panel shows the ports of the machine its inputs
    // go to.
    if (!session_.Active() && BoardRunning()) return board_->Snapshot().cpu.Ports;
    return session_.Latest().Ports;
}

void Model::DeviceInput(int port, uint16_t value) {
    if (port < 0 || port > 15) return;
    if (!session_.Active() && BoardRunning()) {
        board_->SetPortInput(port, value);
        return;
    }
    // Read before the input is handed over. While the session is busy no StateChanged is told for
    // it.
    const bool between = !session_.Busy();
    session_.Input(port, value);
    if (between) Notify([](Listener& l) { l.StateChanged(); });
}

} // namespace workbench
