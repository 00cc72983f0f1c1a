#pragma once
// What the main window's file commands do with files and dialogs: the open and save
// dialogs with their filters, the question before a file is replaced, reading and
// writing whole files, and the messages for what went wrong, worded for the user.

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

#include "machine/FileIo.h"

class QFileDialog;
class QWidget;

namespace ui {

// The path as the file system names it, and back.
std::string FileSystemName(const QString& path);
QString FromFileSystem(const std::string& name);
// The file-name part of a path, by the core's one rule (machine::FileNamePart).
QString FileNamePart(const QString& path);

class FileCommands {
  public:
    explicit FileCommands(QWidget* window) : window_(window) {}

    // OpenDialog1: a name that does not exist may be given (it starts an empty source).
    std::optional<QString> AskOpenName(const std::string& current);
    // SaveDialog1 (".s") and SaveDialog2 (".l"), each followed by the question before
    // an existing file is replaced; empty when cancelled or answered "No".
    std::optional<QString> AskSourceSaveName(const std::string& current);
    std::optional<QString> AskListingSaveName(const std::string& proposed);

    // The bytes of an existing file (empty for a name that does not exist yet), or
    // nothing after the error has been shown.
    std::optional<std::string> Read(const std::string& path);
    // Writes a whole file; false after the error has been shown.
    bool Write(const std::string& path, std::string_view bytes);

    QString FileErrorText(const machine::FileError& e) const;
    void ShowError(const QString& message);
    // Asks before a file that exists is replaced; false for "No".
    bool ConfirmReplace(const QString& path);

  private:
    void StartIn(QFileDialog& dialog, const QString& proposed);
    void RememberFolder(const QString& path);
    std::optional<QString> AskSaveName(const char* name, const QString& title, const char* suffix,
                                       const QStringList& filters, const QString& proposed);

    QWidget* window_;
};

} // namespace ui
