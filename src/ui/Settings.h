#pragma once
// What the workbench remembers between sessions (window geometry, text size, high
// contrast, recent files and folders), kept with QSettings under the program's own name. With
// nothing stored the window starts as it always has.

#include <QSettings>
#include <QString>
#include <QStringList>

namespace ui {

// The workbench's settings store (Brimsel/brimsel in the user's configuration folder).
inline QSettings AppSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Brimsel", "brimsel");
}

// The text size in points from the normal size, and whether high contrast is on.
inline constexpr char kTextSizeKey[] = "view/zoom";
inline constexpr char kHighContrastKey[] = "view/highContrast";

inline constexpr int kRecentFiles = 8;

// Puts path first in the list of recent files, at most eight, without repeats.
inline QStringList WithRecent(QStringList files, const QString& path) {
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFiles)
        files.removeLast();
    return files;
}

} // namespace ui
