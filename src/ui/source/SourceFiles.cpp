#include "ui/source/SourceFiles.h"

#include "workbench/Model.h"

#include <QAction>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>
#include <functional>

#include "asm/SourceText.h"
#include "machine/FileIo.h"
#include "machine/IntelHex.h"
#include "ui/app/AppName.h"
#include "ui/app/MessageBoxes.h"
#include "ui/app/Settings.h"
#include "ui/app/WaitCursor.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingModel.h"

namespace ui {

namespace {

size_t HashOf(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

// How a file's lines end, up to a NUL (where its text ends).
enum class LineEnds { CrLf, Lf, Cr, Mixed };

LineEnds LineEndsOf(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    size_t crlf = 0, lf = 0, cr = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++crlf;
            ++i;
        } else if (bytes[i] == '\r') {
            ++cr;
        } else if (bytes[i] == '\n') {
            ++lf;
        }
    }
    if (lf == 0 && cr == 0) return LineEnds::CrLf;
    if (crlf == 0 && cr == 0) return LineEnds::Lf;
    if (crlf == 0 && lf == 0) return LineEnds::Cr;
    return LineEnds::Mixed;
}

} // namespace

SourceFiles::SourceFiles(QMainWindow& window, SourceEdit& editor, MemoAdapter& memo,
                         const workbench::Model& model, const ListingModel& listing)
    : window_(window), editor_(editor), memo_(memo), model_(model), listing_(listing),
      files_(&window) {
    QObject::connect(&watch_, &FileWatch::Changed, &window_, [this] { FileChangedOnDisk(); });
}

void SourceFiles::SetCaption(const QString& caption) {
    caption_ = caption;
    // "[*]" is where the window shows "*" while the text is modified.
    QString title = caption;
    title.replace(QLatin1String("[*]"), QLatin1String("[[*]]"));
    window_.setWindowTitle(title + QLatin1String("[*]"));
    window_.setWindowModified(memo_.Modified());
}

void SourceFiles::SetCaptionFrom(const QString& path) {
    SetCaption(FileNamePart(path));
}

