// The browser edition's handle on the core: one Bench holds the workbench's model (the
// mode, the program of the last good Compile with its one set of stop points, the
// simulation session, the devices, the test cases and the commands they allow) and hands
// the page plain values. The work the model begins (a run, a Run Back, the profile's
// count, the test cases) is advanced in slices by the page's worker, which takes its
// messages (STOP, a device input) between two slices. No rule of the workbench lives
// here that the core has not: this is the core, bound. The core's messages come out in
// the page's language, from the core's catalogues.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "asm/ProgramNames.h"
#include "asm/SourceText.h"
#include "classroom/CaseRun.h"
#include "classroom/Exercise.h"
#include "classroom/TestFile.h"
#include "devices/DeviceBoard.h"
#include "machine/Disassembler.h"
#include "machine/FileIo.h"
#include "machine/Machine.h"
#include "messages/Messages.h"
#include "sim/Profile.h"
#include "sim/StopRules.h"
#include "workbench/Cells.h"
#include "workbench/Model.h"

using emscripten::val;

namespace {

// Where the page's files live in the module's memory file system: the source and the
// INCLUDE files of the folder that was opened, side by side.
const std::string kFolder = "/src/";

val Strings(const std::vector<std::string>& list) {
    val out = val::array();
    for (const std::string& s : list)
        out.call<void>("push", s);
    return out;
}

val Words(const machine::Registers& r) {
    val out = val::array();
    for (uint16_t v : r)
        out.call<void>("push", v);
    return out;
}

std::string InFolder(const std::string& path) {
    return path.rfind(kFolder, 0) == 0 ? path.substr(kFolder.size()) : path;
}

// ---- the core's messages as the page's text -----------------------------------------
// A catalogue's text is UTF-8; the arguments are the page's bytes (a source's words, a
// file's name: the characters U+0000 to U+00FF), placed as they stand.
void AppendUtf8(std::wstring& out, std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int more = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        uint32_t c = more == 0 ? b : b & (0x3Fu >> more);
        size_t k = 1;
        for (; k <= static_cast<size_t>(more) && i + k < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        out += static_cast<wchar_t>(c);
        i += k;
    }
}

void AppendText(std::wstring& out, const messages::Message& m, messages::Language language) {
    messages::PlaceArguments(
        m.id, language, [&out](std::string_view piece) { AppendUtf8(out, piece); },
        [&](size_t n) {
            if (n > m.args.size()) return;
            const messages::Arg& a = m.args[n - 1];
            switch (a.kind) {
            case messages::Arg::Kind::Text:
                for (const char c : a.text)
                    out += static_cast<wchar_t>(static_cast<unsigned char>(c));
                break;
            case messages::Arg::Kind::Ordinal: {
                std::string ordinal;
                messages::AppendOrdinal(ordinal, messages::OrdinalValue(a), language);
                AppendUtf8(out, ordinal);
                break;
            }
            case messages::Arg::Kind::Inner:
                if (!a.inner.empty()) AppendText(out, a.inner.front(), language);
                break;
            }
        });
}

const char* const kOperationNames[17] = {"LDX", "CLX", "ANX", "ORX", "ADX",  "STX",
                                         "SLX", "SRX", "INX", "DEX", "NGX",  "BPX",
                                         "BNX", "RDX", "WRX", "MLT", nullptr};

class Bench final : public workbench::Listener {
  public:
    Bench() {
        // emscripten's C library starts with the mask 0777, which leaves every file
        // the assembler writes (the HEX file) without permission bits: read-only the
        // next time.
        ::umask(022);
        ::mkdir(kFolder.c_str(), 0777);
        model_.Devices() = devices::DeviceBoard::DefaultWiring();
        ApplyInputs();
        model_.Subscribe(*this);
    }
    ~Bench() override { model_.Unsubscribe(*this); }

    // "en" or "de": the language of the core's messages.
    void SetLanguage(const std::string& code) {
        language_ = messages::LanguageOfCode(code).value_or(messages::Language::English);
    }
    std::wstring Text(const messages::Message& m) const {
        std::wstring out;
        AppendText(out, m, language_);
        return out;
    }

