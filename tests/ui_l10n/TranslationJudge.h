#pragma once
// Tells English from German in what the windows show, from the translation file
// itself: a text is English when it is the source of an entry (its %1 standing for
// anything) whose German differs; a text of our own windows is known when it is the
// German of an entry. Texts that are the same in both languages are listed in
// kSameInBoth, and the file must agree with that list.

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

#include "messages/Messages.h"

namespace l10ntest {

// Texts that German writes as English does: each is correct German as it stands.
inline const QStringList kSameInBoth = {
    "Simulation", // the mode button in simulation mode: the German word is the same
    "Port",       // the Connection window's blinking caption; "Port" is the German term too
    "Ports",      // the port grid's label
    "LEDs",       // the device kind
    "Bytes",      // the disassembly's column
    "ASCII",      // the memory view's column of characters
    "Tests",      // the Tests dock; German plural of "Test"
    "(hex)",      // the Connection window's note beside the PC box
    "Listing",    // the listing pane's name; German uses the word as it stands
    "Normal",     // View > Text Size > Normal
    "%1: %2",     // a name and its value, as a screen reader hears a cell
    "= %1",       // a watchpoint's value in the Breakpoints dock
    "EQU",        // a symbol's kind: the directive's name
    "Name",       // the Symbols dock's column
    "Operation",  // the Profile dock's column; the German word is the same
    "Register",   // the register grid's first column, as a screen reader hears it
};

// Texts that are no words of either language, or names: register and port names, the
// board's serial ports, the program's name, the languages named in their own language
// on Help > Language, the Connection window's proposed file name, and files (a window
// title, a recent file with its number).
inline bool IsName(const QString& text) {
    static const QRegularExpression names(
        R"(^([RP][0-9A-F]|PC|COM\d+|Brimsel|English|Deutsch|hexname)$)");
    static const QRegularExpression file(R"(^(\d+ )?\S*\.(s|asm|hex|HEX|l|toml)$)");
    return names.match(text).hasMatch() || file.match(text).hasMatch();
}

// Qt's own English texts of the dialogs and menus that the windows use; with Qt's
// German translation loaded none of them shows.
inline const QStringList kQtEnglish = {
    "Look in:",
    "File name:",
    "Files of type:",
    "Yes",
    "No",
    "Cancel",
    "Open",
    "Save",
    "Back",
    "Forward",
    "Parent Directory",
    "Create New Folder",
    "List View",
    "Detail View",
    "Undo",
    "Redo",
    "Cut",
    "Copy",
    "Paste",
    "Delete",
    "Select All",
    "Size",
    "Date Modified",
    "Close",
    "Discard",
    "Don't Save",
};

// A text as the user reads it: without the accelerator's "&", the "[*]" of a window
// title, the shortcut after a tab in a menu item, and surrounding space.
inline QString Readable(QString text) {
    text.remove(QLatin1String("[*]"));
    text = text.section(QLatin1Char('\t'), 0, 0);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i; // "&&" is one "&"; "&x" is x
        }
        out += text[i];
    }
    return out.trimmed();
}

// Whether a text holds a word at all (two letters in a row).
inline bool HasWord(const QString& text) {
    static const QRegularExpression word(R"(\p{L}\p{L})");
    return word.match(text).hasMatch();
}

class TranslationJudge {
  public:
    struct Entry {
        QString context, source, translation;
    };

    explicit TranslationJudge(const QString& tsPath) {
        QFile file(tsPath);
        if (!file.open(QIODevice::ReadOnly)) return;
        QXmlStreamReader xml(&file);
        QString context;
        Entry entry;
        while (!xml.atEnd()) {
            if (!xml.readNextStartElement()) continue;
            const auto name = xml.name();
            if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                entry = {context, {}, {}};
            } else if (name == QLatin1String("source")) {
                entry.source = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                const bool finished = xml.attributes().value("type").isEmpty();
                // The text, or the plural forms of a text with %n.
                QStringList forms;
                QString text;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isCharacters()) text += xml.text();
                    if (xml.isStartElement()) forms << xml.readElementText();
                    if (xml.isEndElement() && xml.name() == QLatin1String("translation")) break;
                }
                // An unfinished entry shows its English source.
                if (!finished) forms = QStringList{QString()};
                for (const QString& form : forms.isEmpty() ? QStringList{text} : forms)
                    entries_.push_back({entry.context, entry.source, form});
            }
        }
        for (const Entry& e : entries_) {
            if (e.translation.isEmpty()) {
                AddPattern(english_, e.source);
                continue;
            }
            if (Readable(e.source) == Readable(e.translation)) {
                AddPattern(german_, e.source);
                continue;
            }
            for (const QString& part : e.source.split(";;"))
                AddPattern(english_, part);
            for (const QString& part : e.translation.split(";;"))
                AddPattern(german_, part);
        }
        // The core's messages have their German in the core's own catalogue.
        for (size_t i = 0; i < messages::kIdCount; ++i) {
            const auto id = static_cast<messages::Id>(i);
            const auto text = [id](messages::Language language) {
                const std::string_view t = messages::FormatText(id, language);
                return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
            };
            const QString english = text(messages::Language::English);
            const QString german = text(messages::Language::German);
            if (english != german) AddPattern(english_, english);
            AddPattern(german_, german);
        }
    }

    const std::vector<Entry>& Entries() const { return entries_; }

    // An English text of the windows (or Qt's), with the entry it comes from.
    bool IsEnglish(const QString& shown) const {
        const QString text = Readable(shown);
        if (!HasWord(text) || kSameInBoth.contains(text) || IsName(text)) return false;
        if (kQtEnglish.contains(text)) return true;
        return Matches(english_, text) && !Matches(german_, text);
    }
    // A text of our own windows that the translation knows as German, or one that
    // needs none.
    bool IsKnownGerman(const QString& shown) const {
        const QString text = Readable(shown);
        return !HasWord(text) || kSameInBoth.contains(text) || IsName(text) ||
               Matches(german_, text);
    }

  private:
    // The text with each %1 (or %n) standing for any text; a pattern that is little
    // more than its placeholders would match anything, and is left out.
    static void AddPattern(std::vector<QRegularExpression>& into, const QString& text) {
        static const QRegularExpression placeholder(R"(%(\d|n))");
        const QString plain = Readable(text);
        QString literal = plain;
        literal.remove(placeholder);
        if (!HasWord(literal)) return;
        if (literal != plain && literal.count(QRegularExpression(R"(\p{L})")) < 3) return;
        QString pattern;
        qsizetype at = 0;
        for (auto it = placeholder.globalMatch(plain); it.hasNext();) {
            const auto m = it.next();
            pattern += QRegularExpression::escape(plain.mid(at, m.capturedStart() - at)) + "(.*)";
            at = m.capturedEnd();
        }
        pattern += QRegularExpression::escape(plain.mid(at));
        into.emplace_back(QRegularExpression::anchoredPattern(pattern),
                          QRegularExpression::DotMatchesEverythingOption);
    }
    static bool Matches(const std::vector<QRegularExpression>& patterns, const QString& text) {
        for (const QRegularExpression& p : patterns)
            if (p.match(text).hasMatch()) return true;
        return false;
    }

    std::vector<Entry> entries_;
    std::vector<QRegularExpression> english_, german_;
};

} // namespace l10ntest
