#include "ui/source/FileWatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace ui {

namespace {

// Long enough for an editor's write-and-rename to be over, short enough to feel at once.
constexpr int kSettleMs = 60;

} // namespace

FileWatch::FileWatch(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &FileWatch::CheckNow);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_,
            qOverload<>(&QTimer::start));
}

FileWatch::Stamp FileWatch::StampOf(const QString& path) {
    Stamp s;
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return s;
    s.exists = true;
    s.device = static_cast<uint64_t>(st.st_dev);
    s.inode = static_cast<uint64_t>(st.st_ino);
    s.size = static_cast<int64_t>(st.st_size);
    s.changedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return s;
}

void FileWatch::Watch(const QString& path) {
    settle_.stop();
    if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    path_ = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    Mark();
    if (path_.isEmpty()) return;
    // The folder tells of a name deleted, made again or renamed, which a watch on the
    // file itself does not outlive.
    const QString folder = QFileInfo(path_).absolutePath();
    if (QFileInfo(folder).isDir()) watcher_.addPath(folder);
    Rewatch();
}

void FileWatch::Rewatch() {
    if (!path_.isEmpty() && !watcher_.files().contains(path_) && QFileInfo::exists(path_))
        watcher_.addPath(path_);
}

void FileWatch::Mark() {
    marked_ = StampOf(path_);
    seen_ = marked_;
}

bool FileWatch::ChangedSinceMark() const {
    return !path_.isEmpty() && !(StampOf(path_) == marked_);
}

bool FileWatch::Exists() const {
    return StampOf(path_).exists;
}

QString FileWatch::FindRenamed() const {
    if (!marked_.exists) return {};
    QDirIterator it(QFileInfo(path_).absolutePath(), QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString candidate = it.next();
        const Stamp s = StampOf(candidate);
        if (s.exists && s.device == marked_.device && s.inode == marked_.inode) return candidate;
    }
    return {};
}

void FileWatch::CheckNow() {
    settle_.stop();
    if (path_.isEmpty()) return;
    // An editor that replaces the file drops the watch on the old one: it is taken up
    // again on the new.
    Rewatch();
    const Stamp now = StampOf(path_);
    if (now == seen_) return;
    if (!now.exists && followRenames_) {
        if (const QString renamed = FindRenamed(); !renamed.isEmpty()) {
            Watch(renamed);
            emit Renamed(renamed);
            return;
        }
    }
    seen_ = now;
    emit Changed();
}

} // namespace ui