    // A file of the opened folder (an INCLUDE file, or the source itself), as bytes.
    void PutFile(const std::string& name, const std::string& bytes) {
        machine::WriteWholeFile(kFolder + name, bytes);
    }
    void ClearFiles() {
        // The folder is made anew: what an earlier folder held must not be included.
        for (const std::string& name : files_)
            std::remove((kFolder + name).c_str());
        files_.clear();
    }
    void NoteFile(const std::string& name) { files_.insert(name); }
    // Any file of the module's file system (an exercise's), its folders made first.
    void PutPath(const std::string& path, const std::string& bytes) {
        for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
            ::mkdir(path.substr(0, at).c_str(), 0777);
        machine::WriteWholeFile(path, bytes);
    }

    // Compile: both passes over the text into a machine of their own, the HEX file
    // beside the source; a good assembly becomes the model's program and the mode
    // simulation, a failure leaves the loaded program as it was.
    val Compile(const std::string& text, const std::string& fileName) {
        return Assemble(text, fileName, true);
    }
    // The same assembly for the diagnostics while the student types: no file written,
    // nothing of the model changed.
    val Check(const std::string& text, const std::string& fileName) {
        return Assemble(text, fileName, false);
    }

  private:
    val Assemble(const std::string& text, const std::string& fileName, bool load) {
        machine::Machine fresh;
        assembler::Assembler a;
        a.ListingAsText = false;
        const std::string path = kFolder + (fileName.empty() ? "New.s" : fileName);
        const assembler::CompileResult r =
            assembler::Compile(fresh, a, assembler::SourceLines::OfText(text), path, load);
        val out = val::object();
        out.set("outcome", static_cast<int>(r.outcome));
        out.set("message", Text(r.message));
        out.set("errorLine", r.errorLine);
        out.set("failFile", InFolder(r.failFile));
        out.set("failLine", r.failLine);
        val warnings = val::array();
        for (size_t i = 0; i < r.warnings.size(); ++i) {
            val item = val::object();
            item.set("file", InFolder(std::string(r.warnings.File(i))));
            item.set("line", r.warnings.Line(i));
            item.set("topLine", r.warnings.TopLine(i));
            item.set("message", Text(r.warnings.MessageOf(i)));
            warnings.call<void>("push", item);
        }
        out.set("warnings", warnings);
        const bool assembled = r.outcome == assembler::CompileResult::Outcome::Assembled;
        bool loaded = false;
        if (assembled && load && model_.Commands().compile) {
            loaded = model_.LoadProgram(fresh, std::move(a.Listing), a.LineMap,
                                        std::move(a.SymbolRecords));
            if (loaded) {
                model_.SetMode(workbench::Mode::Simulation);
                hex_.clear();
                if (!r.hexFile.empty()) {
                    try {
                        hex_ = machine::ReadWholeFile(r.hexFile);
                    } catch (const machine::FileError&) {
                    }
                }
            }
        }
        out.set("ok", load ? loaded
                           : assembled || r.outcome == assembler::CompileResult::Outcome::NoCode);
        return out;
    }

  public:
    // --- The mode and the commands ------------------------------------------------------
    void SetMode(bool simulation) {
        model_.SetMode(simulation ? workbench::Mode::Simulation : workbench::Mode::Edit);
    }
    bool Simulating() const { return model_.CurrentMode() == workbench::Mode::Simulation; }
    val Commands() const {
        const workbench::CommandStates c = model_.Commands();
        val out = val::object();
        out.set("run", c.run);
        out.set("step", c.step);
        out.set("stop", c.stop);
        out.set("back", c.back);
        out.set("runToCursor", c.runToCursor);
        out.set("toggleBreakpoint", c.toggleBreakpoint);
        out.set("editCondition", c.editCondition);
        out.set("reset", c.reset);
        out.set("compile", c.compile);
        out.set("editMode", c.editMode);
        out.set("editing", c.editing);
        out.set("newFile", c.newFile);
        out.set("open", c.open);
        out.set("save", c.save);
        out.set("saveAs", c.saveAs);
        out.set("find", c.find);
        out.set("replace", c.replace);
        out.set("deleteLine", c.deleteLine);
        out.set("runTests", c.runTests);
        return out;
    }
    // What is under way: 0 nothing, 1 a run, 2 a Run Back, 3 the profile's count, 4 the
    // test cases.
    int WorkUnderWay() const { return static_cast<int>(model_.WorkUnderWay()); }

