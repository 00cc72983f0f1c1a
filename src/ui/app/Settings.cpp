#include "ui/app/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>

#include "ui/app/AppName.h"

namespace ui {

namespace {

QString AbsoluteFolderFrom(const char* variable) {
    const QString value = qEnvironmentVariable(variable);
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

} // namespace

QString ConfigFolder() {
    // Where QSettings would look, without its fall-back to "/" for a HOME that is not
    // set: settings written there would land in /.config, or fail without a word.
    if (QString xdg = AbsoluteFolderFrom("XDG_CONFIG_HOME"); !xdg.isEmpty()) return xdg;
    if (const QString home = AbsoluteFolderFrom("HOME"); !home.isEmpty() && home != "/")
        return home + "/.config";
    return {};
}

QString SettingsFile() {
    if (const QString folder = ConfigFolder(); !folder.isEmpty())
        return folder + QLatin1Char('/') + QLatin1String(kAppName) + "/brimsel.conf";
    static const QTemporaryDir session(QDir::tempPath() + "/brimsel-settings-XXXXXX");
    return session.filePath("brimsel.conf");
}

QString SettingsProblem() {
    if (ConfigFolder().isEmpty())
        return QObject::tr("Settings cannot be saved: the user's configuration folder is not "
                           "known (HOME is not set).");
    // The file, or the nearest folder on its way that exists, must take a write.
    QFileInfo at(SettingsFile());
    while (!at.exists() && at.absoluteFilePath() != at.absolutePath())
        at = QFileInfo(at.absolutePath());
    const bool writable =
        at.exists() && at.isWritable() && (at.isDir() || at.absoluteFilePath() == SettingsFile());
    if (writable) return {};
    return QObject::tr("Settings cannot be saved: %1 cannot be written.")
        .arg(QDir::toNativeSeparators(SettingsFile()));
}

} // namespace ui
