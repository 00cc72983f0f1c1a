// The browser edition's handle on the core: one Bench holds what the window's model
// holds (the machine, the assembler's last result, the breakpoints as listing lines, the
// history, the device board) and hands the page plain values. A run is started, then
// advanced in slices of a number of instructions by the page's worker, so that the
// worker can take messages (STOP, a device input) between two slices. No rule of the
// workbench lives here that the core has not: this is the core, bound.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "asm/ProgramNames.h"
#include "asm/SourceText.h"
#include "devices/DeviceBoard.h"
#include "machine/Disassembler.h"
#include "machine/FileIo.h"
#include "machine/IntelHex.h"
#include "machine/Machine.h"
#include "messages/Messages.h"
#include "sim/Breakpoints.h"
#include "sim/History.h"
#include "sim/RunLoop.h"
#include "sim/StopRules.h"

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

enum class RunKind { Run, Step, RunTo };

class Bench {
  public:
    Bench() : board_(devices::DeviceBoard::DefaultWiring()) {
        // emscripten's C library starts with the mask 0777, which leaves every file
        // the assembler writes (the HEX file) without permission bits: read-only the
        // next time.
        ::umask(022);
        ::mkdir(kFolder.c_str(), 0777);
        history_.Begin(m_);
        ApplyInputs();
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

    // Compile: both passes over the text, the HEX file beside the source, R0 := 0.
    val Compile(const std::string& text, const std::string& fileName) {
        return Assemble(text, fileName, true);
    }
    // The same assembly for the diagnostics while the student types: no file written,
    // nothing of this Bench changed.
    val Check(const std::string& text, const std::string& fileName) {
        return Assemble(text, fileName, false);
    }

  private:
    val Assemble(const std::string& text, const std::string& fileName, bool load) {
        if (load) Stop();
        machine::Machine fresh;
        assembler::Assembler a;
        a.ListingAsText = false;
        const std::string path = kFolder + (fileName.empty() ? "New.s" : fileName);
        const assembler::CompileResult r =
            assembler::Compile(fresh, a, assembler::SourceLines::OfText(text), path, load);
        val out = val::object();
        out.set("outcome", static_cast<int>(r.outcome));
        out.set("message", messages::Text(r.message));
        out.set("errorLine", r.errorLine);
        out.set("failFile",
                r.failFile.rfind(kFolder, 0) == 0 ? r.failFile.substr(kFolder.size()) : r.failFile);
        out.set("failLine", r.failLine);
        val warnings = val::array();
        for (const assembler::Warning& w : r.warnings) {
            val item = val::object();
            item.set("file",
                     w.file.rfind(kFolder, 0) == 0 ? w.file.substr(kFolder.size()) : w.file);
            item.set("line", w.line);
            item.set("topLine", w.topLine);
            item.set("message", w.message);
            warnings.call<void>("push", item);
        }
        out.set("warnings", warnings);
        const bool good = r.outcome == assembler::CompileResult::Outcome::Assembled ||
                          r.outcome == assembler::CompileResult::Outcome::NoCode;
        if (good && load) {
            m_ = fresh;
            listing_ = a.Listing;
            lineMap_ = a.LineMap;
            symbols_ = a.SymbolRecords;
            names_ = assembler::AddressNames(symbols_, m_.CodeSize);
            breakLines_.clear();
            rules_ = {};
            history_.Begin(m_);
            ApplyInputs();
            hex_.clear();
            if (!r.hexFile.empty()) {
                try {
                    hex_ = machine::ReadWholeFile(r.hexFile);
                } catch (const machine::FileError&) {
                }
            }
        }
        out.set("ok", good);
        return out;
    }

  public:
    val Listing() const { return Strings(listing_); }
    std::string Hex() const { return hex_; }
    int CodeSize() const { return m_.CodeSize; }

    // The listing line of the next instruction, or -1 (the current-line rule).
    int CurrentLine() const {
        const uint32_t k = (m_.Regs[0] + 1u) & 0xFFFFu;
        if (k >= lineMap_.size()) return lastCurrent_;
        const int line = static_cast<int>(static_cast<uint32_t>(lineMap_[k]) & 0xFFFFu);
        lastCurrent_ = line < static_cast<int>(listing_.size()) ? line : -1;
        return lastCurrent_;
    }

    // Breakpoints, as marked listing lines: only a line with code takes one.
    bool ToggleBreakpoint(int line) {
        if (line < 0 || line >= static_cast<int>(listing_.size())) return false;
        if (!sim::HasCode(listing_[static_cast<size_t>(line)])) return false;
        if (!breakLines_.erase(line)) breakLines_.insert(line);
        return true;
    }
    val Breakpoints() const {
        val out = val::array();
        for (int line : breakLines_)
            out.call<void>("push", line);
        return out;
    }
    int AddressOfLine(int line) const {
        if (line < 0 || line >= static_cast<int>(listing_.size())) return -1;
        return static_cast<int>(sim::ListedAddress(listing_[static_cast<size_t>(line)]));
    }

    // The machine.
    val Registers() const { return Words(m_.Regs); }
    val Ports() const { return Words(m_.Ports); }
    // A value typed into a grid: an edit of the machine state begins a new history.
    void SetRegister(int i, int value) {
        m_.Regs[static_cast<size_t>(i & 15)] = static_cast<uint16_t>(value);
        history_.Begin(m_);
    }
    void SetPort(int i, int value) {
        m_.Ports[static_cast<size_t>(i & 15)] = static_cast<uint16_t>(value);
        history_.Begin(m_);
    }
    int MemoryAt(int address) const {
        return machine::MemoryAt(m_, static_cast<uint32_t>(address));
    }
    val Disassemble(int address) const {
        const machine::Instruction in =
            machine::Disassemble(m_.CodeMemory, static_cast<uint32_t>(address),
                                 [this](uint32_t v) { return names_.ExactName(v); });
        val out = val::object();
        out.set("text", in.text);
        out.set("length", in.length);
        out.set("name", names_.ExactName(static_cast<uint32_t>(address) % machine::kMemorySize));
        return out;
    }
    val Symbols() const {
        val out = val::array();
        for (const assembler::SymbolRecord& s : symbols_) {
            val item = val::object();
            item.set("name", s.name);
            item.set("value", s.value);
            item.set("label", s.kind == assembler::SymbolKind::Label);
            item.set("listingLine", s.listingLine);
            out.call<void>("push", item);
        }
        return out;
    }
    double Count() const { return static_cast<double>(history_.Count()); }

    // The run: started by RUN, STEP or Run to Cursor, advanced by slices.
    void Start(int kind, int target) {
        kind_ = static_cast<RunKind>(kind);
        target_ = kind_ == RunKind::RunTo ? (target % machine::kMemorySize) : -1;
        running_ = true;
        first_ = true;
        executed_ = 0;
        sim::MarkBreakpoints(lineMap_, listing_.size(), [this](size_t line) {
            return breakLines_.count(static_cast<int>(line)) > 0;
        });
        rules_.breakpoints.clear();
    }
    bool Running() const { return running_; }
    // Up to budget instructions. Returns the stop text when the run ended, else "".
    std::string Advance(double budget) {
        if (!running_) return {};
        sim::RunSetup setup;
        setup.LineMap = lineMap_;
        setup.StepMode = kind_ == RunKind::Step;
        setup.limit = std::max<uint64_t>(1, static_cast<uint64_t>(budget));
        setup.StopBefore = target_;
        // A slice that goes on with the run is no new start: the rewind before an
        // erased byte and the first instruction's pass of StopBefore belong to the start.
        setup.RewindAtErased = first_;
        if (!first_ && target_ >= 0 &&
            ((m_.Regs[0] + 1u) % machine::kMemorySize) == static_cast<uint32_t>(target_)) {
            sim::RunResult r;
            r.end = sim::RunEnd::Target;
            r.last = static_cast<uint16_t>(target_);
            return End(r);
        }
        sim::HistoryRecorder recorder(history_);
        setup.Observer = &recorder;
        const sim::RunResult r = sim::RunMachine(m_, setup);
        history_.Ran(r, m_);
        executed_ += r.executed;
        first_ = false;
        if (r.end == sim::RunEnd::Limit) return {};
        return End(r);
    }
    std::string Stop() {
        if (!running_) return {};
        sim::RunResult r;
        r.end = sim::RunEnd::Stopped;
        r.last = m_.Regs[0];
        r.executed = executed_;
        return End(r);
    }
    double Executed() const { return static_cast<double>(executed_); }

    // BACK: the state before the last instruction, and the future after it forgotten.
    bool Back() {
        if (running_ || history_.Count() == 0) return false;
        const uint64_t to = history_.Count() - 1;
        if (!history_.StateAt(to, m_)) return false;
        history_.TruncateTo(to);
        board_.FollowPorts(m_.Ports);
        return true;
    }
    // Run Back: to the last place before now where a run forward would have stopped at a
    // breakpoint, or to the beginning.
    bool RunBack() {
        if (running_ || history_.Count() == 0) return false;
        sim::MarkBreakpoints(lineMap_, listing_.size(), [this](size_t line) {
            return breakLines_.count(static_cast<int>(line)) > 0;
        });
        const auto at = history_.PreviousBreakpointStop(history_.Count(), lineMap_);
        const uint64_t to = at ? *at : 0;
        if (!history_.StateAt(to, m_)) return false;
        history_.TruncateTo(to);
        board_.FollowPorts(m_.Ports);
        return true;
    }

    // The device board: what it shows, and the user's hand on its inputs.
    val Devices() const {
        val out = val::array();
        const std::vector<devices::Display> shown = board_.Show(m_.Ports);
        const auto& list = board_.Devices();
        for (size_t i = 0; i < list.size(); ++i) {
            val d = val::object();
            d.set("kind", static_cast<int>(list[i].kind));
            d.set("port", list[i].port);
            d.set("option", list[i].option);
            d.set("state", list[i].state);
            d.set("leds", shown[i].leds);
            val digits = val::array();
            for (uint8_t s : shown[i].digits)
                digits.call<void>("push", s);
            d.set("digits", digits);
            d.set("text", shown[i].text);
            out.call<void>("push", d);
        }
        return out;
    }
    bool SetSwitch(int index, int bit, bool on) { return Take(board_.SetSwitch(index, bit, on)); }
    bool SetButton(int index, int bit, bool held) {
        return Take(board_.SetButton(index, bit, held));
    }
    bool PressKey(int index, int key) { return Take(board_.PressKey(index, key)); }
    std::string Wiring() const { return board_.WiringText(); }
    bool SetWiring(const std::string& text) {
        auto b = devices::DeviceBoard::FromWiringText(text);
        if (!b) return false;
        board_ = *b;
        ApplyInputs();
        return true;
    }

  private:
    std::string End(const sim::RunResult& r) {
        running_ = false;
        const sim::AddressNamer names = [this](uint32_t a) { return names_.Name(a); };
        return sim::StopText(r, m_, nullptr, names,
                             [this](uint32_t v) { return names_.ExactName(v); });
    }
    // An input reaches the machine at once, between two slices of a run as between runs.
    bool Take(const devices::InputUpdate& u) {
        if (!u.accepted) return false;
        for (const devices::PortValue& p : u.ports) {
            m_.Ports[static_cast<size_t>(p.port)] = p.value;
            history_.RecordInput(p.port, p.value);
        }
        return true;
    }
    void ApplyInputs() {
        for (const devices::PortValue& p : board_.InputValues())
            m_.Ports[static_cast<size_t>(p.port)] = p.value;
    }

    machine::Machine m_;
    std::vector<std::string> listing_;
    std::vector<int32_t> lineMap_;
    std::vector<assembler::SymbolRecord> symbols_;
    assembler::AddressNames names_;
    std::set<int> breakLines_;
    sim::StopRules rules_;
    sim::History history_;
    devices::DeviceBoard board_;
    std::set<std::string> files_;
    std::string hex_;
    mutable int lastCurrent_ = -1;
    RunKind kind_ = RunKind::Run;
    int target_ = -1;
    bool running_ = false;
    bool first_ = true;
    uint64_t executed_ = 0;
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

} // namespace

EMSCRIPTEN_BINDINGS(brimsel) {
    emscripten::function("mnemonics", &Mnemonics);
    emscripten::function("readNumber", &ReadNumber);
    emscripten::class_<Bench>("Bench")
        .constructor<>()
        .function("putFile", &Bench::PutFile)
        .function("noteFile", &Bench::NoteFile)
        .function("clearFiles", &Bench::ClearFiles)
        .function("compile", &Bench::Compile)
        .function("check", &Bench::Check)
        .function("listing", &Bench::Listing)
        .function("hex", &Bench::Hex)
        .function("codeSize", &Bench::CodeSize)
        .function("currentLine", &Bench::CurrentLine)
        .function("toggleBreakpoint", &Bench::ToggleBreakpoint)
        .function("breakpoints", &Bench::Breakpoints)
        .function("addressOfLine", &Bench::AddressOfLine)
        .function("registers", &Bench::Registers)
        .function("ports", &Bench::Ports)
        .function("setRegister", &Bench::SetRegister)
        .function("setPort", &Bench::SetPort)
        .function("memoryAt", &Bench::MemoryAt)
        .function("disassemble", &Bench::Disassemble)
        .function("symbols", &Bench::Symbols)
        .function("count", &Bench::Count)
        .function("start", &Bench::Start)
        .function("running", &Bench::Running)
        .function("advance", &Bench::Advance)
        .function("stop", &Bench::Stop)
        .function("executed", &Bench::Executed)
        .function("back", &Bench::Back)
        .function("runBack", &Bench::RunBack)
        .function("devices", &Bench::Devices)
        .function("setSwitch", &Bench::SetSwitch)
        .function("setButton", &Bench::SetButton)
        .function("pressKey", &Bench::PressKey)
        .function("wiring", &Bench::Wiring)
        .function("setWiring", &Bench::SetWiring);
}