    // --- The program --------------------------------------------------------------------
    const workbench::Program& Program() const { return model_.CurrentProgram(); }
    val Listing() const { return Strings(Program().Listing()); }
    std::string Hex() const { return hex_; }
    int CodeSize() const { return model_.State().CodeSize; }
    // The listing line of the next instruction, or -1.
    int CurrentLine() const {
        return Program().LineHolding(sim::Session::NextAddress(Shown().Regs));
    }
    int AddressOfLine(int line) const { return Program().FirstAddress(line); }
    // By listing line, its first address in the program's names ("LOOP", "LOOP+2", or as
    // the listing writes it); "" for a line without code.
    val LineNames() const {
        val out = val::array();
        for (size_t line = 0; line < Program().Listing().size(); ++line) {
            const int address = Program().FirstAddress(static_cast<int>(line));
            out.call<void>("push", address < 0
                                       ? std::string()
                                       : Program().Names().Text(static_cast<uint32_t>(address)));
        }
        return out;
    }

    // --- Breakpoints and watchpoints ----------------------------------------------------
    bool ToggleBreakpoint(int line) {
        return model_.Commands().toggleBreakpoint && model_.ToggleBreakpoint(line);
    }
    val Breakpoints() const {
        val out = val::array();
        for (int line : Program().MarkedLines())
            out.call<void>("push", line);
        return out;
    }
    // Every line breakpoint and watchpoint with its settings and counts.
    val StopPoints() const {
        val out = val::object();
        val lines = val::array();
        for (int line : Program().MarkedLines()) {
            const sim::Breakpoint* b = Program().LineBreakpoint(line);
            if (b == nullptr) continue;
            val item = val::object();
            item.set("line", line);
            item.set("address", static_cast<int>(b->address));
            item.set("where", Program().Names().Text(b->address));
            item.set("statement",
                     workbench::ListingStatement(Program().Listing()[static_cast<size_t>(line)]));
            item.set("condition", b->condition.Text());
            item.set("hitCount", static_cast<double>(b->hitCount));
            item.set("enabled", b->enabled);
            item.set("passes", static_cast<double>(b->passes));
            lines.call<void>("push", item);
        }
        out.set("breakpoints", lines);
        val watches = val::array();
        for (const sim::Watch& w : model_.Watches()) {
            val item = val::object();
            item.set("text", w.Text());
            item.set("place", w.place.Text());
            item.set("kind", static_cast<int>(w.kind));
            item.set("value", w.value);
            item.set("enabled", w.enabled);
            item.set("hits", static_cast<double>(w.hits));
            watches.call<void>("push", item);
        }
        out.set("watches", watches);
        return out;
    }
    // A condition's text checked as it is typed: "" when it reads, else why not.
    std::wstring ConditionError(const std::string& text) const {
        sim::ConditionError error;
        if (sim::Condition::Parse(text, &error)) return {};
        return Text(error.What());
    }
    // The settings of a line's breakpoint (marking the line); "" when taken, else why
    // not.
    std::wstring SetLineBreakpoint(int line, const std::string& condition, double hitCount,
                                   bool enabled) {
        sim::ConditionError error;
        const auto parsed = sim::Condition::Parse(condition, &error);
        if (!parsed) return Text(error.What());
        if (!model_.Commands().editCondition ||
            !model_.SetLineBreakpoint(line, *parsed, static_cast<uint64_t>(std::max(0.0, hitCount)),
                                      enabled))
            return L"-";
        return {};
    }
    bool SetLineBreakpointEnabled(int line, bool enabled) {
        return model_.SetLineBreakpointEnabled(line, enabled);
    }
    // A watch as text ("P2 written", "R3 becomes 5"): "" when taken, else why not.
    std::wstring AddWatch(const std::string& text) { return PutWatch(-1, text); }
    std::wstring ReplaceWatch(int index, const std::string& text) { return PutWatch(index, text); }
    bool RemoveWatch(int index) { return model_.RemoveWatch(index); }
    bool SetWatchEnabled(int index, bool enabled) { return model_.SetWatchEnabled(index, enabled); }

