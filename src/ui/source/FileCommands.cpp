#include "ui/source/FileCommands.h"

#include <filesystem>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "machine/FileNames.h"
#include "ui/app/CoreTexts.h"
#include "ui/app/MessageBoxes.h"
#include "ui/app/Settings.h"

namespace ui {

namespace {

// The dialogs' filters, translated when a dialog opens.
const char* const SourceFilter[] = {QT_TRANSLATE_NOOP("QObject", "Source Files [*.s] (*.s)"),
                                    QT_TRANSLATE_NOOP("QObject", "Text Files [*.txt] (*.txt)"),
                                    QT_TRANSLATE_NOOP("QObject", "All Files (*)")};
const char* const ListingFilter[] = {QT_TRANSLATE_NOOP("QObject", "List Files [*.l] (*.l)"),
                                     QT_TRANSLATE_NOOP("QObject", "Text Files [*.txt] (*.txt)"),
                                     QT_TRANSLATE_NOOP("QObject", "All Files (*)")};

QStringList Filters(const char* const (&sources)[3]) {
    QStringList filters;
    for (const char* source : sources)
        filters << QObject::tr(source);
    return filters;
}

} // namespace

// On Windows the file layer takes UTF-8 names (any character), elsewhere the system's
// own encoding.
std::string FileSystemName(const QString& path) {
#ifdef Q_OS_WIN
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString FromFileSystem(const std::string& name) {
#ifdef Q_OS_WIN
    return QString::fromStdString(name);
#else
    return QFile::decodeName(QByteArray::fromStdString(name));
#endif
}

QString FileNamePart(const QString& path) {
    return QString::fromStdString(std::string(machine::FileNamePart(path.toStdString())));
}

std::optional<QString> FileCommands::AskOpenName(const std::string& current) {
    QFileDialog dialog(window_, QObject::tr("Open"));
    dialog.setObjectName("OpenDialog1");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // a missing name gets its own message
    dialog.setNameFilters(Filters(SourceFilter));
    // Open starts in the folder of the current file (another file is wanted there), or
    // in the folder used last.
    if (const QFileInfo file(FromFileSystem(current));
        !current.empty() && file.absoluteDir().exists())
        dialog.setDirectory(file.absolutePath());
    else
        StartIn(dialog, {});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    RememberFolder(dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

void FileCommands::StartIn(QFileDialog& dialog, const QString& proposed) {
    // A dialog without a proposed name starts in the folder used last.
    if (!proposed.isEmpty()) {
        dialog.selectFile(proposed);
        return;
    }
    const QString folder = AppSettings().value(kLastFolderKey).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
}

void FileCommands::RememberFolder(const QString& path) {
    AppSettings().setValue(kLastFolderKey, QFileInfo(path).absolutePath());
}

// The save dialogs: Qt's own dialog and the default extension added to a typed name
// that has none. The question before replacing a file comes once the dialog has
// closed, so that "No" ends the command.
std::optional<QString> FileCommands::AskSaveName(const char* name, const QString& title,
                                                 const char* suffix, const QStringList& filters,
                                                 const QString& proposed) {
    QFileDialog dialog(window_, title);
    dialog.setObjectName(name);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilters(filters);
    StartIn(dialog, proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    if (!ConfirmReplace(chosen)) return {};
    RememberFolder(chosen);
    return chosen;
}

std::optional<QString> FileCommands::AskSourceSaveName(const std::string& current) {
    return AskSaveName("SaveDialog1", QObject::tr("Save As"), "s", Filters(SourceFilter),
                       FromFileSystem(current));
}

std::optional<QString> FileCommands::AskListingSaveName(const std::string& proposed) {
    return AskSaveName("SaveDialog2", QObject::tr("Save Listing As"), "l", Filters(ListingFilter),
                       FromFileSystem(proposed));
}

bool FileCommands::ConfirmReplace(const QString& path) {
    if (!QFileInfo::exists(path)) return true;
    return Ask(window_, QMessageBox::Question,
               QObject::tr("%1 already exists.\nDo you want to replace it?").arg(path),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::string> FileCommands::Read(const std::string& path) {
    // A name that names nothing is an error that names the file; a device, a pipe or a
    // folder is refused by the read below with its message.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        ShowError(
            QObject::tr("Cannot open file %1: there is no such file").arg(FromFileSystem(path)));
        return {};
    }
    try {
        return machine::ReadWholeFile(path);
    } catch (const machine::FileError& e) {
        ShowError(FileErrorText(e));
        return {};
    }
}

bool FileCommands::Write(const std::string& path, std::string_view bytes) {
    try {
        machine::WriteWholeFile(path, bytes);
        return true;
    } catch (const machine::FileError& e) {
        ShowError(FileErrorText(e));
        return false;
    }
}

QString FileCommands::FileErrorText(const machine::FileError& e) const {
    using Reason = machine::FileError::Reason;
    const QString file = FromFileSystem(e.path);
    switch (e.reason) {
    case Reason::ReadOnly: return QObject::tr("%1 is read-only; use Save As").arg(file);
    case Reason::FolderNotWritable:
        return QObject::tr("The folder %1 cannot be written, so %2 was not saved; use Save As "
                           "to keep the program in a folder of your own.")
            .arg(FromFileSystem(machine::ContainingFolder(e.path)), FileNamePart(file));
    default: return CoreText(e.What());
    }
}

void FileCommands::ShowError(const QString& message) {
    ShowMessage(window_, QMessageBox::Critical, message);
}

} // namespace ui
