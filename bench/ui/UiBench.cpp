// Compile in the window on a 30,000-line source: the two passes, the HEX file, the
// switch to simulation mode and the first paint of the listing. Also opening such a
// file into the editor and a search through it, the other long commands a user meets.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QTemporaryDir>
#include <QToolButton>

#include <chrono>
#include <string>

#include "WindowBenchMain.h"
#include "machine/FileIo.h"
#include "ui/Unit1.h"
#include "ui/devices/DevicePanel.h"
#include "ui/editor/FindInText.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/Search.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/MemoryView.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/SimulatorControls.h"

namespace {

// A source of `lines` lines in blocks of ten: a label, one-byte instructions, an LDX
// with a label sum, a DB list, an EQU, comments and an empty line.
std::string LongSource(int lines) {
    std::string text = "        ORG\r\n";
    for (int n = 1, block = 0; n < lines; ++block) {
        const std::string b = std::to_string(block);
        const std::string rows[] = {"L" + b + ":",
                                    "        INX A           ; count",
                                    "        ADX R2",
                                    "        LDX R7,L" + b + "-L" + b,
                                    "        DB 1,2,3,0FFH",
                                    "C" + b + "      EQU " + b,
                                    "        WRX P1",
                                    "; block " + b,
                                    "",
                                    "        DEX I"};
        for (const std::string& r : rows) {
            if (n++ >= lines) break;
            text += r + "\r\n";
        }
    }
    return text;
}

struct Window {
    QTemporaryDir dir;
    ui::TForm1 form;
    Window(int lines) {
        form.SetSourceFile(dir.filePath("long.s").toStdString());
        form.Memo().SetText(LongSource(lines));
        form.resize(900, 600);
        form.show();
        QApplication::processEvents();
    }
};

void BM_CompileAndShowListing(benchmark::State& state) {
    Window w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w.form.Controls().EditButton1->click(); // back to the editor
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        w.form.Compile1Click();
        w.form.ListBox1->viewport()->repaint(); // the listing as the user first sees it
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        if (!w.form.ListBox1->isVisible()) state.SkipWithError("Compile did not succeed");
    }
    state.counters["listing_lines"] = static_cast<double>(w.form.ListingLines().size());
    state.counters["bytes"] = w.form.MachineState().CodeSize;
}
BENCHMARK(BM_CompileAndShowListing)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenIntoEditor(benchmark::State& state) {
    Window w(10);
    const std::string text = LongSource(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w.form.Memo().SetText(text);
        w.form.Memo1->viewport()->repaint();
    }
}
BENCHMARK(BM_OpenIntoEditor)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_FindNextThroughTheEditor(benchmark::State& state) {
    Window w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A search that finds nothing reads the whole text once.
        benchmark::DoNotOptimize(ui::FindInText("NOT THERE", w.form.Memo().Text(), 1));
    }
}
BENCHMARK(BM_FindNextThroughTheEditor)->Arg(30000)->Unit(benchmark::kMillisecond);

// A run of 120 million instructions of the simulator's timing loop in the window,
// with the live display on (grids, marker, counter) and, for argument 1, the memory
// view and the device panel shown too: they are refreshed on the UI thread while the
// run goes on, and must not slow it.
void BM_RunInTheWindow(benchmark::State& state) {
    Window w(10);
    w.form.Memo().SetText(machine::ReadWholeFile(BENCH_SIM_DIR "/loop.s"));
    w.form.Compile1Click();
    if (!w.form.ListBox1->isVisible()) {
        state.SkipWithError("loop.s did not assemble");
        return;
    }
    // As the View menu does it: a dock's action shows or hides it when triggered; only
    // checking the action does neither. The last session may have left them shown.
    const bool docks = state.range(0) == 1;
    for (QAction* show : {w.form.Runs().ShowMemory1, w.form.Runs().ShowDevices1})
        if (show->isChecked() != docks) show->trigger();
    QApplication::processEvents();
    // Before: the docks were only checked in the menu and stayed hidden for argument 1.
    if (w.form.findChild<ui::MemoryView*>()->isVisible() != docks ||
        w.form.findChild<ui::DevicePanel*>()->isVisible() != docks) {
        state.SkipWithError("the docks are not as asked");
        return;
    }
    uint64_t executed = 0;
    for (auto _ : state) {
        w.form.Reset1Click();
        w.form.SetRegister(6, 2000);
        const uint64_t before = w.form.Executed();
        const auto start = std::chrono::steady_clock::now();
        w.form.Controls().RunButton1->click();
        while (w.form.RunActive())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        executed += w.form.Executed() - before;
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunInTheWindow)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