    // What a source file keeps of them between sessions (the breakpoints with settings,
    // each with its statement, and the watchpoints as text), and what it kept: the
    // watchpoints at once, the breakpoints on their lines at the next good Compile.
    val Kept() const {
        const workbench::KeptStopPoints kept = model_.Kept();
        val out = val::object();
        val lines = val::array();
        for (const workbench::KeptLine& k : kept.lines) {
            val item = val::object();
            item.set("line", k.line);
            item.set("statement", k.statement);
            item.set("condition", k.condition);
            item.set("hitCount", static_cast<double>(k.hitCount));
            item.set("enabled", k.enabled);
            lines.call<void>("push", item);
        }
        out.set("lines", lines);
        val watches = val::array();
        for (const sim::Watch& w : kept.watches) {
            val item = val::object();
            item.set("text", w.Text());
            item.set("enabled", w.enabled);
            watches.call<void>("push", item);
        }
        out.set("watches", watches);
        return out;
    }
    void Keep(const val& kept) {
        workbench::KeptStopPoints points;
        const val lines = kept["lines"];
        const int lineCount = lines.isArray() ? lines["length"].as<int>() : 0;
        for (int i = 0; i < lineCount; ++i) {
            const val k = lines[i];
            points.lines.push_back({k["line"].as<int>(), k["statement"].as<std::string>(),
                                    k["condition"].as<std::string>(),
                                    static_cast<uint64_t>(k["hitCount"].as<double>()),
                                    k["enabled"].as<bool>()});
        }
        const val watches = kept["watches"];
        const int watchCount = watches.isArray() ? watches["length"].as<int>() : 0;
        for (int i = 0; i < watchCount; ++i) {
            auto w = sim::ParseWatch(watches[i]["text"].as<std::string>());
            if (!w) continue;
            w->enabled = watches[i]["enabled"].as<bool>();
            points.watches.push_back(*w);
        }
        model_.Keep(points);
    }

  private:
    std::wstring PutWatch(int index, const std::string& text) {
        sim::ConditionError error;
        const auto w = sim::ParseWatch(text, &error);
        if (!w) return Text(error.What());
        const bool taken = index < 0 ? model_.AddWatch(*w) : model_.ReplaceWatch(index, *w);
        return taken ? std::wstring() : L"-";
    }

  public:
    // --- The machine --------------------------------------------------------------------
    // What the grids show: the latest snapshot of a run, else the machine.
    sim::Snapshot Shown() const { return model_.Session().Latest(); }
    val Registers() const { return Words(Shown().Regs); }
    val Ports() const { return Words(Shown().Ports); }
    // A value typed into a grid (0 registers, 1 ports): during a run it waits for the
    // run's end.
    bool SetValue(int table, int index, int value) {
        return model_.SetValue(table == 0 ? workbench::Table::Registers : workbench::Table::Ports,
                               index, static_cast<uint16_t>(value));
    }
    // The cells typed during the run, by table and index: value or null.
    val Pending() const {
        val out = val::array();
        for (const auto t : {workbench::Table::Registers, workbench::Table::Ports}) {
            val row = val::array();
            for (int i = 0; i < 16; ++i) {
                const auto p = model_.Pending(t, i);
                row.call<void>("push", p ? val(*p) : val::null());
            }
            out.call<void>("push", row);
        }
        return out;
    }
    int MemoryAt(int address) const {
        return machine::MemoryAt(model_.State(), static_cast<uint32_t>(address));
    }
    val Disassemble(int address) const {
        const assembler::AddressNames& names = Program().Names();
        const machine::Instruction in =
            machine::Disassemble(model_.State().CodeMemory, static_cast<uint32_t>(address),
                                 [&names](uint32_t v) { return names.ExactName(v); });
        val out = val::object();
        out.set("text", in.text);
        out.set("length", in.length);
        out.set("name", names.ExactName(static_cast<uint32_t>(address) % machine::kMemorySize));
        return out;
    }
    val Symbols() const {
        val out = val::array();
        for (const assembler::SymbolRecord& s : Program().Symbols()) {
            val item = val::object();
            item.set("name", s.name);
            item.set("value", s.value);
            item.set("label", s.kind == assembler::SymbolKind::Label);
            item.set("file", s.file ? InFolder(*s.file) : std::string());
            item.set("line", s.line);
            item.set("listingLine", s.listingLine);
            out.call<void>("push", item);
        }
        return out;
    }
    // The instructions since the last Compile or Reset, the active run's included.
    double Count() const {
        const sim::Session& s = model_.Session();
        return static_cast<double>(s.Executed() + (s.Active() ? s.Latest().Executed : 0));
    }
    // Reset (R0 := 0) or Reset All (every register and port 0): a new history, the
    // counts from 0.
    bool Reset(bool all) {
        if (!model_.Commands().reset) return false;
        model_.ResetRegisters(all);
        FollowMachine();
        return true;
    }

