// The page's board module: the workbench's link, upload and emulated board, for the
// page's Connection panel. The page hands in its serial lines (the emulated board of
// this module, or a Web Serial port) as Module.lineCall; the link makes one call of it
// for every line change, exactly as on the desktop. A Web Serial port answers each
// call later, so those calls are awaited: the module is built with ASYNCIFY, which
// unwinds the link's and the upload's frames at each call and winds them up again when
// the answer comes, so the same synchronous code runs while the page goes on between
// the calls. The emulated board answers at once, and its calls are plain calls.
//
// One operation at a time: while an upload or an action awaits its lines, the page
// starts no other (ASYNCIFY keeps one stack aside, not two). The flags, the tick and
// the progress are plain calls, made while the upload waits.

#include <emscripten.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "asm/Operands.h"
#include "link/EmulatedBoard.h"
#include "link/Link.h"
#include "link/SerialLines.h"
#include "link/Upload.h"
#include "machine/FileIo.h"
#include "messages/Messages.h"

namespace {

// The line calls, by number: 0 break, 1 RTS, 2 DTR (argument: on), 3 DSR query
// (answer: 1 when on), 4 pause (argument: milliseconds).
enum LineCallKind : int { kBreak = 0, kRts = 1, kDtr = 2, kDsr = 3, kPause = 4 };

EM_JS(int, line_call_now, (int kind, int argument), { return Module.lineCall(kind, argument); });
EM_ASYNC_JS(int, line_call_later, (int kind, int argument),
            { return await Module.lineCall(kind, argument); });
EM_ASYNC_JS(void, host_pause, (int milliseconds), { await Module.pause(milliseconds); });
// The first fault of the lines since the last question, as "set:reason" or "dsr:reason";
// 0 when there is none. The caller frees it.
EM_JS(char*, line_take_fault, (), {
    const fault = Module.takeFault();
    if (!fault) return 0;
    const size = lengthBytesUTF8(fault) + 1;
    const text = _malloc(size);
    stringToUTF8(fault, text, size);
    return text;
});

class PageLines : public hwlink::SerialLines {
  public:
    explicit PageLines(bool answersAtOnce) : answersAtOnce_(answersAtOnce) {}
    void SetBreak(bool on) override { Call(kBreak, on); }
    void SetRts(bool on) override { Call(kRts, on); }
    void SetDtr(bool on) override { Call(kDtr, on); }
    bool DsrOn() override { return Call(kDsr, 0) != 0; }
    // A pause always gives the page its turn, whatever the lines.
    void Pause(std::chrono::milliseconds duration) override {
        line_call_later(kPause, static_cast<int>(duration.count()));
    }
    messages::Message TakeFault() override {
        char* text = line_take_fault();
        if (!text) return {};
        const std::string fault(text);
        std::free(text);
        const bool dsr = fault.rfind("dsr:", 0) == 0;
        const size_t colon = fault.find(':');
        return messages::Make(dsr ? hwlink::kDsrCannotBeRead : hwlink::kLinesCannotBeSet,
                              colon == std::string::npos ? fault : fault.substr(colon + 1));
    }

  private:
    int Call(int kind, int argument) {
        return answersAtOnce_ ? line_call_now(kind, argument) : line_call_later(kind, argument);
    }
    bool answersAtOnce_;
};

struct Board {
    // emscripten's C library starts with the mask 0777, which would leave the files
    // put here without permission bits, unreadable for the upload.
    Board() { ::umask(022); }

    hwlink::EmulatedBoard board{hwlink::EmulatedBoard::Clock::Owner};
    bool answersAtOnce = true;
    hwlink::Link link{[this](const std::string&) -> std::unique_ptr<hwlink::SerialLines> {
        return std::make_unique<PageLines>(answersAtOnce);
    }};
    hwlink::UploadFlags flags;
    hwlink::UploadMeter meter;
    hwlink::UploadReport report;
    messages::Message actionFault;
    std::string text; // the last text handed out
};

Board& TheBoard() {
    static Board b;
    return b;
}

const char* Hand(std::string text) {
    TheBoard().text = std::move(text);
    return TheBoard().text.c_str();
}

messages::Language LanguageOf(int german) {
    return german ? messages::Language::German : messages::Language::English;
}

} // namespace

// PauseFor of the link and the upload: the page's own pause.
extern "C" void brimsel_host_pause(int milliseconds) {
    host_pause(milliseconds);
}

