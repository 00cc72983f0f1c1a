#include "ui/Unit1.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "asm/Operands.h"
#include "asm/SourceText.h"
#include "machine/FileIo.h"
#include "machine/IntelHex.h"
#include "sim/Breakpoints.h"
#include "sim/TDebug.h"
#include "ui/DevicePanel.h"
#include "ui/FileCommands.h"
#include "ui/FindReplace.h"
#include "ui/HelpWindow.h"
#include "ui/ListingModel.h"
#include "ui/ListingView.h"
#include "ui/MemoAdapter.h"
#include "ui/MemoryView.h"
#include "ui/Settings.h"
#include "ui/SimulatorControls.h"
#include "ui/SourceEditor.h"
#include "ui/StateGrids.h"
#include "ui/SyntaxHighlighter.h"
#include "ui/Unit3.h"
#include "ui/WaitCursor.h"

namespace ui {

namespace {

// The editor's selection and the listing's current line stay as visible while the
// focus is elsewhere (in a dialog, on a button) as when the view has it.
void KeepHighlightWithoutFocus(QWidget* w) {
    QPalette p = w->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setBrush(QPalette::Inactive, role, p.brush(QPalette::Active, role));
    w->setPalette(p);
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), files_(this) {
    setObjectName("Form1");
    CreateControls();
    CreateMenus();
    CreateDocks();
    FormCreate();
}

TForm1::~TForm1() {
    // The run's EndRun would reach into the window: stop and join it before anything
    // of the window goes.
    session_.StopAndWait();
}

void TForm1::CreateControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    // The editor and, in its place in simulation mode, the listing.
    Memo1 = new SourceEdit(central);
    Memo1->setObjectName("Memo1");
    // Tab types a tab in the editor, so moving the focus by Tab passes it by.
    Memo1->setFocusPolicy(Qt::ClickFocus);
    KeepHighlightWithoutFocus(Memo1);
    memo_ = std::make_unique<MemoAdapter>(Memo1);
    connect(Memo1, &SourceEdit::CharactersRefused, this, &TForm1::RefuseCharacters);
    // While a run goes on, the grids, the program-counter marker and the counter show
    // the run's latest snapshot 25 times a second.
    liveTimer_ = new QTimer(this);
    liveTimer_->setInterval(40);
    connect(liveTimer_, &QTimer::timeout, this, &TForm1::ShowLiveState);
    connect(&session_, &sim::Session::RunEnded, this,
            [this](const sim::RunResult& r, const sim::Snapshot&) {
                EndRun();
                SetExecuted(session_.Executed());
                ShowRunEnd(r);
            });
    highlighter_ = new SyntaxHighlighter(Memo1);
    connect(Memo1, &SourceEdit::ZoomRequested, this, [this](int steps) { SetZoom(zoom_ + steps); });
    connect(Memo1, &SourceEdit::FilesDropped, this, &TForm1::OpenDropped);
    connect(Memo1, &SourceEdit::CaretMoved, this, [this](int line, int column) {
        caretLabel_->setText(
            tr("Ln %1, Col %2").arg(QString::number(line), QString::number(column)));
        // The mark of the last Compile on the caret's line, in the status bar.
        if (const QString mark = Memo1->MarkText(line - 1); !mark.isEmpty())
            statusBar()->showMessage(mark);
    });
    // The title shows "*" while the text has unsaved changes.
    connect(Memo1->document(), &QTextDocument::modificationChanged, this,
            &QWidget::setWindowModified);
    setAcceptDrops(true);

    listing_ = new ListingModel(this);
    auto* listView = new ListingView(central);
    listView->MouseDown = [this](QMouseEvent* e) {
        const QPoint at = e->position().toPoint();
        ListBox1MouseDown(e->button(), e->modifiers(), at.x(), at.y());
    };
    listView->DblClick = [this] { ListBox1DblClick(); };
    listView->Zoom = [this](int steps) { SetZoom(zoom_ + steps); };
    ListBox1 = listView;
    ListBox1->setItemDelegate(new ListingDelegate(ListBox1));
    ListBox1->setObjectName("ListBox1");
    ListBox1->setModel(listing_);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ListBox1->setTextElideMode(Qt::ElideNone);
    KeepHighlightWithoutFocus(ListBox1);
    listing_->SetCharMetrics(ListBox1->fontMetrics().horizontalAdvance(QLatin1Char('0')),
                             ListBox1->fontMetrics().lineSpacing() + 2);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->hide();

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    ToggleBrekpoint1 = PopupMenu2->addAction(tr("Toggle Brekpoint"));
    ToggleBrekpoint1->setObjectName("ToggleBrekpoint1");
    connect(ToggleBrekpoint1, &QAction::triggered, this, &TForm1::ListBox1DblClick);