    // --- The work -----------------------------------------------------------------------
    // RUN (0), STEP (1) or Run to Cursor (2, to the first address of line).
    bool Start(int kind, int line) {
        const workbench::CommandStates c = model_.Commands();
        if (kind == 2) {
            const int address = Program().FirstAddress(line);
            return c.runToCursor && address >= 0 && model_.Start(sim::Session::Kind::Run, address);
        }
        if (!(kind == 1 ? c.step : c.run)) return false;
        return model_.Start(kind == 1 ? sim::Session::Kind::Step : sim::Session::Kind::Run);
    }
    // The speed: 0 full, else instructions per second.
    void SetPace(int perSecond) { model_.Session().SetPace(std::clamp(perSecond, 0, 1000)); }
    bool StepBack() {
        if (!model_.Commands().back || !model_.Session().StepBack()) return false;
        FollowMachine();
        return true;
    }
    bool StartRunBack() { return model_.Commands().back && model_.StartRunBack(); }
    // Turns counting as the runs go on or off (while a profile is shown).
    void SetProfiling(bool on) { model_.Session().SetProfiling(on); }
    // The profile's count of what no run counted: true when it is done now, else it is
    // work to advance.
    bool CountProfile() { return model_.CountProfile(uint64_t{1} << 20); }
    // STOP: the work under way ends at its next safe point, which the next Advance
    // reaches.
    void Stop() { model_.Stop(); }

