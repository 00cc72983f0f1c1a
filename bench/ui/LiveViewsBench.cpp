// The live views during a run at full speed: every 40 ms the window hands the memory
// view the next address and the device panel the ports, and paints what they changed.
// Measured is the CPU time of one such update, with the views shown in their docks: the
// window's thread and the threads that Qt's painting hands parts of its fills to, which
// the window's thread waits for. "core_%_at_25Hz" is that time as a share of a core at
// 25 updates a second (printed with an "s", as the library prints an inverted rate).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QPlainTextEdit>

#include <array>
#include <cstdint>
#include <string>

#include "WindowBenchMain.h"
#include "asm/Assembler.h"
#include "asm/SourceText.h"
#include "machine/Machine.h"
#include "ui/devices/DevicePanel.h"
#include "ui/simulator/MemoryView.h"

namespace {

// A count on every output device of the default wiring: the digit on P1, the LEDs on
// P2 and the number display on P5, in a loop that never ends.
constexpr const char* kCounter = "        ORG\n"
                                 "        CLX R2\n"
                                 "        LDX RA,LOOP-AGAIN\n"
                                 "        CLX I           ; BPX always branches\n"
                                 "LOOP:   INX R2\n"
                                 "        CLX A\n"
                                 "        ORX R2\n"
                                 "        WRX P1\n"
                                 "        WRX P2\n"
                                 "        WRX P5\n"
                                 "AGAIN:  BPX RA\n";

// Instructions between two updates: far fewer than 40 ms at full speed, enough that
// the next address and the ports are new at every update, as they are then.
constexpr int kStride = 10007;

enum Shown { kMemory = 1, kDevices = 2 };

struct LiveWindow {
    machine::Machine m;
    QMainWindow window;
    ui::MemoryView* memory = new ui::MemoryView;
    ui::DevicePanel* devices = new ui::DevicePanel;
    bool assembled = false;

    explicit LiveWindow(int shown) {
        assembler::Assembler a;
        assembled =
            assembler::Compile(m, a, assembler::SplitSourceLines(kCounter), "counter.s", false)
                .outcome == assembler::CompileResult::Outcome::Assembled;
        memory->SetMemory(&m.CodeMemory);
        memory->SetProgramSize(m.CodeSize);
        // The main window's listing stands in the middle, the docks where it puts them.
        window.setCentralWidget(new QPlainTextEdit);
        for (const auto& [widget, title, area, which] :
             {std::tuple{static_cast<QWidget*>(memory), "Memory", Qt::BottomDockWidgetArea,
                         int(kMemory)},
              std::tuple{static_cast<QWidget*>(devices), "Devices", Qt::RightDockWidgetArea,
                         int(kDevices)}}) {
            auto* dock = new QDockWidget(title);
            dock->setWidget(widget);
            window.addDockWidget(area, dock);
            dock->setVisible((shown & which) != 0);
        }
        window.resize(1160, 708);
        window.show();
        QApplication::processEvents();
    }

    // Runs on for kStride instructions, as the run does between two updates.
    void RunOn() {
        for (int i = 0; i < kStride; ++i)
            machine::ExecuteInstruction(m);
    }
};

void BM_LiveViewsUpdate(benchmark::State& state) {
    const int shown = static_cast<int>(state.range(0));
    LiveWindow w(shown);
    if (!w.assembled) {
        state.SkipWithError("the counter did not assemble");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        w.RunOn();
        state.ResumeTiming();
        if (shown & kMemory)
            w.memory->SetNextAddress(static_cast<int>((w.m.Regs[0] + 1u) & 0xFFFu));
        if (shown & kDevices) w.devices->ShowPorts(w.m.Ports);
        QApplication::processEvents(); // the layout and the paint the updates asked for
    }
    // The CPU time of one update over 40 ms, in percent.
    state.counters["core_%_at_25Hz"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 2500.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LiveViewsUpdate)
    ->ArgName("views")
    ->Arg(kMemory)
    ->Arg(kDevices)
    ->Arg(kMemory | kDevices)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