    // The mode buttons and the simulator's buttons.
    auto* controls = new SimulatorControls(central);
    GroupBox1 = controls;
    CompileButton1 = controls->CompileButton1;
    EditButton1 = controls->EditButton1;
    RunButton1 = controls->RunButton1;
    StepButton1 = controls->StepButton1;
    StopButton1 = controls->StopButton1;
    StepBackButton1 = controls->StepBackButton1;
    connect(StepBackButton1, &QToolButton::clicked, this, &TForm1::StepBack1Click);
    connect(CompileButton1, &QToolButton::clicked, this, &TForm1::Compile1Click);
    connect(EditButton1, &QToolButton::clicked, this, &TForm1::EditButton1Click);
    connect(RunButton1, &QToolButton::clicked, this, [this] { RunButton1Click(RunButton1); });
    connect(StepButton1, &QToolButton::clicked, this, [this] { RunButton1Click(StepButton1); });
    connect(StopButton1, &QToolButton::clicked, this, &TForm1::StopButton1Click);

    // The machine state.
    grids_ = new StateGrids(central);
    Label2 = grids_->Label2;
    Label3 = grids_->Label3;
    RegGrid1 = grids_->RegGrid1;
    PortGrid1 = grids_->PortGrid1;

    auto* side = new QVBoxLayout;
    side->addWidget(GroupBox1);
    side->addSpacing(8);
    side->addWidget(grids_);
    side->addStretch();

    auto* layout = new QHBoxLayout(central);
    layout->addWidget(Memo1, 1);
    layout->addWidget(ListBox1, 1);
    layout->addSpacing(10);
    layout->addLayout(side);

    FindDialog1 = new FindReplaceDialog(false, this);
    ReplaceDialog1 = new FindReplaceDialog(true, this);
    connect(FindDialog1, &FindReplaceDialog::FindNext, this, &TForm1::FindDialog1Find);
    connect(ReplaceDialog1, &FindReplaceDialog::FindNext, this, &TForm1::ReplaceDialog1Find);
    connect(ReplaceDialog1, &FindReplaceDialog::Replace, this, &TForm1::ReplaceDialog1Replace);

    statusBar()->setObjectName("StatusBar1");
    caretLabel_ = new QLabel(statusBar());
    caretLabel_->setObjectName("CaretLabel");
    statusBar()->addPermanentWidget(caretLabel_);
    counterLabel_ = new QLabel(statusBar());
    counterLabel_->setObjectName("CounterLabel");
    statusBar()->addPermanentWidget(counterLabel_);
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

    File1 = bar->addMenu(tr("&File"));
    File1->setObjectName("File1");
    New1 = item(File1, tr("New"), "New1", {}, &TForm1::New1Click);
    Open1 =
        item(File1, tr("Open"), "Open1", QKeySequence(Qt::CTRL | Qt::Key_O), &TForm1::Open1Click);
    Save1 =
        item(File1, tr("Save"), "Save1", QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::Save1Click);
    OpenRecent1 = File1->addMenu(tr("Open Recent"));
    OpenRecent1->setObjectName("OpenRecent1");
    connect(OpenRecent1, &QMenu::aboutToShow, this, &TForm1::UpdateRecentMenu);
    SaveAs1 = item(File1, tr("Save As"), "SaveAs1", {}, &TForm1::SaveAs1Click);
    File1->addSeparator()->setObjectName("N1");
    Exit1 = item(File1, tr("Exit"), "Exit1", {}, &TForm1::Exit1Click);
    connect(File1, &QMenu::aboutToShow, this, &TForm1::File1Click);

    Edit1 = bar->addMenu(tr("&Edit"));
    Edit1->setObjectName("Edit1");
    EditMode1 = item(Edit1, tr("Edit Mode"), "EditMode1", QKeySequence(Qt::CTRL | Qt::Key_E),
                     &TForm1::EditMode1Click);
    EditMode1->setCheckable(true);
    Find1 =
        item(Edit1, tr("Find"), "Find1", QKeySequence(Qt::CTRL | Qt::Key_F), &TForm1::Find1Click);
    Replace1 = item(Edit1, tr("Replace"), "Replace1", QKeySequence(Qt::CTRL | Qt::Key_G),
                    &TForm1::Replace1Click);
    DeleteLine1 = item(Edit1, tr("Delete Line"), "DeleteLine1", QKeySequence(Qt::CTRL | Qt::Key_Y),
                       &TForm1::DeleteLine1Click);
    Edit1->addSeparator();
    FindNext1 = item(Edit1, tr("Find Next"), "FindNext1", QKeySequence(Qt::Key_F3),
                     &TForm1::FindNext1Click);
    FindPrevious1 = item(Edit1, tr("Find Previous"), "FindPrevious1",
                         QKeySequence(Qt::SHIFT | Qt::Key_F3), &TForm1::FindPrevious1Click);
    ToggleComment1 = item(Edit1, tr("Comment Lines"), "ToggleComment1",
                          QKeySequence(Qt::CTRL | Qt::Key_Slash), &TForm1::ToggleComment1Click);

