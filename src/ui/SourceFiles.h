#pragma once
// The main window's source file and the commands that read and write it: the file's
// name and the caption made from it, the question before the text goes, New, Open,
// Save, Save As and Save Listing As, the recent files and dropped files. A file whose
// text a NUL cut short is remembered, so that a Save over it asks first.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

#include "ui/FileCommands.h"

class QAbstractButton;
class QAction;
class QMainWindow;
class QMenu;

namespace ui {

class ListingModel;
class MemoAdapter;
class SourceEdit;

class SourceFiles {
  public:
    // window shows the caption and the messages; simulating is the mode button that is
    // down in simulation mode, where Save and Save As write the listing.
    SourceFiles(QMainWindow& window, SourceEdit& editor, MemoAdapter& memo,
                const QAbstractButton& simulating, const ListingModel& listing);

    // The source file, as the file system names it; empty while untitled.
    const std::string& FileName() const { return SourceFileName; }
    // Names the text's file without reading or writing it.
    void SetFileName(const std::string& path) { SourceFileName = path; }
    // "New" or the file-name part, without the "*" of a modified text.
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    // Asks whether to save a modified text; false when the command that asked must not
    // go on (Cancel, or a save that did not happen).
    bool QuerySaveChanges();
    void New();
    void Open();
    // Opens a file as Open does once its name is chosen; false when it could not be
    // read, and then nothing has changed.
    bool OpenSource(const QString& path);
    // Files dropped on the window: the first replaces the text as Open does; showEditor
    // runs once the file has been read, before its text is shown.
    void OpenDropped(const QStringList& paths, const std::function<void()>& showEditor);
    // A copy of bytes as a new, untitled text (an exercise's starter): modified, so that
    // it is not lost, and saved only where the user chooses. caption names it.
    void OpenCopy(const QString& caption, const std::string& bytes);
    // Save and the source's Save As: true when the text was written.
    bool Save();
    bool SaveAs();
    void SaveListingAs();
    // The recent files as the items of menu, each opening its file while open is enabled.
    void FillRecentMenu(QMenu* menu, const QAction* open);

    // In the status bar and in a message box.
    void ShowFileError(const QString& message);
    void ShowFileError(const machine::FileError& e);

  private:
    // The text of a file just read, with its name in the caption and the recent files.
    void ShowOpened(const QString& path, const std::string& bytes);
    // Writes the editor's text to path; false (after telling the user) when it failed.
    bool WriteSource(const std::string& path);
    bool IsCutShort(const std::string& path) const;
    void SetCaptionFrom(const QString& path);
    void AddRecent(const QString& path);
    void OpenRecent(const QString& path, const QAction* open);

    QMainWindow& window_;
    SourceEdit& editor_;
    MemoAdapter& memo_;
    const QAbstractButton& simulating_;
    const ListingModel& listing_;
    FileCommands files_;
    std::string SourceFileName;
    QString caption_;
    // The file last opened when a NUL cut its text short.
    struct CutShort {
        std::string path;
        size_t loaded = 0;
        size_t size = 0;
    } cutShort_;
};

} // namespace ui
