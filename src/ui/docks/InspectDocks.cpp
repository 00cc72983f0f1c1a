#include "ui/docks/InspectDocks.h"

#include <QAction>
#include <QListView>
#include <QMainWindow>
#include <QMenu>

#include "asm/ProgramNames.h"
#include "qtmodel/ModelSignals.h"
#include "ui/app/StatusLine.h"
#include "ui/docks/BreakpointsDock.h"
#include "ui/docks/ProfileDock.h"
#include "ui/docks/SymbolsDock.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/ListingPane.h"
#include "ui/simulator/ListingView.h"
#include "ui/source/FileCommands.h"
#include "ui/source/SourceFiles.h"
#include "workbench/Model.h"

namespace ui {

InspectDocks::InspectDocks(Window window, const DockMaker& addDock)
    : QObject(&window.window), w_(window) {
    QMainWindow* parent = &w_.window;
    workbench::Model& model = w_.model;
    qtmodel::ModelSignals& told = w_.told;
    symbols_ = new SymbolsDock(parent);
    ShowSymbols1 =
        addDock(symbols_, tr("Symbols"), "SymbolsDock", "ShowSymbols1", Qt::RightDockWidgetArea);
    connect(symbols_, &SymbolsDock::ShowSymbol, this, &InspectDocks::ShowSymbol);
    connect(&told, &qtmodel::ModelSignals::ProgramLoaded, this,
            [this] { symbols_->SetSymbols(w_.model.CurrentProgram().Symbols()); });

    breakpoints_ = new BreakpointsDock(parent, model, told);
    ShowBreakpoints1 = addDock(breakpoints_, tr("Breakpoints"), "BreakpointsDock",
                               "ShowBreakpoints1", Qt::BottomDockWidgetArea);
    const auto showLine = [this](int line) {
        if (w_.model.CurrentMode() == workbench::Mode::Simulation) w_.listing.SelectLine(line);
    };
    connect(breakpoints_, &BreakpointsDock::ShowLine, this, showLine);
    // The condition of the selected line, from the listing's popup menu.
    EditCondition1 = w_.listing.Popup()->addAction(tr("Breakpoint Condition..."));
    EditCondition1->setObjectName("EditCondition1");
    connect(EditCondition1, &QAction::triggered, this, [this] {
        if (w_.model.Commands().editCondition) breakpoints_->EditLine(w_.listing.SelectedLine());
    });
    for (auto signal :
         {&qtmodel::ModelSignals::StopPointsChanged, &qtmodel::ModelSignals::ProgramLoaded})
        connect(&told, signal, this, &InspectDocks::ShowLineMarks);
    connect(&told, &qtmodel::ModelSignals::BreakpointToggled, this, &InspectDocks::ShowLineMarks);
    connect(&told, &qtmodel::ModelSignals::RunEnded, this, &InspectDocks::ShowLineMarks);

    profile_ = new ProfileDock(parent);
    ShowProfile1 =
        addDock(profile_, tr("Profile"), "ProfileDock", "ShowProfile1", Qt::BottomDockWidgetArea);
    connect(profile_, &ProfileDock::ShowLine, this, showLine);
    // The runs count as they go only while the profile is shown, so the run loop keeps
    // its full speed otherwise; what no run counted is replayed from the history once.
    connect(ShowProfile1, &QAction::toggled, this, [this](bool shown) {
        w_.model.Session().SetProfiling(shown);
        ShowProfile();
    });
    for (auto signal :
         {&qtmodel::ModelSignals::ProgramLoaded, &qtmodel::ModelSignals::StateChanged})
        connect(&told, signal, this, &InspectDocks::ShowProfile);
    connect(&told, &qtmodel::ModelSignals::ProfileCounted, this, [this] {
        w_.status.EndWork();
        w_.status.Clear();
        ShowProfile();
    });
    connect(&told, &qtmodel::ModelSignals::RunEnded, this, &InspectDocks::ShowProfile);
}

void InspectDocks::Apply(const workbench::CommandStates& c) {
    EditCondition1->setEnabled(c.editCondition);
    breakpoints_->SetEditable(!c.stop);
}

void InspectDocks::ShowSymbol(int index) {
    const std::vector<assembler::SymbolRecord>& symbols = w_.model.CurrentProgram().Symbols();
    if (index < 0 || static_cast<size_t>(index) >= symbols.size()) return;
    const assembler::SymbolRecord& s = symbols[static_cast<size_t>(index)];
    const QString name = QString::fromStdString(s.name);
    // The listing, where it is shown, holds every line, those of INCLUDE files too.
    if (w_.model.CurrentMode() == workbench::Mode::Simulation) {
        w_.listing.SelectLine(s.listingLine);
        w_.listing.View()->setFocus();
        w_.status.Show(tr("%1 is defined on listing line %2").arg(name).arg(s.listingLine + 1));
        return;
    }
    // The editor holds the main source only: a name of an INCLUDE file leads to the
    // INCLUDE line, and the status bar says where in that file it is.
    const bool included = s.File() != w_.source.FileName();
    const int32_t line = included ? s.topLine : s.line;
    MemoAdapter& memo = w_.memo;
    if (line >= 0 && memo.MemoLineIndex(line) >= 0)
        memo.SetSel(memo.MemoLineIndex(line), memo.LineLength(line));
    w_.editor.setFocus();
    w_.status.Show(included ? tr("%1 is defined in %2, line %3")
                                  .arg(name, FileNamePart(FromFileSystem(s.File())))
                                  .arg(s.line + 1)
                            : tr("%1 is defined on line %2").arg(name).arg(s.line + 1));
}

void InspectDocks::ShowLineMarks() {
    // The rules are the run's while it goes on; the marks follow them at its end.
    workbench::Model& model = w_.model;
    if (model.Busy()) return;
    const workbench::Program& program = model.CurrentProgram();
    std::vector<uint8_t> marks(program.Listing().size(), 0);
    for (const int line : program.MarkedLines()) {
        const sim::Breakpoint* b = model.LineBreakpoint(line);
        if (b == nullptr) continue;
        marks[static_cast<size_t>(line)] =
            static_cast<uint8_t>((!b->condition.Empty() || b->hitCount > 1 ? kMarkConditional : 0) |
                                 (b->enabled ? 0 : kMarkDisabled));
    }
    w_.listing.Model().SetLineMarks(std::move(marks));
}

void InspectDocks::ShowProfile() {
    // The counts are read between runs; the heat bar shows while the profile does.
    workbench::Model& model = w_.model;
    if (model.WorkUnderWay() != workbench::Work::None) return;
    ListingModel& listing = w_.listing.Model();
    if (!ShowProfile1->isChecked()) {
        listing.SetHeat({});
        return;
    }
    // What the runs made while no profile was shown did not count is counted by a replay
    // of the history, about as long as those runs took: a short one at once, a longer
    // one by the driver off the window's thread, the window live meanwhile; the profile
    // shows when the count has ended (ProfileCounted).
    constexpr uint64_t kCountAtOnce = uint64_t{1} << 22;
    if (!model.CountProfile(kCountAtOnce)) {
        w_.status.ShowWork(tr("Counting the instructions of the runs for the profile..."));
        return;
    }
    const workbench::Program& program = model.CurrentProgram();
    profile_->Show(model.Session().Profile(), program.Listing(),
                   model.Session().State().CodeMemory);
    listing.SetHeat(HeatLevels(profile_->Lines().Rows(), program.Listing().size()));
}

} // namespace ui