    // The work under way advanced for up to ms milliseconds in slices of budget (for a
    // run, instructions). What came of it: ended (the end taken over and told), wake (a
    // paced run's next instruction is due in that many milliseconds), or neither.
    val Advance(double ms, double budget) {
        val out = val::object();
        sim::Work* work = model_.DriverWork();
        if (work == nullptr) {
            out.set("ended", true);
            return out;
        }
        const workbench::Work kind = model_.WorkUnderWay();
        const uint64_t slice = kind == workbench::Work::Run
                                   ? std::max<uint64_t>(1, static_cast<uint64_t>(budget))
                                   : model_.SliceBudget();
        const sim::Slice s = sim::AdvanceFor(
            *work, std::chrono::microseconds(static_cast<int64_t>(ms * 1000)), slice);
        if (s.ended) {
            model_.EndWork();
            out.set("ended", true);
            return out;
        }
        out.set("ended", false);
        if (s.wake) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                *s.wake - sim::WorkClock::now());
            out.set("wake", std::max(0.0, static_cast<double>(left.count()) / 1000.0));
        }
        if (kind == workbench::Work::RunBack || kind == workbench::Work::Tests)
            model_.TellProgress();
        return out;
    }
    // How the last work ended: its kind, and for a run why it stopped (the core's text),
    // for a Run Back whether STOP cancelled it and what it undid.
    val LastEnd() const {
        val out = val::object();
        out.set("work", static_cast<int>(end_.work));
        out.set("text", endText_);
        out.set("cancelled", end_.cancelled);
        out.set("undone", static_cast<double>(end_.undone));
        out.set("executed", static_cast<double>(end_.run.executed));
        out.set("atStart", model_.Session().HistoryCount() == 0);
        return out;
    }
    // The work's progress: done of total (a Run Back's search, the cases' results).
    val Progress() const {
        val out = val::object();
        out.set("done", static_cast<double>(progress_.first));
        out.set("total", static_cast<double>(progress_.second));
        return out;
    }

    // --- The profile --------------------------------------------------------------------
    val Profile() {
        val out = val::object();
        sim::Session& s = model_.Session();
        if (s.Busy() || s.ProfilePending()) {
            out.set("ready", false);
            return out;
        }
        const sim::ExecutionCounts& counts = s.Profile();
        out.set("ready", true);
        out.set("total", static_cast<double>(counts.Total()));
        val rows = val::array();
        for (const sim::ProfileRow& r : sim::ProfileRows(counts, Program().Listing())) {
            val item = val::object();
            item.set("address", static_cast<int>(r.address));
            item.set("line", r.line);
            item.set("count", static_cast<double>(r.count));
            item.set("text", r.text);
            rows.call<void>("push", item);
        }
        out.set("rows", rows);
        std::array<uint64_t, 17> byOperation{};
        const auto& memory = model_.State().CodeMemory;
        for (size_t a = 0; a < counts.at.size(); ++a) {
            if (counts.at[a] == 0) continue;
            const uint8_t b = memory[a];
            byOperation[b >= 0xF0 && b != 0xF3 ? 16 : b >> 4] += counts.at[a];
        }
        val operations = val::array();
        for (size_t op = 0; op < byOperation.size(); ++op) {
            val item = val::object();
            item.set("name",
                     kOperationNames[op] ? std::string(kOperationNames[op]) : std::string());
            item.set("count", static_cast<double>(byOperation[op]));
            operations.call<void>("push", item);
        }
        out.set("operations", operations);
        return out;
    }

    // --- Devices ------------------------------------------------------------------------
    val Devices() const {
        val out = val::array();
        const devices::DeviceBoard& board = model_.Devices();
        const std::vector<devices::Display> shown = board.Show(model_.ShownPorts());
        const auto& list = board.Devices();
        for (size_t i = 0; i < list.size(); ++i) {
            val d = val::object();
            d.set("kind", static_cast<int>(list[i].kind));
            d.set("port", list[i].port);
            d.set("option", list[i].option);
            d.set("state", list[i].state);
            d.set("leds", shown[i].leds);
            val digits = val::array();
            for (uint8_t seg : shown[i].digits)
                digits.call<void>("push", seg);
            d.set("digits", digits);
            d.set("text", shown[i].text);
            out.call<void>("push", d);
        }
        return out;
    }
    bool SetSwitch(int index, int bit, bool on) {
        return Take(model_.Devices().SetSwitch(index, bit, on));
    }
    bool SetButton(int index, int bit, bool held) {
        return Take(model_.Devices().SetButton(index, bit, held));
    }
    bool PressKey(int index, int key) { return Take(model_.Devices().PressKey(index, key)); }
    // The device panel's wiring: a device added (kind, port, option), taken off, wired to
    // another port or given another option; the default wiring again.
    bool AddDevice(int kind, int port, int option) {
        return Take(model_.Devices().Add(static_cast<devices::DeviceKind>(kind), port, option));
    }
    bool RemoveDevice(int index) { return Take(model_.Devices().Remove(index)); }
    bool SetDevicePort(int index, int port) { return Take(model_.Devices().SetPort(index, port)); }
    bool SetDeviceOption(int index, int option) {
        return Take(model_.Devices().SetOption(index, option));
    }
    void DefaultWiring() {
        model_.Devices() = devices::DeviceBoard::DefaultWiring();
        ApplyInputs();
    }
    std::string Wiring() const { return model_.Devices().WiringText(); }
    bool SetWiring(const std::string& text) {
        auto b = devices::DeviceBoard::FromWiringText(text);
        if (!b) return false;
        model_.Devices() = *b;
        ApplyInputs();
        return true;
    }

    // --- Test cases ---------------------------------------------------------------------
    // The cases of a test file's text (shown as name in its messages): its errors, one
    // a line, or none and the cases taken.
    val SetTests(const std::string& text, const std::string& name) {
        classroom::TestFile file = classroom::ParseTestFile(text, name);
        val out = val::object();
        out.set("errors", Strings(file.errors));
        if (file.ok())
            model_.SetTestCases(std::move(file.cases));
        else
            model_.SetTestCases({});
        out.set("cases", Strings(CaseNames()));
        return out;
    }
    // Runs every case on the program (not while anything else is under way).
    bool RunTests() {
        return model_.Commands().runTests && Simulating() && model_.StartTests(model_.State());
    }
    val TestResults() const {
        val out = val::array();
        const workbench::TestCases& t = model_.Tests();
        for (size_t i = 0; i < t.Cases().size(); ++i) {
            val item = val::object();
            item.set("name", t.Cases()[i].name);
            const classroom::CaseResult* r = t.Result(i);
            if (r != nullptr) {
                item.set("verdict", static_cast<int>(r->verdict)); // 0 pass, 1 fail, 2 error
                item.set("reason", Text(r->reason));
                item.set("ran", r->ran);
            }
            out.call<void>("push", item);
        }
        return out;
    }
    // The run of a case taken into the simulator right after its first wrong write (or
    // its end), so that BACK walks back through it from there. The instructions it went
    // to, or -1 when the case has no run or the program has changed since the run.
    double OpenCase(int index) {
        const workbench::TestCases& t = model_.Tests();
        const classroom::CaseResult* r = t.Result(static_cast<size_t>(index));
        if (r == nullptr || !r->ran || model_.Busy() || !Simulating()) return -1;
        const machine::Machine& now = model_.State();
        if (t.RunImage().CodeMemory != now.CodeMemory || t.RunImage().CodeSize != now.CodeSize)
            return -2;
        sim::History history;
        const classroom::Replay replay = classroom::RecordCase(
            t.RunImage(), t.Cases()[static_cast<size_t>(index)], r->openAt, history);
        if (!model_.Session().AdoptRun(std::move(history), replay.machine, replay.executed))
            return -1;
        FollowMachine();
        return static_cast<double>(replay.executed);
    }

    // --- Exercises ----------------------------------------------------------------------
    // The exercise.toml at path (its folder's files put into the file system first): its
    // title and the texts of its task, starter and tests, or its errors.
    val ReadExercise(const std::string& path) const {
        const classroom::Exercise e = classroom::ReadExercise(path);
        val out = val::object();
        out.set("errors", Strings(e.errors));
        if (!e.ok()) return out;
        try {
            out.set("title", e.title);
            out.set("task", machine::ReadWholeFile(e.task, 1u << 20));
            out.set("starter", machine::ReadWholeFile(e.starter));
            out.set("tests", machine::ReadWholeFile(e.tests));
            const size_t slash = e.tests.find_last_of('/');
            out.set("testsName", slash == std::string::npos ? e.tests : e.tests.substr(slash + 1));
        } catch (const machine::FileError& error) {
            out.set("errors", val::array());
            out["errors"].call<void>("push", Text(error.What()));
        }
        return out;
    }

  private:
    std::vector<std::string> CaseNames() const {
        std::vector<std::string> names;
        for (const classroom::TestCase& c : model_.Tests().Cases())
            names.push_back(c.name);
        return names;
    }

    // The listener: what the page asks for after a change.
    void RunEnded(const workbench::WorkEnd& end) override {
        end_ = end;
        endText_.clear();
        if (end.work == workbench::Work::Run) {
            const assembler::AddressNames& names = Program().Names();
            endText_ = Text(sim::StopMessage(
                end.run, model_.State(), &model_.Session().Rules(),
                [&names](uint32_t a) { return names.Name(a); },
                [&names](uint32_t v) { return names.ExactName(v); }));
        }
        if (end.work == workbench::Work::Run || end.work == workbench::Work::RunBack)
            FollowMachine();
    }
    void RunProgress(workbench::Work, uint64_t done, uint64_t total) override {
        progress_ = {done, total};
    }
    void RunStarted(workbench::Work) override { progress_ = {0, 0}; }

    // An input reaches the simulator (between two slices of a run as between runs).
    bool Take(const devices::InputUpdate& u) {
        if (!u.accepted) return false;
        for (const devices::PortValue& p : u.ports)
            model_.DeviceInput(p.port, p.value);
        return true;
    }
    void ApplyInputs() {
        for (const devices::PortValue& p : model_.Devices().InputValues())
            model_.DeviceInput(p.port, p.value);
    }
    // After time travel the panel's inputs show what the machine holds.
    void FollowMachine() { model_.Devices().FollowPorts(model_.State().Ports); }

    workbench::Model model_;
    messages::Language language_ = messages::Language::English;
    std::set<std::string> files_;
    std::string hex_;
    workbench::WorkEnd end_;
    std::wstring endText_;
    std::pair<uint64_t, uint64_t> progress_{0, 0};
};

