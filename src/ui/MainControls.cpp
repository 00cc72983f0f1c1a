// The main window's controls and menus, made as a form designer would: the editor, the
// listing, the mode and simulator buttons, the grids and the status bar laid out; the
// menu bar (File, Edit, View, Project, Connect, Help), each item with its caption,
// object name and shortcut and bound to its handler in TForm1. Which of them may be used
// is the model's CommandStates, which EnableCommands (SimulatorCommands.cpp) applies.

#include <QAction>
#include <QActionGroup>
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
#include "ui/app/Language.h"
#include "ui/app/MessageBoxes.h"
#include "ui/app/StatusLine.h"
#include "ui/devices/DeviceAccessibles.h"
#include "ui/devices/DevicePanel.h"
#include "ui/display/Accessibility.h"
#include "ui/display/PaneFocus.h"
#include "ui/docks/InspectDocks.h"
#include "ui/editor/EditorCommands.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/ListingPane.h"
#include "ui/simulator/ListingView.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/SimulatorControls.h"
#include "ui/simulator/StateGrids.h"
#include "ui/source/FileCommands.h"
#include "ui/source/SourceFiles.h"

namespace ui {

namespace {

// The editor's selection and the listing's current line stay as visible while the
// focus is elsewhere (in a dialog, on a button) as when the view has it, in whatever
// palette the view has now (high contrast turned on or off).
class HighlightWithoutFocus : public QObject {
  public:
    explicit HighlightWithoutFocus(QWidget* w) : QObject(w) {
        Apply(w);
        w->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::PaletteChange) Apply(static_cast<QWidget*>(watched));
        return false;
    }

  private:
    static void Apply(QWidget* w) {
        QPalette p = w->palette();
        bool same = true;
        for (const auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
            same = same && p.brush(QPalette::Inactive, role) == p.brush(QPalette::Active, role);
            p.setBrush(QPalette::Inactive, role, p.brush(QPalette::Active, role));
        }
        if (!same) w->setPalette(p);
    }
};

void KeepHighlightWithoutFocus(QWidget* w) {
    new HighlightWithoutFocus(w);
}

// The register and port grids as the window holds them: all their rows as long as they
// take at most half the screen's height, and scrolled beyond that (a large text size on
// a small screen), so that the window's least height never outgrows the screen. Never
// higher than the grids, so the room below them stays the window's.
class GridsScroller final : public QScrollArea {
  public:
    explicit GridsScroller(QWidget* parent) : QScrollArea(parent) {
        setObjectName("GridsScroller");
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
    }
    void Hold(QWidget* grids) {
        setWidget(grids);
        grids->installEventFilter(this);
        Fit();
    }
    // Keeps a grid's current cell in view as the arrow keys move it.
    void Follow(QTableView* grid) {
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, grid](const QModelIndex& at) {
                    const QRect cell = grid->visualRect(at);
                    const QPoint centre = grid->viewport()->mapTo(widget(), cell.center());
                    ensureVisible(centre.x(), centre.y(), cell.width() / 2, cell.height() / 2);
                });
    }
    QSize sizeHint() const override { return Needed(widget()->sizeHint()); }
    QSize minimumSizeHint() const override {
        // As wide as the grids with the scroll bar beside them.
        const QSize least = widget()->minimumSizeHint();
        return {least.width() + verticalScrollBar()->sizeHint().width(),
                std::min(least.height(), screen()->availableGeometry().height() / 2)};
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The grids' size follows the text size and their formats (binary is wider).
        if (watched == widget() && e->type() == QEvent::LayoutRequest) Fit();
        return QScrollArea::eventFilter(watched, e);
    }

  private:
    QSize Needed(QSize grids) const {
        if (verticalScrollBar()->isVisible()) grids.rwidth() += verticalScrollBar()->width();
        return grids;
    }
    void Fit() {
        setMaximumHeight(widget()->sizeHint().height());
        updateGeometry();
    }
};

