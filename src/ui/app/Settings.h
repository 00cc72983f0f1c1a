#pragma once
// What the workbench remembers between sessions (window geometry, text size, high
// contrast, recent files and folders), kept with QSettings under the program's own name. With
// nothing stored the window starts as it always has. They are kept only in the user's own
// configuration folder: where that is not known (HOME unset), they last for the session
// in a file of its own, and the start says once that they cannot be saved.

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace ui {

// The user's configuration folder: $XDG_CONFIG_HOME, else $HOME/.config; empty when
// neither names an absolute folder.
QString ConfigFolder();
// The file the settings are kept in: Brimsel/brimsel.conf in the configuration folder,
// else a file of this session only, which goes when the program ends.
QString SettingsFile();
// Why the settings cannot be saved, for the user; empty when they can.
QString SettingsProblem();

// The workbench's settings store (Brimsel/brimsel in the user's configuration folder).
inline QSettings AppSettings() {
    return QSettings(SettingsFile(), QSettings::IniFormat);
}

// Every key the workbench keeps, in one place.
// The main window's geometry and the places of its docks and toolbars.
inline constexpr char kGeometryKey[] = "window/geometry";
inline constexpr char kWindowStateKey[] = "window/state";
// The text size in points from the normal size, and whether high contrast is on.
inline constexpr char kTextSizeKey[] = "view/zoom";
inline constexpr char kHighContrastKey[] = "view/highContrast";
// The windows' language chosen with Help > Language ("" for the system's).
inline constexpr char kLanguageKey[] = "view/language";
// The run's speed in instructions per second (Project > Speed).
inline constexpr char kSpeedKey[] = "simulator/speed";
// The number format of the register grid and of the port grid.
inline constexpr char kRegisterFormatKey[] = "grids/registerFormat";
inline constexpr char kPortFormatKey[] = "grids/portFormat";
// The recent files, newest first, and the folder of the last file opened or saved.
inline constexpr char kRecentFilesKey[] = "files/recent";
inline constexpr char kLastFolderKey[] = "files/lastFolder";
// The device panel's wiring, as its text.
inline constexpr char kWiringKey[] = "devices/wiring";
// The groups of what is kept for one file (FileKey): its stop points, its exercise.
inline constexpr char kStopPointsGroup[] = "StopPoints";
inline constexpr char kExercisesGroup[] = "Exercises";

inline constexpr int kRecentFiles = 8;

// The key of what the settings keep for one file (its stop points, the exercise it
// belongs to): in group, named by the file's full path.
inline QString FileKey(const char* group, const QString& path) {
    return QString::fromLatin1(group) + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(path));
}

// Puts path first in the list of recent files, at most eight, without repeats.
inline QStringList WithRecent(QStringList files, const QString& path) {
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFiles)
        files.removeLast();
    return files;
}

} // namespace ui