// The assembler's own tables, for the editor's highlighting.
val Mnemonics() {
    val out = val::array();
    for (const auto& m : assembler::MnemonicTable)
        out.call<void>("push", std::string(m, strnlen(m, 3)));
    for (const auto& d : assembler::DirectiveTable)
        out.call<void>("push", std::string(d));
    return out;
}

// A typed value read as the workbench reads numbers (IntOrDefault): the value, or null.
val ReadNumber(const std::string& text) {
    const int32_t a = assembler::IntOrDefault(text, 0);
    if (a != assembler::IntOrDefault(text, 1)) return val::null();
    return val(a);
}

// The grids' cells: a value shown in a format ("decimal", "hex", "signed", "binary"),
// and a typed text read in the cell's format.
std::string FormatValue(int value, const std::string& format) {
    return workbench::FormatValue(
        static_cast<uint16_t>(value),
        workbench::FormatNamed(format).value_or(workbench::NumberFormat::Decimal));
}
val ReadCell(const std::string& text, const std::string& format) {
    const workbench::CellReading r = workbench::ReadCell(
        text, workbench::FormatNamed(format).value_or(workbench::NumberFormat::Decimal));
    val out = val::object();
    out.set("value", r.value);
    out.set("number", r.number);
    out.set("cut", r.cut);
    return out;
}

} // namespace

