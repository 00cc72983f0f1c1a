// The main window's controls and menus, made as a form designer would: the editor, the
// listing, the mode and simulator buttons, the grids and the status bar laid out; the
// menu bar (File, Edit, View, Project, Connect, Help), each item with its caption,
// object name and shortcut and bound to its handler in TForm1. Which of them may be used
// is the model's CommandStates, which EnableCommands (SimulatorCommands.cpp) applies.

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

#include "ui/Unit1.h"
#include "ui/app/DockMaker.h"
#include "ui/app/Language.h"
#include "ui/app/MessageBoxes.h"
#include "ui/app/StatusLine.h"
#include "ui/devices/DeviceAccessibles.h"
#include "ui/devices/DevicePanel.h"
#include "ui/display/Accessibility.h"
#include "ui/display/HighlightWithoutFocus.h"
#include "ui/display/PaneFocus.h"
#include "ui/docks/InspectDocks.h"
#include "ui/docks/TestCommands.h"
#include "ui/docks/TestsDock.h"
#include "ui/editor/EditorCommands.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/GridsScroller.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/ListingPane.h"
#include "ui/simulator/ListingView.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/SimulatorControls.h"
#include "ui/simulator/StateGrids.h"
#include "ui/source/FileCommands.h"
#include "ui/source/SourceFiles.h"

