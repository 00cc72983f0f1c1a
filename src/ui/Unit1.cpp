#include "ui/Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

#include "ui/app/HelpWindow.h"
#include "ui/app/Settings.h"
#include "ui/app/StatusLine.h"
#include "ui/display/Palette.h"
#include "ui/display/TextSize.h"
#include "ui/docks/InspectDocks.h"
#include "ui/docks/TestCommands.h"
#include "ui/docks/TestsDock.h"
#include "ui/editor/EditorCommands.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/Search.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingPane.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/SimulatorControls.h"
#include "ui/simulator/StateGrids.h"
#include "ui/source/CompileCommand.h"

namespace ui {

TForm1::TForm1(QWidget* parent, workbench::Model* model)
    : QMainWindow(parent), ownModel_(model ? nullptr : std::make_unique<workbench::Model>()),
      model_(model ? *model : *ownModel_), session_(model_.Session()), told_(model_),
      driver_(model_), stopPoints_(model_, told_) {
    setObjectName("Form1");
    CreateControls();
    CreateParts();
    CreateMenus();
    CreateDocks();
    made_ = true;
    FormCreate();
}

TForm1::~TForm1() {
    // The run's EndRun would reach into the window: stop and join it before anything
    // of the window goes.
    driver_.StopAndWait();
    // The docks hide as they go, after the model the window may own: their items tell
    // this window and its parts nothing more.
    for (QAction* item : {inspect_->ShowProfile1, inspect_->ShowSymbols1,
                          inspect_->ShowBreakpoints1, testCommands_->ShowTests(), run_->ShowMemory1,
                          run_->ShowDevices1, testCommands_->ShowTask()})
        for (const QObject* part :
             {static_cast<QObject*>(this), static_cast<QObject*>(run_),
              static_cast<QObject*>(inspect_), static_cast<QObject*>(testCommands_)})
            disconnect(item, nullptr, part, nullptr);
}

void TForm1::CreateParts() {
    // The commands' parts, over the controls they work on.
    source_ = std::make_unique<SourceFiles>(*this, *Memo1, *memo_, model_, *listing_);
    compile_ =
        std::make_unique<CompileCommand>(*this, *Memo1, *memo_, *source_, *listing_, model_, Asm);
    search_ = std::make_unique<Search>(*this, *Memo1, *memo_, *listingPane_, model_);
    connect(search_->FindDialog(), &FindReplaceDialog::FindNext, this, &TForm1::FindDialog1Find);
    connect(search_->ReplaceDialog(), &FindReplaceDialog::FindNext, this,
            &TForm1::ReplaceDialog1Find);
    connect(search_->ReplaceDialog(), &FindReplaceDialog::Replace, this,
            &TForm1::ReplaceDialog1Replace);
    source_->SetNamedHandler([this] { testCommands_->RememberExercise(); });
}

void TForm1::FormCreate() {
    source_->SetFileName({});
    Asm.SymbolTable.Clear();
    Asm.LineMap.clear();
    InitStateGrids();
    source_->SetCaption(tr("New"));
    ShowMode();
    Memo1->setFocus();
}

// ---------------------------------------------------------------------------------------
// The machine state and the commands' states

void TForm1::SetRegister(int index, uint16_t value) {
    if (RunActive()) return;
    model_.SetValue(workbench::Table::Registers, index, value);
}

void TForm1::SetPort(int index, uint16_t value) {
    if (RunActive()) return;
    model_.SetValue(workbench::Table::Ports, index, value);
}

void TForm1::EnableCommands() {
    // The model may tell of a change while the window is still making its controls.
    if (!made_) return;
    // Every part applies what it shows of the model's command states.
    const workbench::CommandStates c = model_.Commands();
    run_->Apply(c);
    controls_->CompileButton1->setEnabled(c.compile);
    controls_->EditButton1->setEnabled(c.editMode);
    menus_.Apply(c);
    testCommands_->Apply(c);
    inspect_->Apply(c);
}

// ---------------------------------------------------------------------------------------
// File commands (SourceFiles)

void TForm1::New1Click() {
    source_->New();
    OtherText();
}

void TForm1::Open1Click() {
    source_->Open();
    OtherText();
}

bool TForm1::OpenSource(const QString& path) {
    const bool opened = source_->OpenSource(path);
    if (opened) OtherText();
    return opened;
}

void TForm1::Save1Click() {
    source_->Save();
    // An untitled text has been named by now.
    SourceChanged();
}

void TForm1::SaveAs1Click() {
    if (model_.CurrentMode() == workbench::Mode::Simulation)
        source_->SaveListingAs();
    else
        source_->SaveAs();
    SourceChanged();
}

void TForm1::SourceChanged() {
    stopPoints_.Follow(SourceFileNameText(), false);
    testCommands_->SourceChanged();
}

void TForm1::OtherText() {
    stopPoints_.Follow(SourceFileNameText(), true);
    testCommands_->OtherText();
    SourceChanged();
}

void TForm1::OpenDropped(const QStringList& paths) {
    source_->OpenDropped(paths, [this] {
        if (model_.CurrentMode() != workbench::Mode::Edit) EditMode1Click();
    });
    OtherText();
}

void TForm1::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* e) {
    QStringList paths;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    e->acceptProposedAction();
    OpenDropped(paths);
}