EMSCRIPTEN_BINDINGS(brimsel) {
    emscripten::function("mnemonics", &Mnemonics);
    emscripten::function("readNumber", &ReadNumber);
    emscripten::function("formatValue", &FormatValue);
    emscripten::function("readCell", &ReadCell);
    emscripten::class_<Bench>("Bench")
        .constructor<>()
        .function("setLanguage", &Bench::SetLanguage)
        .function("putFile", &Bench::PutFile)
        .function("putPath", &Bench::PutPath)
        .function("noteFile", &Bench::NoteFile)
        .function("clearFiles", &Bench::ClearFiles)
        .function("compile", &Bench::Compile)
        .function("check", &Bench::Check)
        .function("setMode", &Bench::SetMode)
        .function("simulating", &Bench::Simulating)
        .function("commands", &Bench::Commands)
        .function("workUnderWay", &Bench::WorkUnderWay)
        .function("listing", &Bench::Listing)
        .function("hex", &Bench::Hex)
        .function("codeSize", &Bench::CodeSize)
        .function("currentLine", &Bench::CurrentLine)
        .function("addressOfLine", &Bench::AddressOfLine)
        .function("lineNames", &Bench::LineNames)
        .function("toggleBreakpoint", &Bench::ToggleBreakpoint)
        .function("breakpoints", &Bench::Breakpoints)
        .function("stopPoints", &Bench::StopPoints)
        .function("conditionError", &Bench::ConditionError)
        .function("setLineBreakpoint", &Bench::SetLineBreakpoint)
        .function("setLineBreakpointEnabled", &Bench::SetLineBreakpointEnabled)
        .function("addWatch", &Bench::AddWatch)
        .function("replaceWatch", &Bench::ReplaceWatch)
        .function("removeWatch", &Bench::RemoveWatch)
        .function("setWatchEnabled", &Bench::SetWatchEnabled)
        .function("kept", &Bench::Kept)
        .function("keep", &Bench::Keep)
        .function("registers", &Bench::Registers)
        .function("ports", &Bench::Ports)
        .function("setValue", &Bench::SetValue)
        .function("pending", &Bench::Pending)
        .function("memoryAt", &Bench::MemoryAt)
        .function("disassemble", &Bench::Disassemble)
        .function("symbols", &Bench::Symbols)
        .function("count", &Bench::Count)
        .function("reset", &Bench::Reset)
        .function("start", &Bench::Start)
        .function("setPace", &Bench::SetPace)
        .function("stepBack", &Bench::StepBack)
        .function("startRunBack", &Bench::StartRunBack)
        .function("setProfiling", &Bench::SetProfiling)
        .function("countProfile", &Bench::CountProfile)
        .function("stop", &Bench::Stop)
        .function("advance", &Bench::Advance)
        .function("lastEnd", &Bench::LastEnd)
        .function("progress", &Bench::Progress)
        .function("profile", &Bench::Profile)
        .function("devices", &Bench::Devices)
        .function("setSwitch", &Bench::SetSwitch)
        .function("setButton", &Bench::SetButton)
        .function("pressKey", &Bench::PressKey)
        .function("addDevice", &Bench::AddDevice)
        .function("removeDevice", &Bench::RemoveDevice)
        .function("setDevicePort", &Bench::SetDevicePort)
        .function("setDeviceOption", &Bench::SetDeviceOption)
        .function("defaultWiring", &Bench::DefaultWiring)
        .function("wiring", &Bench::Wiring)
        .function("setWiring", &Bench::SetWiring)
        .function("setTests", &Bench::SetTests)
        .function("runTests", &Bench::RunTests)
        .function("testResults", &Bench::TestResults)
        .function("openCase", &Bench::OpenCase)
        .function("readExercise", &Bench::ReadExercise);
}