namespace ui {

void TForm1::CreateControls() {
    InstallAccessibleViews();
    InstallDeviceAccessibles();
    auto* central = new QWidget(this);
    setCentralWidget(central);

    // The editor and, in its place in simulation mode, the listing.
    Memo1 = new SourceEdit(central);
    Memo1->setObjectName("Memo1");
    // Tab types a tab in the editor, so moving the focus by Tab passes it by.
    Memo1->setFocusPolicy(Qt::ClickFocus);
    Memo1->setAccessibleName(tr("Source editor"));
    Memo1->setAccessibleDescription(
        tr("The program's source text; F6 moves on to the grids and the docks"));
    NameScrollBars(Memo1, Memo1->accessibleName());
    KeepHighlightWithoutFocus(Memo1);
    memo_ = std::make_unique<MemoAdapter>(Memo1);
    connect(Memo1, &SourceEdit::CharactersRefused, this,
            [this](const QString& text) { ShowRefusedCharacters(this, text); });
    connect(Memo1, &SourceEdit::ZoomRequested, this, [this](int steps) { SetZoom(zoom_ + steps); });
    connect(Memo1, &SourceEdit::FilesDropped, this, &TForm1::OpenDropped);
    connect(Memo1, &SourceEdit::CaretMoved, this, [this](int line, int column) {
        status_->ShowCaret(tr("Ln %1, Col %2").arg(QString::number(line), QString::number(column)));
        // The mark of the last Compile on the caret's line, in the status bar.
        if (const QString mark = Memo1->MarkText(line - 1); !mark.isEmpty()) status_->Show(mark);
    });
    // The title shows "*" while the text has unsaved changes.
    connect(Memo1, &QPlainTextEdit::modificationChanged, this, &QWidget::setWindowModified);
    setAcceptDrops(true);

    listingPane_ = std::make_unique<ListingPane>(this, central);
    listing_ = &listingPane_->Model();
    // The listing follows the program before anything else that shows it.
    listing_->SetProgram(&model_.CurrentProgram());
    connect(&told_, &qtmodel::ModelSignals::ProgramLoaded, listing_, &ListingModel::ProgramLoaded);
    // The listing's markers are drawn from the program's breakpoints.
    connect(&told_, &qtmodel::ModelSignals::BreakpointToggled, listing_,
            &ListingModel::MarkerChanged);
    ListingView* listView = listingPane_->View();
    listView->MouseDown = [this](QMouseEvent* e) {
        const QPoint at = e->position().toPoint();
        ListBox1MouseDown(e->button(), e->modifiers(), at.x(), at.y());
    };
    listView->DblClick = [this] { ListBox1DblClick(); };
    listView->Zoom = [this](int steps) { SetZoom(zoom_ + steps); };
    ListBox1 = listView;
    ListBox1->setAccessibleName(tr("Listing"));
    ListBox1->setAccessibleDescription(
        tr("The listing of the last Compile; F9 toggles the breakpoint of the selected line"));
    KeepHighlightWithoutFocus(ListBox1);
    connect(listingPane_->ToggleItem(), &QAction::triggered, this, &TForm1::ListBox1DblClick);

    // The mode buttons and the simulator's buttons.
    controls_ = new SimulatorControls(central);
    connect(controls_->CompileButton1, &QToolButton::clicked, this, &TForm1::Compile1Click);
    connect(controls_->EditButton1, &QToolButton::clicked, this, &TForm1::EditButton1Click);

    // The machine state.
    grids_ = new StateGrids(model_, central);
    // A value that reads as typed takes the warning about an earlier one away, and
    // only that message.
    connect(grids_, &StateGrids::ReadAs, this,
            [this, warned = QString()](const QString& message) mutable {
                if (!message.isEmpty())
                    status_->Show(message);
                else if (!warned.isEmpty() && status_->Current() == warned)
                    status_->Clear();
                warned = message;
            });

    auto* gridsScroller = new GridsScroller(central, grids_);

    auto* side = new QVBoxLayout;
    side->addWidget(controls_);
    side->addSpacing(8);
    side->addWidget(gridsScroller);
    side->addStretch();

    auto* layout = new QHBoxLayout(central);
    layout->addWidget(Memo1, 1);
    layout->addWidget(ListBox1, 1);
    layout->addSpacing(10);
    layout->addLayout(side);

    status_ = new StatusLine(this);
    setStatusBar(status_);
    // RUN, STEP, BACK and STOP, the live display and time travel follow the model's runs
    // themselves, before the commands do.
    run_ = new RunPanel({*this, model_, told_, driver_, *controls_, *grids_, *listingPane_,
                         *status_, [this] { return testCommands_->StopRunning(); },
                         [this] { EnableCommands(); }, [this] { inspect_->ShowProfile(); }});
    // The commands follow the model: applied whenever it says its state changed.
    const auto enable = [this] { EnableCommands(); };
    connect(&told_, &qtmodel::ModelSignals::ModeChanged, this, enable);
    connect(&told_, &qtmodel::ModelSignals::ProgramLoaded, this, enable);
    connect(&told_, &qtmodel::ModelSignals::StateChanged, this, enable);
    connect(&told_, &qtmodel::ModelSignals::RunStarted, this, enable);
    connect(&told_, &qtmodel::ModelSignals::RunEnded, this, enable);
    connect(&told_, &qtmodel::ModelSignals::RunBackEnded, this, enable);
    connect(&told_, &qtmodel::ModelSignals::ProfileCounted, this, enable);
    connect(&told_, &qtmodel::ModelSignals::TestsChanged, this, enable);
    connect(&told_, &qtmodel::ModelSignals::TestsEnded, this, enable);
    // F6 and Shift+F6 go from pane to pane: the editor or the listing, the grids, the
    // docks; Tab stays inside the editor, where it types a tab.
    InstallPaneKeys(this, {Memo1, ListBox1, grids_->RegGrid1, grids_->PortGrid1});
    ShowFocusedPane(this);
    setWindowIcon(QIcon(":/icons/brimsel-256.png"));
    move(144, 107);
    resize(900, 600);
}

void TForm1::CreateMenus() {
    menus_.Make(this);
    connect(menus_.OpenRecent1, &QMenu::aboutToShow, this,
            [this] { source_->FillRecentMenu(menus_.OpenRecent1); });
    run_->AddMenuItems(menus_.Project1, menus_.ToggleBreakpoint2);
    connect(menus_.Project1, &QMenu::aboutToShow, this, &TForm1::EnableCommands);
    Memo1->SetReservedShortcuts(menus_.EditorShortcuts());
}

void TForm1::CreateDocks() {
    // The memory view, the device panel, the tests and the task: docks that can be shown
    // and hidden from the View menu, where the last session left them.
    menus_.View1->addSeparator();
    const DockMaker addDock = DocksOf(this, menus_.View1);
    run_->MakeDocks(addDock);
    KeepPanesReadable();

    testCommands_ =
        new TestCommands({*this, model_, told_, *source_, *status_,
                          [this] { return QuerySaveChanges(); }, [this] { EditButton1Click(); },
                          [this] {
                              if (model_.CurrentMode() != workbench::Mode::Simulation ||
                                  Memo().Modified() || source_->Reloads() != compiledReloads_)
                                  Compile1Click();
                              return model_.CurrentMode() == workbench::Mode::Simulation;
                          },
                          [this](const QString& message) { run_->ShowAfterTimeTravel(message); }},
                         addDock);
    tests_ = testCommands_->Dock();
    inspect_ = new InspectDocks(
        {*this, model_, told_, *listingPane_, *Memo1, *memo_, *source_, *status_}, addDock);
    testCommands_->MakeTaskDock(addDock);
    testCommands_->AddMenuItems(menus_.File1, menus_.Save1, menus_.Project1);
}

// The File and Edit menus' items as the mode allows them (EnableCommands sets every one).

void TForm1::File1Click() {
    EnableCommands();
}

void TForm1::Edit1Click() {
    EnableCommands();
}

} // namespace ui