// The status bar, whose message ends with "..." a little before the counter where it is
// longer than the room (Qt's own cuts it off two pixels before, so that it seems to run
// into the counter).

} // namespace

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
    auto* controls = new SimulatorControls(central);
    controls_ = controls;
    controls_->CompileButton1 = controls->CompileButton1;
    controls_->EditButton1 = controls->EditButton1;
    controls_->RunButton1 = controls->RunButton1;
    controls_->StepButton1 = controls->StepButton1;
    controls_->StopButton1 = controls->StopButton1;
    controls_->StepBackButton1 = controls->StepBackButton1;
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

    auto* gridsScroller = new GridsScroller(central);
    gridsScroller->Hold(grids_);
    gridsScroller->verticalScrollBar()->setAccessibleName(tr("Scroll the registers and ports"));
    gridsScroller->Follow(grids_->RegGrid1);
    gridsScroller->Follow(grids_->PortGrid1);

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
    run_ = new RunPanel({*this, model_, told_, driver_, *controls, *grids_, *listingPane_, *status_,
                         [this] {
                             if (!tests_->Running()) return false;
                             tests_->Stop();
                             return true;
                         },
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
    QMenuBar* bar = menuBar();
    const auto item = [this](QMenu* menu, const QString& caption, const char* name,
                             const QKeySequence& key, void (TForm1::*slot)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    menus_.File1 = bar->addMenu(tr("&File"));
    menus_.File1->setObjectName("File1");
    menus_.New1 = item(menus_.File1, tr("New"), "New1", {}, &TForm1::New1Click);
    menus_.Open1 = item(menus_.File1, tr("Open"), "Open1", QKeySequence(Qt::CTRL | Qt::Key_O),
                        &TForm1::Open1Click);
    menus_.Save1 = item(menus_.File1, tr("Save"), "Save1", QKeySequence(Qt::CTRL | Qt::Key_S),
                        &TForm1::Save1Click);
    menus_.OpenRecent1 = menus_.File1->addMenu(tr("Open Recent"));
    menus_.OpenRecent1->setObjectName("OpenRecent1");
    connect(menus_.OpenRecent1, &QMenu::aboutToShow, this,
            [this] { source_->FillRecentMenu(menus_.OpenRecent1); });
    menus_.SaveAs1 = item(menus_.File1, tr("Save As"), "SaveAs1", {}, &TForm1::SaveAs1Click);
    menus_.File1->addSeparator()->setObjectName("N1");
    menus_.Exit1 = item(menus_.File1, tr("Exit"), "Exit1", {}, &TForm1::Exit1Click);
    connect(menus_.File1, &QMenu::aboutToShow, this, &TForm1::File1Click);

    menus_.Edit1 = bar->addMenu(tr("&Edit"));
    menus_.Edit1->setObjectName("Edit1");
    menus_.EditMode1 = item(menus_.Edit1, tr("Edit Mode"), "EditMode1",
                            QKeySequence(Qt::CTRL | Qt::Key_E), &TForm1::EditMode1Click);
    menus_.EditMode1->setCheckable(true);
    menus_.Find1 = item(menus_.Edit1, tr("Find"), "Find1", QKeySequence(Qt::CTRL | Qt::Key_F),
                        &TForm1::Find1Click);
    menus_.Replace1 = item(menus_.Edit1, tr("Replace"), "Replace1",
                           QKeySequence(Qt::CTRL | Qt::Key_G), &TForm1::Replace1Click);
    menus_.DeleteLine1 = item(menus_.Edit1, tr("Delete Line"), "DeleteLine1",
                              QKeySequence(Qt::CTRL | Qt::Key_Y), &TForm1::DeleteLine1Click);
    menus_.Edit1->addSeparator();
    menus_.FindNext1 = item(menus_.Edit1, tr("Find Next"), "FindNext1", QKeySequence(Qt::Key_F3),
                            &TForm1::FindNext1Click);
    menus_.FindPrevious1 = item(menus_.Edit1, tr("Find Previous"), "FindPrevious1",
                                QKeySequence(Qt::SHIFT | Qt::Key_F3), &TForm1::FindPrevious1Click);
    menus_.ToggleComment1 =
        item(menus_.Edit1, tr("Comment Lines"), "ToggleComment1",
             QKeySequence(Qt::CTRL | Qt::Key_Slash), &TForm1::ToggleComment1Click);

    menus_.View1 = bar->addMenu(tr("&View"));
    menus_.View1->setObjectName("View1");
    // One text size for every pane, dock and dialog, and the high-contrast palette.
    menus_.TextSize1 = menus_.View1->addMenu(tr("Text Size"));
    menus_.TextSize1->setObjectName("TextSize1");
    menus_.ZoomIn1 = item(menus_.TextSize1, tr("Larger"), "ZoomIn1",
                          QKeySequence(Qt::CTRL | Qt::Key_Plus), &TForm1::ZoomIn1Click);
    menus_.ZoomIn1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    menus_.ZoomOut1 = item(menus_.TextSize1, tr("Smaller"), "ZoomOut1",
                           QKeySequence(Qt::CTRL | Qt::Key_Minus), &TForm1::ZoomOut1Click);
    menus_.ZoomReset1 = item(menus_.TextSize1, tr("Normal"), "ZoomReset1",
                             QKeySequence(Qt::CTRL | Qt::Key_0), &TForm1::ZoomReset1Click);
    menus_.HighContrast1 =
        item(menus_.View1, tr("High Contrast"), "HighContrast1", {}, &TForm1::HighContrast1Click);
    menus_.HighContrast1->setCheckable(true);
    connect(menus_.Edit1, &QMenu::aboutToShow, this, &TForm1::Edit1Click);

    menus_.Project1 = bar->addMenu(tr("&Project"));
    menus_.Project1->setObjectName("Project1");
    menus_.Compile1 = item(menus_.Project1, tr("Compile"), "Compile1",
                           QKeySequence(Qt::CTRL | Qt::Key_F9), &TForm1::Compile1Click);
    menus_.Project1->addSeparator();
    menus_.ToggleBreakpoint2 = new QAction(tr("Toggle Breakpoint"), menus_.Project1);
    menus_.ToggleBreakpoint2->setObjectName("ToggleBreakpoint2");
    menus_.ToggleBreakpoint2->setShortcut(QKeySequence(Qt::Key_F9));
    connect(menus_.ToggleBreakpoint2, &QAction::triggered, this, &TForm1::ListBox1DblClick);
    run_->AddMenuItems(menus_.Project1, menus_.ToggleBreakpoint2);
    connect(menus_.Project1, &QMenu::aboutToShow, this, &TForm1::EnableCommands);

    menus_.Connect1 = bar->addAction(tr("&Connect"));
    menus_.Connect1->setObjectName("Connect1");
    connect(menus_.Connect1, &QAction::triggered, this, &TForm1::Connect1Click);

    menus_.Help1 = bar->addMenu(tr("&Help"));
    menus_.Help1->setObjectName("Help1");
    menus_.AssemblerHelpF11 = item(menus_.Help1, tr("Help"), "AssemblerHelpF11",
                                   QKeySequence(Qt::Key_F1), &TForm1::AssemblerHelpF11Click);
    menus_.About1 = item(menus_.Help1, tr("About"), "About1", {}, &TForm1::About1Click);
    // The language of the windows, named in its own language; it applies from the next
    // start, when every window is made in it.
    menus_.Help1->addSeparator();
    QMenu* language = menus_.Help1->addMenu(tr("Language"));
    language->setObjectName("Language1");
    auto* languages = new QActionGroup(this);
    for (const auto& [code, name, objectName] :
         {std::tuple{kEnglish, QStringLiteral("English"), "LanguageEnglish1"},
          std::tuple{kGerman, QStringLiteral("Deutsch"), "LanguageGerman1"}}) {
        QAction* a = language->addAction(name);
        a->setObjectName(objectName);
        a->setCheckable(true);
        a->setChecked(code == ChosenLanguage());
        languages->addAction(a);
        connect(a, &QAction::triggered, this, [this, code = code] {
            if (code == ChosenLanguage()) return;
            SetChosenLanguage(code);
            ShowMessage(this, QMessageBox::Information,
                        tr("The language changes when Brimsel is started again."),
                        "LanguageChangedBox");
        });
    }

    QList<QKeySequence> keys;
    for (QAction* a : {menus_.Open1, menus_.Save1, menus_.EditMode1, menus_.Find1, menus_.Replace1,
                       menus_.DeleteLine1, menus_.Compile1, menus_.AssemblerHelpF11,
                       menus_.FindNext1, menus_.FindPrevious1, menus_.ToggleComment1,
                       menus_.ZoomIn1, menus_.ZoomOut1, menus_.ZoomReset1})
        keys += a->shortcuts();
    Memo1->SetReservedShortcuts(keys);
}

// The File and Edit menus' items as the mode allows them (EnableCommands sets every one).

void TForm1::File1Click() {
    EnableCommands();
}

void TForm1::Edit1Click() {
    EnableCommands();
}

} // namespace ui
