#pragma once
// A file watched on disk through the changes other programs make to it: written over,
// replaced by an editor that writes a new file and renames it onto the name, deleted,
// made again, or renamed within its folder. The watch is on the file and on its folder,
// so a name that comes back after a deletion is seen; a burst of changes (a write, then
// a rename) settles for a moment before it is looked at. What the file is on disk is
// compared by its identity, size and time of change with the state last marked as
// known: the owner marks it after reading or writing the file itself.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

namespace ui {

class FileWatch : public QObject {
    Q_OBJECT
  public:
    explicit FileWatch(QObject* parent = nullptr);

    // Watches path from now on (empty: nothing) and marks the file as it is now.
    void Watch(const QString& path);
    const QString& Path() const { return path_; }
    // The file as it is on disk now counts as known: after it was read or written here.
    void Mark();
    // True when the file on disk is not the one last marked (changed, made again or gone).
    bool ChangedSinceMark() const;
    bool Exists() const;
    // A file renamed within its folder is followed to its new name (Renamed) instead of
    // counting as gone.
    void SetFollowRenames(bool follow) { followRenames_ = follow; }
    // Looks at the file now rather than when the changes have settled.
    void CheckNow();

  signals:
    // The file on disk differs from what it was at the last look: written, replaced,
    // deleted or made again.
    void Changed();
    // The file marked now has the name path in its folder (with SetFollowRenames).
    void Renamed(const QString& path);

  private:
    struct Stamp {
        bool exists = false;
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t changedNs = 0; // the time of the last change of the contents or the name
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const QString& path);
    // The file of the folder with the marked file's identity, if one has it.
    QString FindRenamed() const;
    void Rewatch();

    QFileSystemWatcher watcher_;
    QTimer settle_;
    QString path_;
    Stamp marked_;
    Stamp seen_;
    bool followRenames_ = false;
};

} // namespace ui
