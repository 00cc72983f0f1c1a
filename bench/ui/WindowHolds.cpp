// How long the window's thread is held by the commands a user meets with a long source
// or a long run: each command is timed from its start until the events it posted have
// been handled and the window has painted, as the user waits for it. Prints one line per
// command: the longest hold of the window's thread over a few rounds (goal: at most 50
// ms each), beside the time until the window had painted after the command.
//
// Usage: ui_window_holds [LINES] [INSTRUCTIONS] [DOCKS] [PROGRAM]
//   LINES of the generated source (100000), INSTRUCTIONS before Run Back (1000000000,
//   0 for none), DOCKS shown during the run (m, d, p: Memory, Devices, Profile), PROGRAM
//   run (bench/sim/loop.s). WINDOW_HOLDS_ROUNDS=1 prints every round.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "machine/FileIo.h"
#include "ui/Unit1.h"
#include "ui/docks/InspectDocks.h"
#include "ui/editor/FindReplaceDialog.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/Search.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/SimulatorControls.h"
#include "workbench/Model.h"

namespace {

// The source of scripts/gen-source.sh: blocks of seven lines (EQU, LDX with a term, DB,
// ADX, a comment, LDX, BNX); at 100,000 lines its bytes outrun the memory and the
// Compile warns some 21,000 times.
std::string GeneratedSource(int lines) {
    std::string text = " ORG\r\n";
    for (int i = 0, n = 1; n < lines; ++i, n += 7) {
        const std::string s = std::to_string(i);
        text += "SIZE" + s + " EQU " + std::to_string(i % 200) + "H\r\n";
        text += "L" + s + ":  LDX A,SIZE" + s + "+10-L" + s + " ; load a value\r\n";
        text += " DB 1,2,3,0FFH,B'0101',-1\r\n ADX R2\r\n; a comment line\r\n";
        text += " LDX R2,L" + s + "\r\n BNX R2\r\n";
    }
    return text;
}

// Everything the command posted handled and the window painted.
void Settle(ui::TForm1& form) {
    QApplication::processEvents();
    form.repaint();
    QApplication::processEvents();
}

// The window's thread is held from one turn of its event loop to the next: a timer due
// every millisecond finds the longest gap between its turns while the command goes on.
class HoldMeter {
  public:
    HoldMeter() {
        beat_.setInterval(0);
        QObject::connect(&beat_, &QTimer::timeout, [this] { Beat(); });
    }
    void Start() {
        longest_ = 0;
        since_.start();
        beat_.start();
    }
    double Stop() {
        Beat();
        beat_.stop();
        return longest_;
    }

  private:
    void Beat() {
        longest_ = std::max(longest_, since_.nsecsElapsed() / 1e6);
        since_.restart();
    }
    QTimer beat_;
    QElapsedTimer since_;
    double longest_ = 0;
};

struct Figures {
    double hold = 0;  // the longest hold of the window's thread
    double whole = 0; // from the command to the window painted after it
};

// The longest of rounds of prepare (not measured) then act with its settling.
Figures Measure(ui::TForm1& form, int rounds, const std::function<void()>& prepare,
                const std::function<void()>& act) {
    Figures f;
    HoldMeter meter;
    for (int r = 0; r < rounds; ++r) {
        prepare();
        Settle(form);
        QElapsedTimer t;
        t.start();
        meter.Start();
        act();
        Settle(form);
        const double held = meter.Stop();
        if (qEnvironmentVariableIsSet("WINDOW_HOLDS_ROUNDS"))
            std::printf("  round %d: held %.1f ms\n", r + 1, held);
        f.hold = std::max(f.hold, held);
        f.whole = std::max(f.whole, t.nsecsElapsed() / 1e6);
    }
    return f;
}

void Print(const char* what, Figures f) {
    std::printf("%-42s held %7.1f ms   whole %7.1f ms\n", what, f.hold, f.whole);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of a session of its own, none of the user's.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    const int lines = argc > 1 ? std::stoi(argv[1]) : 100000;
    const uint64_t instructions = argc > 2 ? std::stoull(argv[2]) : 1000000000ull;
    // A third argument names the docks shown during the run: m(emory), d(evices), p(rofile).
    const std::string docks = argc > 3 ? argv[3] : "";
    // A fourth, the program run (the simulator's timing loop unless given).
    const std::string program = argc > 4 ? argv[4] : BENCH_SIM_DIR "/loop.s";

    QTemporaryDir dir;
    const QString big = dir.filePath("big.s");
    machine::WriteWholeFile(big.toStdString(), GeneratedSource(lines));
    ui::TForm1 form;
    form.resize(1000, 700);
    form.show();
    Settle(form);
    const auto editMode = [&] {
        if (form.AppModel().CurrentMode() != workbench::Mode::Edit)
            form.Controls().EditButton1->click();
    };

    std::printf("%d source lines\n", lines);
    Print("Open", Measure(form, 3, editMode, [&] { form.OpenSource(big); }));
    Print("Compile", Measure(form, 3, editMode, [&] { form.Compile1Click(); }));
    std::printf("  (%zu listing lines)\n", form.ListingLines().size());
    Print("Edit mode after Compile", Measure(
                                         form, 3, [&] { form.Compile1Click(); },
                                         [&] { form.Controls().EditButton1->click(); }));
    // A page step in the editor with every warning of the Compile marked in the gutter.
    form.Compile1Click();
    Settle(form);
    editMode();
    Settle(form);
    form.Memo1->setFocus();
    Print("Page Down in the editor (with the marks)",
          Measure(
              form, 5, [] {},
              [&] {
                  QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
                  QApplication::sendEvent(form.Memo1, &down);
              }));
    form.Searching().FindDialog()->findChild<QLineEdit*>("FindText1")->setText("NOT THERE");
    Print("Find that fails (editor)", Measure(
                                          form, 3, [] {}, [&] { form.FindDialog1Find(); }));
    form.Compile1Click();
    Settle(form);
    Print("Find that fails (listing)", Measure(
                                           form, 3, [] {}, [&] { form.FindDialog1Find(); }));

    if (instructions == 0) return 0;
    // Run Back after a long run of the timing loop.
    editMode();
    Settle(form);
    form.Memo().SetText(machine::ReadWholeFile(program));
    form.Compile1Click();
    Settle(form);
    // A breakpoint that no run reaches: the search goes through the whole history.
    const int haltLine = static_cast<int>(form.ListingLines().size()) - 1;
    form.SetListBox1ItemIndex(haltLine);
    form.Menus().ToggleBreakpoint2->trigger();
    form.SetRegister(6, 0);
    for (auto [letter, show] :
         {std::pair{'m', form.Runs().ShowMemory1}, std::pair{'d', form.Runs().ShowDevices1},
          std::pair{'p', form.Inspect().ShowProfile1}})
        if (show->isChecked() != (docks.find(letter) != std::string::npos)) show->trigger();
    Settle(form);
    QElapsedTimer runTime;
    runTime.start();
    form.Controls().RunButton1->click();
    while (form.Executed() + form.Session().Latest().Executed < instructions && form.RunActive())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    form.Controls().StopButton1->click();
    while (form.RunActive())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("run of %llu instructions in %.1f s\n",
                static_cast<unsigned long long>(form.Executed()), runTime.nsecsElapsed() / 1e9);
    Print("Run Back", Measure(
                          form, 1, [] {},
                          [&] {
                              form.Runs().RunBack1->trigger();
                              while (form.RunActive())
                                  QApplication::processEvents(QEventLoop::AllEvents, 5);
                          }));
    std::printf("  (%s)\n", form.statusBar()->currentMessage().toUtf8().constData());
    return 0;
}
