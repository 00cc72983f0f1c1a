// TForm1's inspection side: the Symbols, Breakpoints and Profile docks, the marks and the
// heat bar they give the listing, and the names of addresses in the window's messages
// (the stop points each source file keeps are the StopPointsStore's). The docks are made by
// CreateDocks, as the others.

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QStatusBar>
#include <QUrl>

#include "asm/ProgramNames.h"
#include "ui/Unit1.h"
#include "ui/app/CoreTexts.h"
#include "ui/app/Settings.h"
#include "ui/app/StatusLine.h"
#include "ui/docks/BreakpointsDock.h"
#include "ui/docks/ProfileDock.h"
#include "ui/docks/SymbolsDock.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/MemoryView.h"
#include "ui/source/FileCommands.h"

namespace ui {

void TForm1::CreateInspectDocks(const DockMaker& addDock) {
    symbols_ = new SymbolsDock(this);
    ShowSymbols1 =
        addDock(symbols_, tr("Symbols"), "SymbolsDock", "ShowSymbols1", Qt::RightDockWidgetArea);
    connect(symbols_, &SymbolsDock::ShowSymbol, this, &TForm1::ShowSymbol);
    connect(&told_, &qtmodel::ModelSignals::ProgramLoaded, this,
            [this] { symbols_->SetSymbols(model_.CurrentProgram().Symbols()); });

    breakpoints_ = new BreakpointsDock(this, model_, told_);
    ShowBreakpoints1 = addDock(breakpoints_, tr("Breakpoints"), "BreakpointsDock",
                               "ShowBreakpoints1", Qt::BottomDockWidgetArea);
    const auto showLine = [this](int line) {
        if (model_.CurrentMode() == workbench::Mode::Simulation) SetListBox1ItemIndex(line);
    };
    connect(breakpoints_, &BreakpointsDock::ShowLine, this, showLine);
    // The condition of the selected line, from the listing's popup menu.
    EditCondition1 = PopupMenu2->addAction(tr("Breakpoint Condition..."));
    EditCondition1->setObjectName("EditCondition1");
    connect(EditCondition1, &QAction::triggered, this, [this] {
        if (model_.Commands().editCondition) breakpoints_->EditLine(ListBox1ItemIndex());
    });
    for (auto signal :
         {&qtmodel::ModelSignals::StopPointsChanged, &qtmodel::ModelSignals::ProgramLoaded})
        connect(&told_, signal, this, &TForm1::ShowLineMarks);
    connect(&told_, &qtmodel::ModelSignals::BreakpointToggled, this, &TForm1::ShowLineMarks);
    connect(&told_, &qtmodel::ModelSignals::RunEnded, this, &TForm1::ShowLineMarks);

    profile_ = new ProfileDock(this);
    ShowProfile1 =
        addDock(profile_, tr("Profile"), "ProfileDock", "ShowProfile1", Qt::BottomDockWidgetArea);
    connect(profile_, &ProfileDock::ShowLine, this, showLine);
    // The runs count as they go only while the profile is shown, so the run loop keeps
    // its full speed otherwise; what no run counted is replayed from the history once.
    connect(ShowProfile1, &QAction::toggled, this, [this](bool shown) {
        session_.SetProfiling(shown);
        ShowProfile();
    });
    for (auto signal :
         {&qtmodel::ModelSignals::ProgramLoaded, &qtmodel::ModelSignals::StateChanged})
        connect(&told_, signal, this, &TForm1::ShowProfile);
    connect(&told_, &qtmodel::ModelSignals::ProfileCounted, this, [this] {
        status_->EndWork();
        status_->Clear();
        ShowProfile();
    });
    connect(&told_, &qtmodel::ModelSignals::RunEnded, this, &TForm1::ShowProfile);
}

void TForm1::ShowSymbol(int index) {
    const std::vector<assembler::SymbolRecord>& symbols = model_.CurrentProgram().Symbols();
    if (index < 0 || static_cast<size_t>(index) >= symbols.size()) return;
    const assembler::SymbolRecord& s = symbols[static_cast<size_t>(index)];
    const QString name = QString::fromStdString(s.name);
    // The listing, where it is shown, holds every line, those of INCLUDE files too.
    if (model_.CurrentMode() == workbench::Mode::Simulation) {
        SetListBox1ItemIndex(s.listingLine);
        ListBox1->setFocus();
        status_->Show(tr("%1 is defined on listing line %2").arg(name).arg(s.listingLine + 1));
        return;
    }
    // The editor holds the main source only: a name of an INCLUDE file leads to the
    // INCLUDE line, and the status bar says where in that file it is.
    const bool included = s.File() != SourceFile();
    const int32_t line = included ? s.topLine : s.line;
    if (line >= 0 && memo_->MemoLineIndex(line) >= 0)
        memo_->SetSel(memo_->MemoLineIndex(line), memo_->LineLength(line));
    Memo1->setFocus();
    status_->Show(included ? tr("%1 is defined in %2, line %3")
                                 .arg(name, FileNamePart(FromFileSystem(s.File())))
                                 .arg(s.line + 1)
                           : tr("%1 is defined on line %2").arg(name).arg(s.line + 1));
}

void TForm1::ShowLineMarks() {
    // The rules are the run's while it goes on; the marks follow them at its end.
    if (model_.Busy()) return;
    const workbench::Program& program = model_.CurrentProgram();
    std::vector<uint8_t> marks(program.Listing().size(), 0);
    for (const int line : program.MarkedLines()) {
        const sim::Breakpoint* b = model_.LineBreakpoint(line);
        if (b == nullptr) continue;
        marks[static_cast<size_t>(line)] =
            static_cast<uint8_t>((!b->condition.Empty() || b->hitCount > 1 ? kMarkConditional : 0) |
                                 (b->enabled ? 0 : kMarkDisabled));
    }
    listing_->SetLineMarks(std::move(marks));
}

void TForm1::ShowProfile() {
    // The counts are read between runs; the heat bar shows while the profile does.
    if (RunActive()) return;
    if (!ShowProfile1->isChecked()) {
        listing_->SetHeat({});
        return;
    }
    // What the runs made while no profile was shown did not count is counted by a replay
    // of the history, about as long as those runs took: a short one at once, a longer
    // one by the driver off the window's thread, the window live meanwhile; the profile
    // shows when the count has ended (ProfileCounted).
    constexpr uint64_t kCountAtOnce = uint64_t{1} << 22;
    if (!model_.CountProfile(kCountAtOnce)) {
        status_->ShowWork(tr("Counting the instructions of the runs for the profile..."));
        return;
    }
    const workbench::Program& program = model_.CurrentProgram();
    profile_->Show(session_.Profile(), program.Listing(), MachineState().CodeMemory);
    listing_->SetHeat(HeatLevels(profile_->Lines().Rows(), program.Listing().size()));
}

} // namespace ui