    View1 = bar->addMenu(tr("&View"));
    View1->setObjectName("View1");
    ZoomIn1 = item(View1, tr("Zoom In"), "ZoomIn1", QKeySequence(Qt::CTRL | Qt::Key_Plus),
                   &TForm1::ZoomIn1Click);
    ZoomIn1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ZoomOut1 = item(View1, tr("Zoom Out"), "ZoomOut1", QKeySequence(Qt::CTRL | Qt::Key_Minus),
                    &TForm1::ZoomOut1Click);
    ZoomReset1 = item(View1, tr("Normal Size"), "ZoomReset1", QKeySequence(Qt::CTRL | Qt::Key_0),
                      &TForm1::ZoomReset1Click);
    connect(Edit1, &QMenu::aboutToShow, this, &TForm1::Edit1Click);

    Project1 = bar->addMenu(tr("&Project"));
    Project1->setObjectName("Project1");
    Compile1 = item(Project1, tr("Compile"), "Compile1", QKeySequence(Qt::CTRL | Qt::Key_F9),
                    &TForm1::Compile1Click);
    Project1->addSeparator();
    // The simulator's buttons from the keyboard, as debuggers bind them.
    Run1 = item(Project1, tr("Run"), "Run1", QKeySequence(Qt::Key_F5), &TForm1::Run1Click);
    Step1 = item(Project1, tr("Step"), "Step1", QKeySequence(Qt::Key_F8), &TForm1::Step1Click);
    Stop1 = item(Project1, tr("Stop"), "Stop1", QKeySequence(Qt::SHIFT | Qt::Key_F5),
                 &TForm1::Stop1Click);
    ToggleBreakpoint2 = item(Project1, tr("Toggle Breakpoint"), "ToggleBreakpoint2",
                             QKeySequence(Qt::Key_F9), &TForm1::ListBox1DblClick);
    Project1->addSeparator();
    Reset1 = item(Project1, tr("Reset"), "Reset1", {}, &TForm1::Reset1Click);
    ResetAll1 = item(Project1, tr("Reset All"), "ResetAll1", {}, &TForm1::ResetAll1Click);
    Project1->addSeparator();
    // Time travel: back through everything executed since the last Compile, Reset or
    // grid edit; and a run to the selected line.
    StepBack1 = item(Project1, tr("Step Back"), "StepBack1", QKeySequence(Qt::SHIFT | Qt::Key_F8),
                     &TForm1::StepBack1Click);
    RunBack1 = item(Project1, tr("Run Back"), "RunBack1",
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F8), &TForm1::RunBack1Click);
    RunToCursor1 = item(Project1, tr("Run to Cursor"), "RunToCursor1", QKeySequence(Qt::Key_F4),
                        &TForm1::RunToCursor1Click);
    Speed1 = Project1->addMenu(tr("Speed"));
    Speed1->setObjectName("Speed1");
    auto* speeds = new QActionGroup(this);
    for (const int perSecond : {0, 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1}) {
        QAction* a =
            Speed1->addAction(perSecond == 0   ? tr("Full Speed")
                              : perSecond == 1 ? tr("1 instruction per second")
                                               : tr("%1 instructions per second").arg(perSecond));
        a->setCheckable(true);
        a->setChecked(perSecond == 0);
        a->setData(perSecond);
        speeds->addAction(a);
        connect(a, &QAction::triggered, this, [this, perSecond] { SetSpeed(perSecond); });
    }
    connect(Project1, &QMenu::aboutToShow, this, [this] {
        Run1->setEnabled(RunButton1->isEnabled());
        Step1->setEnabled(StepButton1->isEnabled());
        Stop1->setEnabled(StopButton1->isEnabled());
        ToggleBreakpoint2->setEnabled(ListBox1->isVisible());
        Reset1->setEnabled(!runActive_);
        ResetAll1->setEnabled(!runActive_);
        StepBack1->setEnabled(StepBackButton1->isEnabled());
        RunBack1->setEnabled(StepBackButton1->isEnabled());
        RunToCursor1->setEnabled(RunButton1->isEnabled() && ListBox1ItemIndex() >= 0);
    });
    connect(Project1, &QMenu::aboutToHide, this, [this] {
        // Shortcuts act whatever the menu showed; each checks its own state.
        for (QAction* a : {Run1, Step1, Stop1, ToggleBreakpoint2, Reset1, ResetAll1, StepBack1,
                           RunBack1, RunToCursor1})
            a->setEnabled(true);
    });