bool SourceFiles::QuerySaveChanges() {
    if (!memo_.Modified()) return true;
    switch (Ask(&window_, QMessageBox::Question, QObject::tr("Save Changes?"),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        // The text may go only once it has been written: a cancelled Save As or a
        // failed write keeps it, and the command that asked does not go on.
        return Save();
    case QMessageBox::No: return true;
    default: return false;
    }
}

void SourceFiles::New() {
    if (!QuerySaveChanges()) return;
    memo_.SetText("");
    editor_.SetUnicode(false);
    memo_.SetModified(false);
    SourceFileName.clear();
    watch_.Watch({});
    cutShort_ = {};
    SetCaption(QObject::tr("New"));
}

void SourceFiles::OpenCopy(const QString& caption, const std::string& bytes) {
    {
        WaitCursor wait;
        memo_.SetText(bytes);
        editor_.SetUnicode(memo_.Utf8());
    }
    SourceFileName.clear();
    watch_.Watch({});
    cutShort_ = {};
    memo_.SetModified(true);
    SetCaption(caption);
}

void SourceFiles::Open() {
    if (!QuerySaveChanges()) return;
    if (const auto chosen = files_.AskOpenName(SourceFileName)) OpenSource(*chosen);
}

bool SourceFiles::OpenSource(const QString& given) {
    // The file keeps its whole path, so that a name given on the command line still
    // names it wherever the dialogs start.
    const QString chosen = given.isEmpty() ? given : QFileInfo(given).absoluteFilePath();
    const std::string path = FileSystemName(chosen);
    // The file is read before anything changes, so a failed Open leaves the caption,
    // the text and the file name as they were.
    const std::optional<std::string> bytes = files_.Read(path);
    if (!bytes) return false;
    ShowOpened(chosen, *bytes);
    return true;
}

void SourceFiles::OpenDropped(const QStringList& paths, const std::function<void()>& showEditor) {
    if (paths.isEmpty()) return;
    // A dropped file replaces the text as Open does, in either mode's editor.
    if (!QuerySaveChanges()) return;
    // A file that cannot be read leaves the window as it was, its mode included.
    const std::optional<std::string> bytes = files_.Read(FileSystemName(paths.constFirst()));
    if (!bytes) return;
    showEditor();
    ShowOpened(paths.constFirst(), *bytes);
}

void SourceFiles::ShowOpened(const QString& chosen, const std::string& bytes) {
    const std::string path = FileSystemName(chosen);
    SetCaptionFrom(chosen);
    {
        WaitCursor wait;
        memo_.SetText(bytes);
        editor_.SetUnicode(memo_.Utf8());
    }
    SourceFileName = path;
    Follow(bytes);
    memo_.SetModified(false);
    window_.statusBar()->clearMessage();
    AddRecent(chosen);
    // A NUL ends the text: what follows it is not in the editor, and a Save would drop it.
    cutShort_ = {};
    if (const size_t nul = bytes.find('\0'); nul != std::string::npos) {
        cutShort_ = {path, nul, bytes.size()};
        const QString message =
            QObject::tr("%1 holds a NUL byte: text after byte %2 was not loaded.")
                .arg(chosen, QString::number(nul));
        window_.statusBar()->showMessage(message);
        ShowMessage(&window_, QMessageBox::Warning, message);
        return;
    }
    // Every source is stored with CR LF: a file with other line ends is told so once,
    // here, rather than finding them changed after a Save.
    const QString name = FileNamePart(chosen);
    switch (LineEndsOf(bytes)) {
    case LineEnds::CrLf: break;
    case LineEnds::Lf:
        window_.statusBar()->showMessage(
            QObject::tr("%1 has LF line ends: it is saved with CR LF.").arg(name));
        break;
    case LineEnds::Cr:
        window_.statusBar()->showMessage(
            QObject::tr("%1 has CR line ends: it is saved with CR LF.").arg(name));
        break;
    case LineEnds::Mixed:
        window_.statusBar()->showMessage(
            QObject::tr("%1 has mixed line ends: it is saved with CR LF throughout.").arg(name));
        break;
    }
}

void SourceFiles::Follow(std::string_view bytes) {
    watch_.Watch(FromFileSystem(SourceFileName));
    knownBytes_ = HashOf(bytes);
}

void SourceFiles::FileChangedOnDisk() {
    if (SourceFileName.empty()) return;
    const QString name = FileNamePart(FromFileSystem(SourceFileName));
    if (!watch_.Exists()) {
        // The text stays, and Save writes the file again.
        window_.statusBar()->showMessage(
            QObject::tr("%1 was deleted by another program; Save writes it again").arg(name));
        return;
    }
    std::string bytes;
    try {
        bytes = machine::ReadWholeFile(SourceFileName);
    } catch (const machine::FileError&) {
        return; // unreadable for now: Save reports what stands in its way
    }
    if (HashOf(bytes) == knownBytes_) {
        watch_.Mark(); // touched, or written back as it was
        return;
    }
    if (memo_.Modified()) {
        window_.statusBar()->showMessage(
            QObject::tr("%1 was changed by another program; Save asks before overwriting it")
                .arg(name));
        return;
    }
    Reload(bytes);
    window_.statusBar()->showMessage(
        QObject::tr("%1 was changed by another program and has been reloaded").arg(name));
}

void SourceFiles::Reload(const std::string& bytes) {
    const int32_t caret = memo_.SelStart();
    const int scrolled = editor_.verticalScrollBar()->value();
    {
        WaitCursor wait;
        memo_.SetText(bytes);
        editor_.SetUnicode(memo_.Utf8());
    }
    // The marks of the last Compile belong to the text that was.
    editor_.SetMarks({});
    const auto length = static_cast<int32_t>(std::min<size_t>(memo_.Text().size(), INT32_MAX));
    memo_.SetSel(std::min(caret, length), 0);
    editor_.verticalScrollBar()->setValue(scrolled);
    memo_.SetModified(false);
    cutShort_ = {};
    if (const size_t nul = bytes.find('\0'); nul != std::string::npos)
        cutShort_ = {SourceFileName, nul, bytes.size()};
    Follow(bytes);
    ++reloads_;
}

bool SourceFiles::MayOverwrite(const std::string& path) {
    if (path != FileSystemName(watch_.Path()) || !watch_.ChangedSinceMark() || !watch_.Exists())
        return true;
    std::string bytes;
    try {
        bytes = machine::ReadWholeFile(path);
    } catch (const machine::FileError&) {
        return true; // the write reports what stands in its way
    }
    if (HashOf(bytes) == knownBytes_) return true;
    QMessageBox box(
        QMessageBox::Warning, kAppName,
        QObject::tr("%1 was changed by another program.").arg(FileNamePart(FromFileSystem(path))),
        QMessageBox::NoButton, &window_);
    box.setInformativeText(QObject::tr("Overwrite it with the text shown, reload the file and "
                                       "drop the changes made here, or cancel?"));
    QPushButton* overwrite = box.addButton(QObject::tr("Overwrite"), QMessageBox::AcceptRole);
    overwrite->setObjectName("Overwrite");
    QPushButton* reload = box.addButton(QObject::tr("Reload"), QMessageBox::DestructiveRole);
    reload->setObjectName("Reload");
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == overwrite) return true;
    if (box.clickedButton() == reload) {
        Reload(bytes);
        window_.statusBar()->showMessage(QObject::tr("%1 reloaded as the other program left it")
                                             .arg(FileNamePart(FromFileSystem(path))));
    }
    return false;
}