void TForm1::closeEvent(QCloseEvent* e) {
    if (!QuerySaveChanges()) {
        e->ignore();
        return;
    }
    QSettings settings = AppSettings();
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kWindowStateKey, saveState());
    // The other windows go with the main window.
    search_->FindDialog()->hide();
    search_->ReplaceDialog()->hide();
    if (help_ != nullptr) help_->close();
    if (connection_ != nullptr) connection_->close();
    // A run ends with the window: an endless one would otherwise go on behind it, and
    // its EndRun would wait for a window that no longer serves it.
    run_->StopRun();
    e->accept();
}

// ---------------------------------------------------------------------------------------
// Modes

void TForm1::EditButton1Click() {
    model_.SetMode(workbench::Mode::Edit);
    ShowMode();
    Memo1->setFocus();
}

void TForm1::ShowMode() {
    const bool editing = model_.CurrentMode() == workbench::Mode::Edit;
    // One of the two mode buttons is down, the one of the mode; the caption follows.
    (editing ? controls_->EditButton1 : controls_->CompileButton1)->setChecked(true);
    controls_->CompileButton1->setText(editing ? tr("Compile") : tr("Simulation"));
    // The pane going hides first: for a moment side by side, both would be laid out
    // narrow (every line of a long text again) and the window widened for them.
    (editing ? static_cast<QWidget*>(ListBox1) : Memo1)->hide();
    (editing ? static_cast<QWidget*>(Memo1) : ListBox1)->show();
    // The caret's place belongs to the editor.
    status_->ShowCaretPlace(editing);
    EnableCommands();
}

void TForm1::ShowSimulation() {
    model_.SetMode(workbench::Mode::Simulation);
    ShowMode();
    // R0 is 0 after a good assembly.
    grids_->Refresh();
    SetListBox1ItemIndex(-1);
    run_->ShowNewProgram();
    ListBox1->setFocus();
}

// ---------------------------------------------------------------------------------------
// Editor commands, Compile, connection and help

void TForm1::DeleteLine1Click() {
    if (model_.CurrentMode() == workbench::Mode::Edit) DeleteCaretLine(*memo_);
}

void TForm1::ToggleComment1Click() {
    if (model_.CurrentMode() == workbench::Mode::Edit) Memo1->ToggleComment();
}

void TForm1::Compile1Click() {
    // Compile rebuilds the image, LineMap and R0, which an active run works on; it is
    // disabled for the length of a run, and this holds for any other caller.
    if (RunActive() || tests_->Running()) return;
    grids_->CloseEditors();
    switch (compile_->Run()) {
    case CompileCommand::Result::Assembled:
        compiledReloads_ = source_->Reloads();
        ShowSimulation();
        break;
    // The failure exit: the window stays in its mode, with the program it had.
    case CompileCommand::Result::Failed: ShowMode(); break;
    case CompileCommand::Result::WriteFailed: EndCompileWithWriteFailure(); break;
    }
    // An untitled text has been named by now.
    SourceChanged();
}

void TForm1::Connect1Click() {
    if (connection_ == nullptr) return;
    connection_->show();
    connection_->raise();
    connection_->activateWindow();
}

void TForm1::AssemblerHelpF11Click() {
    if (help_ == nullptr) help_ = new HelpWindow(this);
    help_->ShowContents();
}

void TForm1::About1Click() {
    if (help_ == nullptr) help_ = new HelpWindow(this);
    help_->ShowTopic(1);
}

// ---------------------------------------------------------------------------------------
// The listing (ListingPane)

void TForm1::ListBox1DblClick() {
    // The breakpoint of the selected line, while the listing is shown; a line without
    // code takes none.
    if (model_.CurrentMode() != workbench::Mode::Simulation) return;
    if (const int32_t line = ListBox1ItemIndex(); line >= 0) model_.ToggleBreakpoint(line);
}

// ---------------------------------------------------------------------------------------
// Text size, contrast and the remembered settings

void TForm1::SetZoom(int steps) {
    // Every window and pane grows and shrinks together, a point at a time: the
    // application's font carries the size to each of them, the docks and dialogs too.
    zoom_ = ClampTextSteps(steps);
    ApplyTextSize(zoom_);
    KeepPanesReadable();
    AppSettings().setValue(kTextSizeKey, zoom_);
}

void TForm1::SetHighContrast(bool on) {
    menus_.HighContrast1->setChecked(on);
    AppSettings().setValue(kHighContrastKey, on);
    ApplyHighContrast(on);
}

void TForm1::RestoreSettings() {
    QSettings settings = AppSettings();
    if (settings.contains(kGeometryKey))
        restoreGeometry(settings.value(kGeometryKey).toByteArray());
    if (settings.contains(kWindowStateKey))
        restoreState(settings.value(kWindowStateKey).toByteArray());
    if (const int zoom = settings.value(kTextSizeKey, 0).toInt(); zoom != 0) SetZoom(zoom);
    if (settings.value(kHighContrastKey, false).toBool()) SetHighContrast(true);
    grids_->RestoreFormats();
    // Nothing stored, nothing written: the program starts at full speed, as without
    // settings.
    if (settings.contains(kSpeedKey)) SetSpeed(settings.value(kSpeedKey).toInt());
}

} // namespace ui
