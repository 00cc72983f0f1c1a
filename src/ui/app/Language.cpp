/*
 * Boils down what the settings, the environment or the system say about language to one of two
 * codes, "en" or "de". A valid stored choice wins; without one the four locale variables decide,
 * and Qt's own list of preferred languages is asked only when all four are empty. Each path ends
 * in English when nothing matches, so callers never see another code. InstallTranslators acts on
 * German alone.
 */
#include "ui/app/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include "ui/app/Settings.h"

namespace ui {

namespace {

// The language of one locale name: "de", "de_DE.UTF-8", "de@euro" are German.
QString LanguageOfLocale(const QString& locale) {
    // The cuts run from the right end of the name inwards: "de_DE.UTF-8" becomes "de_DE", then
    // "de". What is left is compared exactly, so "C" gives English.
    const QString code = locale.section(QLatin1Char('.'), 0, 0)
                             .section(QLatin1Char('@'), 0, 0)
                             .section(QLatin1Char('_'), 0, 0);
    return code == kGerman ? kGerman : kEnglish;
}

} // namespace

QString LanguageOfEnvironment(const QString& language, const QString& lcAll,
                              const QString& lcMessages, const QString& lang) {
    for (const QString& entry : language.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Entries in other languages are passed over: "fr:de_AT:en" gives "de".
        const QString code = entry.section(QLatin1Char('_'), 0, 0);
        if (code == kGerman || code == kEnglish) return code;
    }
    // The first variable that is set decides alone: "fr_FR" in lcAll gives English even when lang
    // is "de_DE".
    for (const QString& locale : {lcAll, lcMessages, lang})
        if (!locale.isEmpty()) return LanguageOfLocale(locale);
    return kEnglish;
}

QString LanguageOfUiLanguages(const QStringList& languages) {
    for (const QString& entry : languages) {
        const QString code = entry.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
        if (code == kGerman || code == kEnglish) return code;
    }
    return kEnglish;
}

QString SystemLanguage() {
    const QString language = qEnvironmentVariable("LANGUAGE");
    const QString lcAll = qEnvironmentVariable("LC_ALL");
    const QString lcMessages = qEnvironmentVariable("LC_MESSAGES");
    const QString lang = qEnvironmentVariable("LANG");
    if (language.isEmpty() && lcAll.isEmpty() && lcMessages.isEmpty() && lang.isEmpty())
        return LanguageOfUiLanguages(QLocale::system().uiLanguages());
    return LanguageOfEnvironment(language, lcAll, lcMessages, lang);
}

QString ChosenLanguage() {
    const QString stored = AppSettings().value(kLanguageKey).toString();
    return stored == kGerman || stored == kEnglish ? stored : SystemLanguage();
}

void SetChosenLanguage(const QString& code) {
    AppSettings().setValue(kLanguageKey, code);
}

void InstallTranslators(QCoreApplication& app, const QString& code) {
    if (code != kGerman) return;
    // The application owns the translator as its parent; installTranslator() takes no ownership.
    auto* own = new QTranslator(&app);
    if (own->load(QStringLiteral(":/translations/brimsel_de.qm")))
        QCoreApplication::installTranslator(own);
    // Qt's own texts, from the system's Qt translations.
    auto* qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
}

} // namespace ui