extern "C" {

// ---- the link, over the page's lines ----

// Opens the link on the page's lines: answersAtOnce for lines whose every call returns
// its answer (the emulated board), 0 for lines whose calls are awaited (Web Serial).
EMSCRIPTEN_KEEPALIVE int board_open(int answersAtOnce) {
    Board& b = TheBoard();
    b.answersAtOnce = answersAtOnce != 0;
    return b.link.OpenPort(hwlink::kBoardSimulatorName) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void board_close() {
    TheBoard().link.ClosePort();
}

EMSCRIPTEN_KEEPALIVE int board_is_open() {
    return TheBoard().link.PortHandleValid() ? 1 : 0;
}

// One board action of the Connection panel, whole, on the port open now: 0 a command
// byte (a), 1 write port a with b, 2 read port a, 3 read A, 4 read PC, 5 write flash
// byte b at a, 6 read the flash byte at a, 7 Enable Write. The answer of a read, 0
// otherwise; -1 when no port is open. board_action_fault tells a line call's fault.
EMSCRIPTEN_KEEPALIVE int board_action(int action, int a, int b) {
    Board& board = TheBoard();
    hwlink::PortSession port(board.link);
    std::optional<uint16_t> answer;
    bool open = true;
    switch (action) {
    case 0: open = port.SendByte(static_cast<uint8_t>(a)); break;
    case 1: open = port.WritePort(a, b); break;
    case 2:
        answer = port.ReadPort(a);
        open = answer.has_value();
        break;
    case 3:
        answer = port.ReadA();
        open = answer.has_value();
        break;
    case 4:
        answer = port.ReadPC();
        open = answer.has_value();
        break;
    case 5: open = port.WriteFlashByte(a, b); break;
    case 6: {
        const std::optional<uint8_t> d = port.ReadFlashByte(a);
        if (d) answer = *d;
        open = d.has_value();
        break;
    }
    case 7: open = port.EnableWrite(); break;
    default: break;
    }
    board.actionFault = port.Fault();
    if (!open) return -1;
    return answer ? *answer : 0;
}

EMSCRIPTEN_KEEPALIVE const char* board_action_fault(int german) {
    const messages::Message& fault = TheBoard().actionFault;
    return Hand(fault.Empty() ? std::string() : messages::Text(fault, LanguageOf(german)));
}

// A number typed into a box, read the one way every number is read; 0 when it is none.
EMSCRIPTEN_KEEPALIVE int board_read_number(const char* text) {
    return assembler::IntOrDefault(text, 0);
}

// ---- the upload ----

// A file the upload can read (the HEX file of the last Compile, or one the student
// opened), under the name the panel shows.
EMSCRIPTEN_KEEPALIVE void board_put_file(const char* name, const char* bytes, int size) {
    TheBoard(); // made first: its mask
    machine::WriteWholeFile(name, std::string_view(bytes, static_cast<size_t>(size)), false);
}

// The upload on the port open now, as the desktop's worker runs it: the file read,
// Enable Write, the erase, every byte written (and read back when verify is set), the
// board restarted once the tick has seen the end. Returns the outcome's number.
EMSCRIPTEN_KEEPALIVE int board_upload(const char* fileName, int verify) {
    Board& b = TheBoard();
    b.meter = hwlink::UploadMeter();
    b.report = hwlink::RunUpload(hwlink::PortSession(b.link), b.flags, fileName, verify != 0);
    // The completion: the worker has ended.
    b.flags.UploadActive = false;
    return static_cast<int>(b.report.outcome);
}

EMSCRIPTEN_KEEPALIVE void board_cancel() {
    TheBoard().flags.UploadActive = false;
}

// The tick's duty, once a second: the figure to show (0 to 100), or -1 when none.
EMSCRIPTEN_KEEPALIVE int board_tick() {
    const std::optional<int32_t> shown = hwlink::UploadTimerTick(TheBoard().flags);
    return shown ? *shown : -1;
}

EMSCRIPTEN_KEEPALIVE int board_upload_active() {
    return TheBoard().flags.UploadActive ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int board_upload_progress() {
    return TheBoard().flags.UploadProgress;
}

EMSCRIPTEN_KEEPALIVE int board_upload_written() {
    return TheBoard().flags.UploadWritten;
}

// "1200 of 4096 bytes written, 29 %, 0:42 left"; empty while nothing is written.
EMSCRIPTEN_KEEPALIVE const char* board_progress_text(int german) {
    Board& b = TheBoard();
    const messages::Message m = b.meter.Progress(b.flags, hwlink::UploadMeter::Clock::now());
    return Hand(m.Empty() ? std::string() : messages::Text(m, LanguageOf(german)));
}

// The last upload's outcome in one line: "11 bytes written, verified".
EMSCRIPTEN_KEEPALIVE const char* board_upload_message(int german) {
    return Hand(messages::Text(hwlink::UploadMessage(TheBoard().report), LanguageOf(german)));
}

// ---- the emulated board, as lines that answer at once ----

EMSCRIPTEN_KEEPALIVE void board_sim_set_break(int on) {
    TheBoard().board.SetBreak(on != 0);
}
EMSCRIPTEN_KEEPALIVE void board_sim_set_rts(int on) {
    TheBoard().board.SetRts(on != 0);
}
EMSCRIPTEN_KEEPALIVE void board_sim_set_dtr(int on) {
    TheBoard().board.SetDtr(on != 0);
}
EMSCRIPTEN_KEEPALIVE int board_sim_dsr() {
    return TheBoard().board.DsrOn() ? 1 : 0;
}
// The board's time: a started CPU runs ticks milliseconds of it.
EMSCRIPTEN_KEEPALIVE void board_sim_advance(int ticks) {
    TheBoard().board.Advance(ticks);
}
EMSCRIPTEN_KEEPALIVE int board_sim_running() {
    return TheBoard().board.CpuRunning() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int board_sim_flash(int address) {
    return TheBoard().board.Snapshot().cpu.CodeMemory[static_cast<size_t>(address) & 0xFFFu];
}

} // extern "C"
