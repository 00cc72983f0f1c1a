#pragma once
// The language of the windows: English, the language their texts are written in, or
// German from the translation compiled into the program, with Qt's own German texts
// (dialog buttons, the file dialog, the editors' context menus). It follows the
// system's locale until Help > Language chooses one, which is remembered and applies
// from the next start. The command-line tool stays English.

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace ui {

// The languages the windows speak, by their codes.
inline const QString kEnglish = QStringLiteral("en");
inline const QString kGerman = QStringLiteral("de");

// The language of a locale's environment, as gettext reads it: the first language of
// LANGUAGE (a list separated by ":") that the windows speak, else the first of LC_ALL,
// LC_MESSAGES and LANG that is set. A German locale ("de", "de_AT.UTF-8") gives German,
// anything else English.
QString LanguageOfEnvironment(const QString& language, const QString& lcAll,
                              const QString& lcMessages, const QString& lang);
// The language of the user's preferred languages as the system lists them
// (QLocale::uiLanguages(): "de-DE", "en-GB", ...): the first that the windows speak,
// else English.
QString LanguageOfUiLanguages(const QStringList& languages);
// The language of this process's environment; where none of those variables is set (as
// on Windows, or a desktop that sets none), the system's preferred languages.
QString SystemLanguage();

// The language chosen with Help > Language, or the system's when none was chosen.
QString ChosenLanguage();
// Remembers the choice for the next start.
void SetChosenLanguage(const QString& code);

// Installs the translators of code on the application; English needs none.
void InstallTranslators(QCoreApplication& app, const QString& code);

} // namespace ui