bool SourceFiles::IsCutShort(const std::string& path) const {
    return !cutShort_.path.empty() &&
           machine::ResolveLinks(path) == machine::ResolveLinks(cutShort_.path);
}

bool SourceFiles::WriteSource(const std::string& path) {
    if (!memo_.CanStore()) {
        ShowFileError(QObject::tr("The text holds characters that a source file cannot store; "
                                  "%1 was not written.")
                          .arg(FromFileSystem(path)));
        return false;
    }
    const bool cutShort = IsCutShort(path);
    if (cutShort) {
        const QString question =
            QObject::tr(
                "%1 was loaded only up to byte %2 of its %3 bytes. Saving replaces the whole "
                "file with the text shown, and the bytes after that are lost. Save anyway?")
                .arg(FromFileSystem(path), QString::number(cutShort_.loaded),
                     QString::number(cutShort_.size));
        if (Ask(&window_, QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No) != QMessageBox::Yes)
            return false;
    }
    if (!MayOverwrite(path)) return false;
    const std::string text = memo_.Text();
    if (!files_.Write(path, text)) return false;
    if (cutShort) cutShort_ = {};
    if (path == SourceFileName) Follow(text);
    return true;
}

bool SourceFiles::Save() {
    bool written = false;
    if (!SourceFileName.empty())
        written = WriteSource(SourceFileName);
    else if (model_.CurrentMode() == workbench::Mode::Simulation)
        SaveListingAs();
    else
        written = SaveAs();
    // Only a text that was written counts as saved: a cancelled dialog or a failed
    // write leaves it marked modified.
    if (written) memo_.SetModified(false);
    return written;
}

bool SourceFiles::SaveAs() {
    const auto chosen = files_.AskSourceSaveName(SourceFileName);
    if (!chosen) return false;
    // The window takes the chosen name before the write: after a failed write the text
    // stays modified under that name, and Save tries the same file again.
    SourceFileName = FileSystemName(*chosen);
    SetCaptionFrom(*chosen);
    AddRecent(*chosen);
    if (!WriteSource(SourceFileName)) {
        Follow({});
        return false;
    }
    // Written where the user chose, the text is saved: no "*", no "Save Changes?".
    memo_.SetModified(false);
    if (named_) named_();
    return true;
}

void SourceFiles::SaveListingAs() {
    const auto chosen = files_.AskListingSaveName(machine::ChangeFileExt(SourceFileName, ".l"));
    if (!chosen) return;
    // The listing file holds the markers of the breakpoints, as the listing shows them.
    std::vector<std::string> lines = listing_.Lines();
    for (size_t row = 0; row < lines.size(); ++row)
        if (!lines[row].empty() && listing_.Marked(static_cast<int>(row))) lines[row][0] = '>';
    files_.Write(FileSystemName(*chosen), assembler::JoinLinesCrLf(lines));
}

void SourceFiles::ShowFileError(const QString& message) {
    window_.statusBar()->showMessage(message);
    files_.ShowError(message);
}

void SourceFiles::ShowFileError(const machine::FileError& e) {
    ShowFileError(files_.FileErrorText(e));
}

void SourceFiles::AddRecent(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QSettings settings = AppSettings();
    settings.setValue(kRecentFilesKey,
                      WithRecent(settings.value(kRecentFilesKey).toStringList(), absolute));
}

void SourceFiles::FillRecentMenu(QMenu* menu) {
    menu->clear();
    const QStringList files = AppSettings().value(kRecentFilesKey).toStringList();
    for (int i = 0; i < files.size(); ++i) {
        QString label = files[i];
        label.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(QString::number(i + 1), label));
        a->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        const QString path = files[i];
        QObject::connect(a, &QAction::triggered, &window_, [this, path] { OpenRecent(path); });
    }
    if (files.isEmpty()) menu->addAction(QObject::tr("(none)"))->setEnabled(false);
    // Like Open, only while the source may be replaced.
    menu->setEnabled(model_.Commands().open);
}

void SourceFiles::OpenRecent(const QString& path) {
    if (!model_.Commands().open || !QuerySaveChanges()) return;
    OpenSource(path);
}

} // namespace ui