    Connect1 = bar->addAction(tr("&Connect"));
    Connect1->setObjectName("Connect1");
    connect(Connect1, &QAction::triggered, this, &TForm1::Connect1Click);

    Help1 = bar->addMenu(tr("&Help"));
    Help1->setObjectName("Help1");
    AssemblerHelpF11 = item(Help1, tr("Help"), "AssemblerHelpF11", QKeySequence(Qt::Key_F1),
                            &TForm1::AssemblerHelpF11Click);
    About1 = item(Help1, tr("About"), "About1", {}, &TForm1::About1Click);

    // A shortcut acts whatever the menu last showed, so the menus' enabled states are
    // kept up to date with the mode buttons rather than computed only on opening.
    connect(EditButton1, &QToolButton::toggled, this, [this] {
        File1Click();
        Edit1Click();
    });

    QList<QKeySequence> keys;
    for (QAction* a :
         {Open1, Save1, EditMode1, Find1, Replace1, DeleteLine1, Compile1, AssemblerHelpF11,
          FindNext1, FindPrevious1, ToggleComment1, ZoomIn1, ZoomOut1, ZoomReset1})
        keys += a->shortcuts();
    Memo1->SetReservedShortcuts(keys);
}

void TForm1::FormCreate() {
    SourceFileName.clear();
    Asm.SymbolTable.Clear();
    Asm.LineMap.clear();
    Mach().CodeMemory.fill(machine::kErased);
    Mach().Regs.fill(0);
    Mach().Ports.fill(0);
    session_.Load({});
    SetCaption(tr("New"));
    InitStateGrids();
    File1Click();
    Edit1Click();
    Memo1->setFocus();
}

QString TForm1::SourceFileNameText() const {
    return FromFileSystem(SourceFileName);
}

void TForm1::SetConnectionWindow(QWidget* w) {
    connection_ = w;
}

void TForm1::SetCaptionFrom(const QString& path) {
    SetCaption(FileNamePart(path));
}

void TForm1::SetCaption(const QString& caption) {
    caption_ = caption;
    // "[*]" is where the window shows "*" while the text is modified.
    QString title = caption;
    title.replace(QLatin1String("[*]"), QLatin1String("[[*]]"));
    setWindowTitle(title + QLatin1String("[*]"));
    setWindowModified(memo_->Modified());
}

QString TForm1::Caption() const {
    return caption_;
}

// ---------------------------------------------------------------------------------------
// Messages

void TForm1::ShowFileError(const QString& message) {
    statusBar()->showMessage(message);
    files_.ShowError(message);
}

void TForm1::RefuseCharacters(const QString& text) {
    QString message;
    for (const QChar c : text) {
        if (c.unicode() == 0) {
            message = tr("A NUL character cannot be stored in a source file: the text after "
                         "it would not be read back. The text was not inserted.");
            break;
        }
        if (c.unicode() > 0xFF) {
            const QString shown = c.isHighSurrogate() ? text.mid(text.indexOf(c), 2) : QString(c);
            message = tr("\"%1\" cannot be stored in a source file, which holds single-byte "
                         "(Latin-1) characters only. The text was not inserted.")
                          .arg(shown);
            break;
        }
    }
    QMessageBox box(QMessageBox::Warning, AppTitle, message, QMessageBox::Ok, this);
    box.exec();
}

// ---------------------------------------------------------------------------------------
// Editor positions

int32_t TForm1::MemoLineIndex(int32_t line) const {
    return memo_->MemoLineIndex(line);
}

int32_t TForm1::MemoLineFromChar(int32_t position) const {
    return memo_->MemoLineFromChar(position);
}

// ---------------------------------------------------------------------------------------
// File commands

