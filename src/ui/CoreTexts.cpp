/*
 * Puts the core's English messages into the window's language, by two ways. Finished English text
 * goes through Known, which looks it up in a table of whole messages and a table of patterns, then
 * tries it as a list or as a text with a parenthesised end, calling itself for the pieces. A
 * message that arrives as an id with arguments skips those tables: AppendCoreText fills the
 * catalogue's format for the language that CoreLanguage reads from the installed translation. Text
 * that the tables do not know comes out unchanged, so a missing entry shows English.
 */
#include "ui/CoreTexts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <optional>
#include <vector>

namespace ui {

namespace {

// The translation is looked up by this context and the English text together, so it must equal the
// literal in each QT_TRANSLATE_NOOP of the tables; with a different name the lookup would find
// nothing and the English would stay.
constexpr const char* kContext = "ui::CoreTexts";

// Messages the core writes whole.
const char* const kWhole[] = {
    // The assembler's errors.
    QT_TRANSLATE_NOOP("ui::CoreTexts", "Double Def"),
    QT_TRANSLATE_NOOP("ui::CoreTexts", "Unknown Symbol"),
    QT_TRANSLATE_NOOP("ui::CoreTexts", "Unknown Command"),
    QT_TRANSLATE_NOOP("ui::CoreTexts", "Phase Err"),
    QT_TRANSLATE_NOOP("ui::CoreTexts", "Include Loop"),
    QT_TRANSLATE_NOOP("ui::CoreTexts", "Include Too Deep"),
    QT_TRANSLATE_NOOP("ui::CoreTexts", "Program Too Large"),
    QT_TRANSLATE_NOOP("ui::CoreTexts", "Include Too Large"),
    QT_TRANSLATE_NOOP("ui::CoreTexts", "Include Outside Folder"),
    QT_TRANSLATE_NOOP("ui::CoreTexts", "Include Not Allowed"),
    // The assembler's warnings.
    QT_TRANSLATE_NOOP("ui::CoreTexts",
                      "the first run starts at address 1 and never executes this statement at "
                      "address 0; begin the program with ORG"),
    QT_TRANSLATE_NOOP("ui::CoreTexts",
                      "bytes from address 4096 on lie beyond the 4096-byte memory and overwrite "
                      "the start of the program"),
    QT_TRANSLATE_NOOP("ui::CoreTexts", "register"),
    QT_TRANSLATE_NOOP("ui::CoreTexts", "port"),
    // The verdicts of test cases.
    QT_TRANSLATE_NOOP("ui::CoreTexts", "expected a halt"),
    QT_TRANSLATE_NOOP("ui::CoreTexts", "expected no halt"),
    QT_TRANSLATE_NOOP("ui::CoreTexts", "not run: stopped before"),
    QT_TRANSLATE_NOOP("ui::CoreTexts",
                      "ended before its first instruction: the byte at R0 + 1 is erased"),
    // The upload's.
    QT_TRANSLATE_NOOP("ui::CoreTexts", "no end record: the file may be cut short"),
    QT_TRANSLATE_NOOP("ui::CoreTexts", "the board does not answer: no reply on DSR"),
};

// Messages with values in them: the pattern of the English text, and the text with
// the pattern's captures as %1, %2, ... in order.
struct Pattern {
    // A regular expression that must match the whole message, as Known anchors it at both ends.
    // Literal parentheses need a backslash, and a bare pair captures a value.
    const char* english;
    // The key for the translation. %1 stands for the first capture of english, %2 for the second,
    // so a capture added or removed there shifts the numbers here. A translation may place them in
    // another order.
    const char* text;
};

// The order counts, as the first pattern that matches wins. "Cannot open file a.asm: it is not a
// file" also fits the two more general "Cannot open file" patterns further down, and "%1; nothing
// written" would take the messages with a bad checksum or no data. A new pattern goes above the
// more general ones that fit the same text.
const Pattern kPatterns[] = {
    // The assembler's warnings.
    {R"((register|port) operand (.+) is a label \(value (-?\d+)\))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "%1 operand %2 is a label (value %3)")},
    {R"((register|port) operand (.+) is outside 0-15 \(value (-?\d+), its low 8 bits make the )"
     R"(first byte (\S+)\))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "%1 operand %2 is outside 0-15 (value %3, its low 8 "
                                        "bits make the first byte %4)")},
    {R"((register|port) operand (.+) is outside 0-15 \(value (-?\d+), taken as (\S+)\))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "%1 operand %2 is outside 0-15 (value %3, taken as %4)")},
    {R"(LDX value (-?\d+) is cut to 16 bits \(stored as (\d+)\))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "LDX value %1 is cut to 16 bits (stored as %2)")},
    {R"(DB value (-?\d+) is cut to 8 bits \(stored as (\d+)\))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "DB value %1 is cut to 8 bits (stored as %2)")},
    {R"((.+) is in column 1, where a name goes: the line places no byte \(indent the statement\))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "%1 is in column 1, where a name goes: the line places "
                                        "no byte (indent the statement)")},
    {R"(text (.+) after the label (.+) is ignored)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "text %1 after the label %2 is ignored")},
    {R"(text (.+) after the name (.+) is ignored)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "text %1 after the name %2 is ignored")},
    {R"(INCLUDE file (.+) not found: nothing included)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "INCLUDE file %1 not found: nothing included")},
    // File errors.
    {R"(Cannot open file (.+): it is not a file)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "Cannot open file %1: it is not a file")},
    {R"(Cannot create file (.+): the folder (.+) cannot be written)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "Cannot create file %1: the folder %2 cannot be written")},
    // With the system's reason, which stays as the system gives it.
    {R"(Cannot open file (.+): ([^:]+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "Cannot open file %1: %2")},
    {R"(Cannot read file (.+): ([^:]+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "Cannot read file %1: %2")},
    {R"(Cannot open file (.+))", QT_TRANSLATE_NOOP("ui::CoreTexts", "Cannot open file %1")},
    {R"(Cannot create file (.+))", QT_TRANSLATE_NOOP("ui::CoreTexts", "Cannot create file %1")},
    {R"(Cannot read file (.+))", QT_TRANSLATE_NOOP("ui::CoreTexts", "Cannot read file %1")},
    {R"((.+) is read-only)", QT_TRANSLATE_NOOP("ui::CoreTexts", "%1 is read-only")},
    // The verdicts of test cases.
    {R"((\S+) is (\S+), expected (\S+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "%1 is %2, expected %3")},
    {R"((\w+) write to (\S+) was (\S+), expected (\S+) \(at instruction (\d+)\))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "%1 write to %2 was %3, expected %4 (at instruction %5)")},
    {R"((\w+) write to (\S+) was (\S+) \(at instruction (\d+)\), expected no write)",
     QT_TRANSLATE_NOOP("ui::CoreTexts",
                       "%1 write to %2 was %3 (at instruction %4), expected no write")},
    {R"((\w+) write to (\S+) was (\S+) \(at instruction (\d+)\), expected only 1 write)",
     QT_TRANSLATE_NOOP("ui::CoreTexts",
                       "%1 write to %2 was %3 (at instruction %4), expected only 1 write")},
    {R"((\w+) write to (\S+) was (\S+) \(at instruction (\d+)\), expected only (\d+) writes)",
     QT_TRANSLATE_NOOP("ui::CoreTexts",
                       "%1 write to %2 was %3 (at instruction %4), expected only %5 writes")},
    {R"(no write to (\S+), expected (\d+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "no write to %1, expected %2")},
    {R"(only 1 write to (\S+), expected (\d+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "only 1 write to %1, expected %2")},
    {R"(only (\d+) writes to (\S+), expected (\d+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "only %1 writes to %2, expected %3")},
    {R"(ended at a halt after 1 instruction)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "ended at a halt after 1 instruction")},
    {R"(ended at a halt after (\d+) instructions)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "ended at a halt after %1 instructions")},
    {R"(stopped after 1 instruction)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "stopped after 1 instruction")},
    {R"(stopped after (\d+) instructions)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "stopped after %1 instructions")},
    {R"(ended at the limit of 1 instruction)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "ended at the limit of 1 instruction")},
    {R"(ended at the limit of (\d+) instructions)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "ended at the limit of %1 instructions")},
    // What is wrong with a breakpoint's condition, at a 1-based position of its text.
    {R"(position (\d+): (.+))", QT_TRANSLATE_NOOP("ui::CoreTexts", "position %1: %2")},
    {R"(expected AND or OR, not (.+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "expected AND or OR, not %1")},
    {R"(expected a relation \(=, <>, <, <=, >, >=\) at the end)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "expected a relation (=, <>, <, <=, >, >=) at the end")},
    {R"(expected a relation \(=, <>, <, <=, >, >=\), not (.+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "expected a relation (=, <>, <, <=, >, >=), not %1")},
    {R"(expected a register R1 to RF, a port P0 to PF or a number at the end)",
     QT_TRANSLATE_NOOP("ui::CoreTexts",
                       "expected a register R1 to RF, a port P0 to PF or a number at the end")},
    {R"(expected a register R1 to RF, a port P0 to PF or a number, not (.+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts",
                       "expected a register R1 to RF, a port P0 to PF or a number, not %1")},
    // Why a run stopped at a watchpoint or a breakpoint; the condition and the
    // instruction stay as the program writes them.
    {R"(watch (\S+) after (.+))", QT_TRANSLATE_NOOP("ui::CoreTexts", "watch %1 after %2")},
    {R"(watch after (.+))", QT_TRANSLATE_NOOP("ui::CoreTexts", "watch after %1")},
    {R"(breakpoint at (\S+) if (.+), pass (\d+), after (.+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "breakpoint at %1 if %2, pass %3, after %4")},
    {R"(breakpoint if (.+), pass (\d+), after (.+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "breakpoint if %1, pass %2, after %3")},
    {R"(breakpoint at (\S+), pass (\d+), after (.+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "breakpoint at %1, pass %2, after %3")},
    {R"(breakpoint, pass (\d+), after (.+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "breakpoint, pass %1, after %2")},
    {R"(breakpoint at (\S+) if (.+) after (.+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "breakpoint at %1 if %2 after %3")},
    {R"(breakpoint if (.+) after (.+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "breakpoint if %1 after %2")},
    {R"(breakpoint at (\S+) after (.+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "breakpoint at %1 after %2")},
    {R"(breakpoint after (.+))", QT_TRANSLATE_NOOP("ui::CoreTexts", "breakpoint after %1")},
    // The upload's progress and outcome.
    {R"((\d+) of (\d+) bytes written, (\d+) %, (\d+:\d\d) left)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "%1 of %2 bytes written, %3 %, %4 left")},
    {R"((\d+) of (\d+) bytes written, (\d+) %)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "%1 of %2 bytes written, %3 %")},
    {R"((\d+) bytes written \((.+)\), verified)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "%1 bytes written (%2), verified")},
    {R"((\d+) bytes written \((.+)\))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "%1 bytes written (%2)")},
    {R"((\d+) bytes written, verified)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "%1 bytes written, verified")},
    {R"((\d+) bytes written)", QT_TRANSLATE_NOOP("ui::CoreTexts", "%1 bytes written")},
    {R"(1 record beyond the 4096-byte flash skipped)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "1 record beyond the 4096-byte flash skipped")},
    {R"((\d+) records beyond the 4096-byte flash skipped)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "%1 records beyond the 4096-byte flash skipped")},
    {R"(No such file: (.+); nothing written)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "No such file: %1; nothing written")},
    {R"(Bad checksum in line (\d+) of (.+); nothing written)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "Bad checksum in line %1 of %2; nothing written")},
    {R"(Unsupported record type (\S+) in line (\d+) of (.+); nothing written)",
     QT_TRANSLATE_NOOP("ui::CoreTexts",
                       "Unsupported record type %1 in line %2 of %3; nothing written")},
    {R"(Extended address record \(type (\S+)\) in line (\d+) of (.+): addresses from (\S+) on )"
     R"(lie beyond the 4096-byte flash)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "Extended address record (type %1) in line %2 of %3: "
                                        "addresses from %4 on lie beyond the 4096-byte flash")},
    {R"(No data in (.+) \((.+)\); nothing written)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "No data in %1 (%2); nothing written")},
    {R"(No data in (.+); nothing written)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "No data in %1; nothing written")},
    {R"((.+); nothing written)", QT_TRANSLATE_NOOP("ui::CoreTexts", "%1; nothing written")},
    {R"(Cancelled after (\d+) bytes)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "Cancelled after %1 bytes")},
    {R"(Cancelled: port closed after (\d+) bytes)",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "Cancelled: port closed after %1 bytes")},
    {R"(Verify failed at address (\S+): wrote (\S+), read (\S+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "Verify failed at address %1: wrote %2, read %3")},
    {R"(stopped after (\d+) bytes)", QT_TRANSLATE_NOOP("ui::CoreTexts", "stopped after %1 bytes")},
    // A port's faults: the system's reason stays as the system gives it; what follows
    // "; " is the upload's own.
    {R"(the port's control lines cannot be set: ([^;]+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "the port's control lines cannot be set: %1")},
    {R"(the port's DSR line cannot be read: ([^;]+))",
     QT_TRANSLATE_NOOP("ui::CoreTexts", "the port's DSR line cannot be read: %1")},
};

// Declared ahead because Value and Known call each other: a capture can itself be a message. The
// recursion ends, since each pattern has fixed text around its captures and each step so works on
// a shorter text. An empty result means that the tables do not know the text.
std::optional<QString> Known(const QString& text);

// A captured value: an English ordinal ("first", "12th") as its number, which the
// translation places; a word or message the table knows, translated; else as it is.
QString Value(const QString& captured) {
    // The place in the list gives the number: "third" is at index 2 and becomes "3". The order
    // must stay.
    static const QStringList ordinals = {"first", "second",  "third",  "fourth", "fifth",
                                         "sixth", "seventh", "eighth", "ninth",  "tenth"};
    // Only the number goes on, because the ending or the word for an ordinal belongs to the
    // translated text around it.
    if (const qsizetype i = ordinals.indexOf(captured); i >= 0) return QString::number(i + 1);
    // Ordinals written with digits lose their ending here: "12th" gives "12".
    static const QRegularExpression numbered(R"(^(\d+)(st|nd|rd|th)$)");
    if (const auto m = numbered.match(captured); m.hasMatch()) return m.captured(1);
    // "register" in an operand warning is translated here by the whole messages, and the part
    // after "position 5: " by the patterns. A register name or a number normally matches nothing
    // and stays as it is.
    return Known(captured).value_or(captured);
}

// text with %1, %2, ... replaced by values[0], values[1], ...; a value is not read again.
QString PlaceValues(const QString& text, const QStringList& values) {
    // Built as a new string instead of replacing inside text, so the scan never passes over a
    // value already placed.
    QString made;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A percent sign without a digit after it is plain text, as the one after %3 in "%3 %, %4
        // left".
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1].isDigit()) {
            // One digit is read, so a text can hold %1 to %9; "%10" would be the first value
            // followed by "0".
            const int n = text[i + 1].digitValue();
            // A number without a value, such as %0 or %5 with four values, stays in the text as
            // written.
            if (n >= 1 && n <= values.size()) {
                made += values[n - 1];
                // Steps over the digit; the loop's own step then passes to the character after it.
                ++i;
                continue;
            }
        }
        made += text[i];
    }
    return made;
}

// Tries the cheapest and most exact reading first: a whole message, then a pattern, then a list of
// messages, then a message with another in parentheses. The result is empty when none fits, which
// lets a caller tell an unknown text from a known one that has no translation.
std::optional<QString> Known(const QString& text) {
    for (const char* whole : kWhole)
        if (text == QLatin1String(whole)) return QCoreApplication::translate(kContext, whole);
    // Compiled once, at the first call, and kept for the later ones.
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> made;
        // Keeps the order of kPatterns, since the index of a match is used below to find its text.
        // The anchoring keeps "(\d+) bytes written" from matching "12 bytes written, verified".
        for (const Pattern& p : kPatterns)
            made.emplace_back(QRegularExpression::anchoredPattern(QLatin1String(p.english)));
        return made;
    }();
    for (size_t i = 0; i < patterns.size(); ++i) {
        // A verdict with two differences, "R1 is 5, expected 7; R2 is 1, expected 3", fails here
        // because \S+ cannot cross a space. It is then split below, and each half matches by
        // itself.
        const QRegularExpressionMatch m = patterns[i].match(text);
        if (!m.hasMatch()) continue;
        // Qt gives back the key itself when no translation is installed or the entry is missing.
        const QString translated = QCoreApplication::translate(kContext, kPatterns[i].text);
        // Without a translation the core's own text stands, byte for byte.
        if (translated == QLatin1String(kPatterns[i].text)) return text;
        // The values go in in one pass, so that a value holding "%2" (a file name, a
        // student's text) stays as it is.
        QStringList values;
        // Starts at 1 because capture 0 is the whole match. Capture c lands at index c - 1, where
        // PlaceValues looks for %c.
        for (int c = 1; c <= m.lastCapturedIndex(); ++c)
            values.push_back(Value(m.captured(c)));
        return PlaceValues(translated, values);
    }
    // A verdict lists its differences with "; " and may end with how the run ended in
    // parentheses; an upload's outcome may end with the skipped records so.
    if (text.contains(QLatin1String("; "))) {
        // Done before the parentheses are looked at, so an ending such as "(stopped after 100
        // instructions)" stays with the last part, and the call for that part takes it off.
        QStringList parts = text.split(QLatin1String("; "));
        for (QString& part : parts) {
            const std::optional<QString> known = Known(part);
            // One unknown part makes the whole list unknown, so that a line is not half
            // translated.
            if (!known) return {};
            part = *known;
        }
        return parts.join(QLatin1String("; "));
    }
    if (text.endsWith(')')) {
        // Each " (" is tried from the left, as the message may hold parentheses of its own. In
        // "third write to P2 was 5 (at instruction 12), expected no write (stopped after 100
        // instructions)" the first one leaves a head that no pattern knows; the second splits it
        // rightly. The loop ends when indexOf gives -1.
        for (qsizetype at = text.indexOf(QLatin1String(" (")); at > 0;
             at = text.indexOf(QLatin1String(" ("), at + 1)) {
            const std::optional<QString> head = Known(text.left(at));
            // Skips the space and the opening parenthesis and drops the closing one, which are put
            // back around the translated end.
            const std::optional<QString> tail = Known(text.mid(at + 2).chopped(1));
            if (head && tail) return *head + QLatin1String(" (") + *tail + ')';
        }
    }
    return {};
}

} // namespace

// For text that the core has already written out in English.
QString CoreText(const QString& english) {
    return Known(english).value_or(english);
}

// The translation file names its own language: its entry for "en" holds a code such as "de".
// Without a translation the key "en" comes back, and a code that LanguageOfCode does not know
// gives English. The long description is part of the lookup key as well as a note to the
// translator, so changing it here loses the entry.
messages::Language CoreLanguage() {
    const QString code = QCoreApplication::translate(
        "ui::CoreTexts", "en",
        "The code of this translation's language, which chooses the catalogue of the core's "
        "messages (de)");
    return messages::LanguageOfCode(code.toStdString()).value_or(messages::Language::English);
}

namespace {

// Appends to out instead of returning a string, so that an inner message is written straight into
// its place in the outer one.
void AppendCoreText(QString& out, const messages::Message& m, messages::Language language,
                    ArgBytes bytes) {
    const std::string_view format = messages::FormatText(m.id, language);
    // The start of the format text not yet written out. It moves past each placeholder and never
    // beyond the end of the format.
    size_t from = 0;
    // The format's pieces are read as UTF-8 whatever bytes says, which concerns the arguments
    // alone. Cutting at a placeholder cannot split a character, as '%' and the digits are single
    // bytes in UTF-8.
    const auto text = [&](std::string_view piece) {
        out += QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
    };
    // Written as i + 1 < size because size - 1 would wrap around for an empty format.
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%' || format[i + 1] < '1' || format[i + 1] > '9') continue;
        // With "%1 is %2" the first placeholder writes an empty piece and sets from to 2; the
        // second, at index 6, writes the four characters " is " and sets from to 8.
        text(format.substr(from, i - from));
        from = i + 2;
        const size_t n = static_cast<size_t>(format[++i] - '0');
        // A placeholder without an argument vanishes, since from is already past it; PlaceValues,
        // by contrast, leaves it standing.
        if (n > m.args.size()) continue;
        const messages::Arg& a = m.args[n - 1];
        switch (a.kind) {
        case messages::Arg::Kind::Text:
            // The caller knows how the argument's bytes are encoded; the wrong choice garbles
            // letters beyond ASCII. Going through c_str() ends the text at a zero byte.
            out += bytes == ArgBytes::Latin1 ? QString::fromLatin1(a.text.c_str())
                                             : QString::fromUtf8(a.text.c_str());
            break;
        case messages::Arg::Kind::Ordinal: {
            std::string ordinal;
            // The argument carries the number as digits, and an empty one counts as 0. Text that
            // does not begin with a number makes stoull throw.
            messages::AppendOrdinal(ordinal, a.text.empty() ? 0 : std::stoull(a.text), language);
            text(ordinal);
            break;
        }
        case messages::Arg::Kind::Inner:
            // The inner message takes the same language and byte encoding. Only the first element
            // is used, and an empty list adds nothing.
            if (!a.inner.empty()) AppendCoreText(out, a.inner.front(), language, bytes);
            break;
        }
    }
    // The rest after the last placeholder, or the whole format when it has none.
    text(format.substr(from));
}

} // namespace

// The language is asked for once here and handed down, so a message and those inside it come from
// the same catalogue.
QString CoreText(const messages::Message& m, ArgBytes bytes) {
    QString out;
    AppendCoreText(out, m, CoreLanguage(), bytes);
    return out;
}

} // namespace ui
