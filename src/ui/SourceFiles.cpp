#include "ui/SourceFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>

#include "asm/SourceText.h"
#include "machine/FileIo.h"
#include "machine/IntelHex.h"
#include "ui/ListingModel.h"
#include "ui/MemoAdapter.h"
#include "ui/Settings.h"
#include "ui/SourceEditor.h"
#include "ui/WaitCursor.h"

namespace ui {

SourceFiles::SourceFiles(QMainWindow& window, SourceEdit& editor, MemoAdapter& memo,
                         const QAbstractButton& simulating, const ListingModel& listing)
    : window_(window), editor_(editor), memo_(memo), simulating_(simulating), listing_(listing),
      files_(&window) {}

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
    QMessageBox box(QMessageBox::Question, AppTitle, QObject::tr("Save Changes?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &window_);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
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
        QMessageBox box(QMessageBox::Warning, AppTitle, message, QMessageBox::Ok, &window_);
        box.exec();
    }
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
        QMessageBox box(
            QMessageBox::Question, AppTitle,
            QObject::tr(
                "%1 was loaded only up to byte %2 of its %3 bytes. Saving replaces the whole "
                "file with the text shown, and the bytes after that are lost. Save anyway?")
                .arg(FromFileSystem(path), QString::number(cutShort_.loaded),
                     QString::number(cutShort_.size)),
            QMessageBox::Yes | QMessageBox::No, &window_);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) return false;
    }
    if (!files_.Write(path, memo_.Text())) return false;
    if (cutShort) cutShort_ = {};
    return true;
}

bool SourceFiles::Save() {
    bool written = false;
    if (!SourceFileName.empty())
        written = WriteSource(SourceFileName);
    else if (simulating_.isChecked())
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
    return WriteSource(SourceFileName);
}

void SourceFiles::SaveListingAs() {
    const auto chosen = files_.AskListingSaveName(machine::ChangeFileExt(SourceFileName, ".l"));
    if (chosen) files_.Write(FileSystemName(*chosen), assembler::JoinLinesCrLf(listing_.Lines()));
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
    settings.setValue("files/recent",
                      WithRecent(settings.value("files/recent").toStringList(), absolute));
}

void SourceFiles::FillRecentMenu(QMenu* menu, const QAction* open) {
    menu->clear();
    const QStringList files = AppSettings().value("files/recent").toStringList();
    for (int i = 0; i < files.size(); ++i) {
        QString label = files[i];
        label.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(QString::number(i + 1), label));
        a->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        const QString path = files[i];
        QObject::connect(a, &QAction::triggered, &window_,
                         [this, path, open] { OpenRecent(path, open); });
    }
    if (files.isEmpty()) menu->addAction(QObject::tr("(none)"))->setEnabled(false);
    // Like Open, only while the source may be replaced.
    menu->setEnabled(open->isEnabled());
}

void SourceFiles::OpenRecent(const QString& path, const QAction* open) {
    if (!open->isEnabled() || !QuerySaveChanges()) return;
    OpenSource(path);
}

} // namespace ui