bool TForm1::QuerySaveChanges() {
    if (!memo_->Modified()) return true;
    QMessageBox box(QMessageBox::Question, AppTitle, tr("Save Changes?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        // The text may go only once it has been written: a cancelled Save As or a
        // failed write keeps it, and the command that asked does not go on.
        return SaveSource();
    case QMessageBox::No: return true;
    default: return false;
    }
}

void TForm1::New1Click() {
    if (!QuerySaveChanges()) return;
    memo_->SetText("");
    Memo1->SetUnicode(false);
    memo_->SetModified(false);
    SourceFileName.clear();
    cutShort_ = {};
    SetCaption(tr("New"));
}

void TForm1::Open1Click() {
    if (!QuerySaveChanges()) return;
    if (const auto chosen = files_.AskOpenName(SourceFileName)) OpenSource(*chosen);
}

bool TForm1::OpenSource(const QString& chosen) {
    const std::string path = FileSystemName(chosen);
    // The file is read before anything changes, so a failed Open leaves the caption,
    // the text and the file name as they were.
    const std::optional<std::string> bytes = files_.Read(path);
    if (!bytes) return false;
    ShowOpened(chosen, *bytes);
    return true;
}

void TForm1::ShowOpened(const QString& chosen, const std::string& bytes) {
    const std::string path = FileSystemName(chosen);
    SetCaptionFrom(chosen);
    {
        WaitCursor wait;
        memo_->SetText(bytes);
        Memo1->SetUnicode(memo_->Utf8());
    }
    SourceFileName = path;
    memo_->SetModified(false);
    statusBar()->clearMessage();
    AddRecent(chosen);
    // A NUL ends the text: what follows it is not in the editor, and a Save would drop it.
    cutShort_ = {};
    if (const size_t nul = bytes.find('\0'); nul != std::string::npos) {
        cutShort_ = {path, nul, bytes.size()};
        const QString message = tr("%1 holds a NUL byte: text after byte %2 was not loaded.")
                                    .arg(chosen, QString::number(nul));
        statusBar()->showMessage(message);
        QMessageBox box(QMessageBox::Warning, AppTitle, message, QMessageBox::Ok, this);
        box.exec();
    }
}

bool TForm1::WriteSource(const std::string& path) {
    if (!memo_->CanStore()) {
        ShowFileError(tr("The text holds characters that a source file cannot store; "
                         "%1 was not written.")
                          .arg(FromFileSystem(path)));
        return false;
    }
    if (!cutShort_.path.empty() &&
        machine::ResolveLinks(path) == machine::ResolveLinks(cutShort_.path)) {
        QMessageBox box(
            QMessageBox::Question, AppTitle,
            tr("%1 was loaded only up to byte %2 of its %3 bytes. Saving replaces the whole "
               "file with the text shown, and the bytes after that are lost. Save anyway?")
                .arg(FromFileSystem(path), QString::number(cutShort_.loaded),
                     QString::number(cutShort_.size)),
            QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) return false;
    }
    if (!files_.Write(path, memo_->Text())) return false;
    if (!cutShort_.path.empty() &&
        machine::ResolveLinks(path) == machine::ResolveLinks(cutShort_.path))
        cutShort_ = {};
    return true;
}

bool TForm1::SaveSource() {
    bool written = false;
    if (!SourceFileName.empty())
        written = WriteSource(SourceFileName);
    else if (CompileButton1->isChecked())
        SaveListingAs();
    else
        written = SaveSourceAs();
    // Only a text that was written counts as saved: a cancelled dialog or a failed
    // write leaves it marked modified.
    if (written) memo_->SetModified(false);
    return written;
}

void TForm1::Save1Click() {
    SaveSource();
}

void TForm1::SaveAs1Click() {
    if (CompileButton1->isChecked())
        SaveListingAs();
    else
        SaveSourceAs();
}

bool TForm1::SaveSourceAs() {
    const auto chosen = files_.AskSourceSaveName(SourceFileName);
    if (!chosen) return false;
    // The window takes the new name only once the text is in that file: after a failed
    // write it still names the file that holds the text, and Save goes on writing there.
    const std::string path = FileSystemName(*chosen);
    if (!WriteSource(path)) return false;
    SourceFileName = path;
    SetCaptionFrom(*chosen);
    AddRecent(*chosen);
    return true;
}

void TForm1::SaveListingAs() {
    const auto chosen = files_.AskListingSaveName(machine::ChangeFileExt(SourceFileName, ".l"));
    if (chosen) files_.Write(FileSystemName(*chosen), assembler::JoinLinesCrLf(listing_->Lines()));
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::closeEvent(QCloseEvent* e) {
    if (!QuerySaveChanges()) {
        e->ignore();
        return;
    }
    QSettings settings = AppSettings();
    settings.setValue("window/geometry", saveGeometry());
    settings.setValue("window/state", saveState());
    // The other windows go with the main window.
    FindDialog1->hide();
    ReplaceDialog1->hide();
    if (help_ != nullptr) help_->close();
    if (connection_ != nullptr) connection_->close();
    // A run ends with the window: an endless one would otherwise go on behind it, and
    // its EndRun would wait for a window that no longer serves it.
    StopRun();
    e->accept();
}

// ---------------------------------------------------------------------------------------
// Menu states and modes

void TForm1::File1Click() {
    const bool editing = EditButton1->isChecked();
    New1->setEnabled(editing);
    Open1->setEnabled(editing);
    Save1->setEnabled(editing);
    SaveAs1->setEnabled(true);
    Exit1->setEnabled(true);
}

void TForm1::Edit1Click() {
    const bool editing = EditButton1->isChecked();
    EditMode1->setChecked(editing);
    Replace1->setEnabled(editing);
    Find1->setEnabled(true);
    EditMode1->setEnabled(true);
    DeleteLine1->setEnabled(true);
}

void TForm1::EditMode1Click() {
    // The editor shown by the menu can be saved like the one the button shows: the
    // menu puts the Edit mode button down too, and the file commands follow it.
    EditButton1->setChecked(true);
    EditButton1Click();
}

void TForm1::EditButton1Click() {
    ListBox1->hide();
    Memo1->show();
    RunButton1->setEnabled(false);
    StepButton1->setEnabled(false);
    StepBackButton1->setEnabled(false);
    CompileButton1->setText(tr("Compile"));
    // The menu item is checkable for its check mark; the mark follows EditButton1 alone.
    Edit1Click();
    Memo1->setFocus();
}

void TForm1::DeleteLine1Click() {
    if (Memo1->isHidden()) return;
    const int32_t line = MemoLineFromChar(memo_->SelStart());
    const int32_t start = MemoLineIndex(line);
    if (start < 0) return;
    const int32_t end = MemoLineIndex(line + 1);
    memo_->SetSel(start, end < 0 ? INT32_MAX - start : end - start);
    memo_->DeleteSel();
}

// ---------------------------------------------------------------------------------------
// Compile

void TForm1::Compile1Click() {
    // Compile rebuilds the image, LineMap and R0, which an active run works on; it is
    // disabled for the length of a run, and this holds for any other caller.
    if (runActive_) return;
    if (SourceFileName.empty()) {
        const bool written = SaveSourceAs();
        // A name was chosen but the file could not be written: the command ends with
        // the file error and the failure exit, the editor ready for another Save As.
        if (!written && !SourceFileName.empty()) {
            EndCompileWithWriteFailure();
            return;
        }
    }
    if (SourceFileName.empty()) {
        EditButton1->setChecked(true); // the failure exit
        return;
    }

    using Outcome = assembler::CompileResult::Outcome;
    assembler::CompileResult result;
    Memo1->SetMarks({});
    {
        WaitCursor wait;
        statusBar()->showMessage(tr("Assembling..."));
        const std::vector<std::string> lines = memo_->Lines();
        result = assembler::Compile(Mach(), Asm, lines, SourceFileName);
        // The listing as the passes left it, also after a failure.
        listing_->SetLines(std::move(Asm.Listing));
        Asm.Listing.clear();
        // The session runs the new program with its own copy of the address-to-line map.
        session_.Load(Asm.LineMap);
    }

    switch (result.outcome) {
    case Outcome::Assembled: {
        QString summary = tr("%1 bytes, %2 listing lines, %3 written")
                              .arg(QString::number(MachineState().CodeSize),
                                   QString::number(listing_->rowCount()),
                                   FileNamePart(FromFileSystem(result.hexFile)));
        // Warnings never stop a Compile: they mark their lines in the editor's gutter
        // (the INCLUDE line for one in an included file) and are counted here.
        if (!result.warnings.empty()) {
            std::vector<SourceEdit::Mark> marks;
            for (const assembler::Warning& w : result.warnings)
                marks.push_back(
                    {w.topLine, SourceEdit::MarkKind::Warning,
                     tr("%1 line %2: Warning: %3")
                         .arg(FileNamePart(FromFileSystem(w.file)), QString::number(w.line + 1),
                              QString::fromLatin1(w.message.c_str()))});
            Memo1->SetMarks(marks);
            summary += marks.size() == 1
                           ? tr("; 1 warning: %1").arg(marks.front().text)
                           : tr("; %1 warnings, first: %2")
                                 .arg(QString::number(marks.size()), marks.front().text);
        }
        statusBar()->showMessage(summary);
        CompileButton1->setText(tr("Simulation"));
        RunButton1->setEnabled(true);
        StepButton1->setEnabled(true);
        Memo1->hide();
        ListBox1->show();
        // R0 is 0 after a good assembly; an open cell editor is closed first, so that
        // it cannot put back what it held.
        grids_->CloseEditors();
        RegGrid1->item(0, 1)->setText("0");
        SetListBox1ItemIndex(-1);
        SetExecuted(0);
        memoryView_->Refresh();
        UpdateMemoryMarks();
        ShowCurrentLine();
        UpdateBackButtons();
        ListBox1->setFocus();
        return;
    }
    case Outcome::NoCode:
        statusBar()->showMessage(tr("The text places no bytes; no HEX file was written."));
        break;
    case Outcome::AsmError: {
        const QString where = FileNamePart(FromFileSystem(result.failFile));
        const QString located = tr("%1 line %2: %3")
                                    .arg(where, QString::number(result.failLine + 1),
                                         QString::fromLatin1(result.message.c_str()));
        Memo1->SetMarks({{result.errorLine, SourceEdit::MarkKind::Error, located}});
        statusBar()->showMessage(located);
        const int32_t start = MemoLineIndex(result.errorLine);
        memo_->SetSel(start, memo_->LineLength(result.errorLine));
        // One report for each level the failure returns through: twice for an error in
        // a file included from the editor's text.
        for (int i = 0; i < std::max(result.reportCount, 1); ++i) {
            QMessageBox box(QMessageBox::Critical, AppTitle,
                            tr("Error: %1").arg(result.message.c_str()), QMessageBox::Ok, this);
            box.exec();
        }
        break;
    }
    case Outcome::FileError:
        // A file that cannot be read or written ends the command at that step.
        ShowFileError(files_.FileErrorText(
            machine::FileError(result.fileReason, result.filePath, result.message)));
        EndCompileWithWriteFailure();
        return;
    }
    EditButton1->setChecked(true); // the failure exit; EditButton1's command does not run
}

void TForm1::EndCompileWithWriteFailure() {
    // The failure exit, and the editor shown so that the text can be saved elsewhere.
    EditButton1->setChecked(true);
    EditButton1Click();
}

// ---------------------------------------------------------------------------------------
// Connection and help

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
// Find and replace

void TForm1::Find1Click() {
    SearchPos = -1;
    FindDialog1->Open();
}

void TForm1::Replace1Click() {
    SearchPos = -1;
    ReplaceDialog1->Open();
}

void TForm1::FindDialog1Find() {
    if (!ListBox1->isHidden())
        SearchListing(FindDialog1);
    else
        SearchMemo(FindDialog1);
}

void TForm1::ReplaceDialog1Find() {
    SearchMemo(ReplaceDialog1);
}

void TForm1::SearchMemo(FindReplaceDialog* dialog) {
    const int32_t begin = (SearchPos == -1 || SearchPos == 0) ? 1 : SearchPos + 1;
    const QString find = dialog->FindText();
    const std::optional<std::string> needle = SearchBytes(find);
    // A character beyond the single-byte range is in no source text.
    const int32_t hit = needle ? FindInText(*needle, memo_->SearchText(), begin) : 0;
    SearchPos = hit;
    if (hit > 0) {
        memo_->SetSel(hit - 1, static_cast<int32_t>(needle->size()));
    } else {
        dialog->hide();
        ShowNotFound(find);
    }
}

void TForm1::SearchListing(FindReplaceDialog* dialog) {
    SearchPos = SearchPos + 1;
    const QString find = dialog->FindText();
    const int32_t line = FindInLines(SearchBytes(find), listing_->Lines(), SearchPos);
    if (line < 0) {
        dialog->hide();
        ShowNotFound(find);
        return;
    }
    SearchPos = line;
    SetListBox1ItemIndex(SearchPos);
}

void TForm1::ShowNotFound(const QString& find) {
    statusBar()->showMessage(tr("\"%1\" not found").arg(find));
}

void TForm1::ReplaceDialog1Replace(bool all) {
    const QString replacement = ReplaceDialog1->ReplaceText();
    if (!Memo1->Storable(replacement)) {
        RefuseCharacters(replacement);
        return;
    }
    if (all) {
        ReplaceAll();
        return;
    }
    ReplaceDialog1Find();
    if (SearchPos > 0) memo_->ReplaceSel(replacement);
}

void TForm1::ReplaceAll() {
    const QString find = ReplaceDialog1->FindText();
    const int32_t begin = (SearchPos == -1 || SearchPos == 0) ? 1 : SearchPos + 1;
    const auto hits = ReplaceAllRanges(SearchBytes(find), memo_->SearchText(), begin);
    memo_->ReplaceRanges(hits, ReplaceDialog1->ReplaceText());
    SearchPos = 0;
    ReplaceDialog1->hide();
    if (hits.empty())
        ShowNotFound(find);
    else
        statusBar()->showMessage(
            tr("%n occurrence(s) replaced", nullptr, static_cast<int>(hits.size())));
}

// ---------------------------------------------------------------------------------------
// Editor commands, zoom, recent files and dropped files

void TForm1::FindNext1Click() {
    FindAgain(false);
}

void TForm1::FindPrevious1Click() {
    FindAgain(true);
}

void TForm1::FindAgain(bool backward) {
    // F3 and Shift+F3 go on with the Find dialog's text from the editor's selection,
    // without the dialog; past either end the search wraps around once.
    if (Memo1->isHidden()) return;
    const QString find = FindDialog1->FindText();
    if (find.isEmpty()) {
        Find1Click();
        return;
    }
    const std::optional<std::string> needle = SearchBytes(find);
    const std::string text = memo_->SearchText();
    const int32_t selStart = memo_->SelStart();
    const auto length = static_cast<int32_t>(text.size());
    int32_t hit = 0;
    bool wrapped = false;
    if (needle) {
        if (backward) {
            hit = selStart > 0 ? FindInTextBackward(*needle, text, selStart) : 0;
            if (hit == 0 && (hit = FindInTextBackward(*needle, text, length)) > 0) wrapped = true;
        } else {
            hit = selStart + 2 <= length ? FindInText(*needle, text, selStart + 2) : 0;
            if (hit == 0 && (hit = FindInText(*needle, text, 1)) > 0) wrapped = true;
        }
    }
    if (hit == 0) {
        ShowNotFound(find);
        return;
    }
    SearchPos = hit;
    memo_->SetSel(hit - 1, static_cast<int32_t>(needle->size()));
    statusBar()->showMessage(
        !wrapped   ? QString()
        : backward ? tr("\"%1\": search went on from the end of the text").arg(find)
                   : tr("\"%1\": search went on from the start of the text").arg(find));
}

void TForm1::ToggleComment1Click() {
    if (!Memo1->isHidden()) Memo1->ToggleComment();
}

void TForm1::ZoomIn1Click() {
    SetZoom(zoom_ + 1);
}

void TForm1::ZoomOut1Click() {
    SetZoom(zoom_ - 1);
}

void TForm1::ZoomReset1Click() {
    SetZoom(0);
}

void TForm1::SetZoom(int steps) {
    // The editor and the listing grow and shrink together, a point at a time.
    zoom_ = std::clamp(steps, -6, 24);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(std::max(4.0, font.pointSizeF() + zoom_));
    Memo1->setFont(font);
    ListBox1->setFont(font);
    const QFontMetrics fm(font);
    listing_->SetCharMetrics(fm.horizontalAdvance(QLatin1Char('0')), fm.lineSpacing() + 2);
    ListBox1->reset();
    if (ListBox1ItemIndex() >= 0) ListBox1->scrollTo(ListBox1->currentIndex());
    AppSettings().setValue("view/zoom", zoom_);
}

void TForm1::RestoreSettings() {
    QSettings settings = AppSettings();
    if (settings.contains("window/geometry"))
        restoreGeometry(settings.value("window/geometry").toByteArray());
    if (settings.contains("window/state"))
        restoreState(settings.value("window/state").toByteArray());
    if (const int zoom = settings.value("view/zoom", 0).toInt(); zoom != 0) SetZoom(zoom);
    grids_->RestoreFormats();
    // Nothing stored, nothing written: the program starts at full speed, as without
    // settings.
    if (settings.contains("simulator/speed")) SetSpeed(settings.value("simulator/speed").toInt());
}

void TForm1::AddRecent(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QSettings settings = AppSettings();
    settings.setValue("files/recent",
                      WithRecent(settings.value("files/recent").toStringList(), absolute));
}

void TForm1::UpdateRecentMenu() {
    OpenRecent1->clear();
    const QStringList files = AppSettings().value("files/recent").toStringList();
    for (int i = 0; i < files.size(); ++i) {
        QString label = files[i];
        label.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* a =
            OpenRecent1->addAction(QStringLiteral("&%1 %2").arg(QString::number(i + 1), label));
        a->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        const QString path = files[i];
        connect(a, &QAction::triggered, this, [this, path] { OpenRecent(path); });
    }
    if (files.isEmpty()) OpenRecent1->addAction(tr("(none)"))->setEnabled(false);
    // Like Open, only while the source may be replaced.
    OpenRecent1->setEnabled(Open1->isEnabled());
}

void TForm1::OpenRecent(const QString& path) {
    if (!Open1->isEnabled() || !QuerySaveChanges()) return;
    OpenSource(path);
}

void TForm1::OpenDropped(const QStringList& paths) {
    if (paths.isEmpty()) return;
    // A dropped file replaces the text as Open does, in either mode's editor.
    if (!QuerySaveChanges()) return;
    // A file that cannot be read leaves the window as it was, its mode included.
    const std::optional<std::string> bytes = files_.Read(FileSystemName(paths.constFirst()));
    if (!bytes) return;
    if (!EditButton1->isChecked()) EditMode1Click();
    ShowOpened(paths.constFirst(), *bytes);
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

} // namespace ui
