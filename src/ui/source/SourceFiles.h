#pragma once
// The main window's source file and the commands that read and write it: the file's
// name and the caption made from it, the question before the text goes, New, Open,
// Save, Save As and Save Listing As, the recent files and dropped files. A file whose
// text a NUL cut short is remembered, so that a Save over it asks first. The file is
// watched on disk: changed by another program while the text holds no changes, it is
// read again (the status bar says so); changed while the text holds changes, Save asks
// before it writes over the other program's text. A file deleted on disk stays in the
// editor, and Save writes it again.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/source/FileCommands.h"
#include "ui/source/FileWatch.h"

class QAction;
class QMainWindow;
class QMenu;

namespace workbench {
class Model;
}

namespace ui {

class ListingModel;
class MemoAdapter;
class SourceEdit;

class SourceFiles {
  public:
    // window shows the caption and the messages; simulating is the mode button that is
    // down in simulation mode, where Save and Save As write the listing.
    SourceFiles(QMainWindow& window, SourceEdit& editor, MemoAdapter& memo,
                const workbench::Model& model, const ListingModel& listing);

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
    void FillRecentMenu(QMenu* menu);

    // In the status bar and in a message box.
    void ShowFileError(const QString& message);
    void ShowFileError(const machine::FileError& e);

    // Runs whenever Save As has written the text under the name chosen (also the Save As
    // of a Save, of "Save Changes?" and of Compile).
    void SetNamedHandler(std::function<void()> named) { named_ = std::move(named); }
    // How many times the text was read again after another program changed its file.
    int Reloads() const { return reloads_; }
    // Looks at the file on disk now rather than when its changes have settled.
    void CheckFileNow() { watch_.CheckNow(); }

  private:
    // The text of a file just read, with its name in the caption and the recent files.
    void ShowOpened(const QString& path, const std::string& bytes);
    // Writes the editor's text to path; false (after telling the user) when it failed.
    bool WriteSource(const std::string& path);
    bool IsCutShort(const std::string& path) const;
    void SetCaptionFrom(const QString& path);
    void AddRecent(const QString& path);
    void OpenRecent(const QString& path);
    // The source file watched from now on, its bytes on disk now being bytes.
    void Follow(std::string_view bytes);
    // The file changed on disk, or was deleted.
    void FileChangedOnDisk();
    // The text read again from bytes, the file's, keeping the caret's place.
    void Reload(const std::string& bytes);
    // Before Save writes over the file another program changed: true for Overwrite (or
    // when it has not changed), false for Reload and Cancel.
    bool MayOverwrite(const std::string& path);

    QMainWindow& window_;
    SourceEdit& editor_;
    MemoAdapter& memo_;
    const workbench::Model& model_; // the mode, and whether Open may replace the text
    const ListingModel& listing_;
    FileCommands files_;
    std::string SourceFileName;
    QString caption_;
    FileWatch watch_;
    size_t knownBytes_ = 0; // the hash of the watched file's bytes as last read or written
    int reloads_ = 0;
    std::function<void()> named_;
    // The file last opened when a NUL cut its text short.
    struct CutShort {
        std::string path;
        size_t loaded = 0;
        size_t size = 0;
    } cutShort_;
};

} // namespace ui
