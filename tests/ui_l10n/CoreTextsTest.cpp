// The core's messages as the window shows them: in German by their ids from the core's
// German catalogue once the windows' German translation is installed (each message made
// here by the core itself where the core can be asked for it), in English without; and
// the language a locale's environment selects.

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "classroom/CaseRun.h"
#include "link/Upload.h"
#include "machine/FileIo.h"
#include "messages/Messages.h"
#include "sim/Conditions.h"
#include "ui/app/CoreTexts.h"
#include "ui/app/Language.h"

// Feeds one table of core messages to two data-driven tests, so every row is checked with the
// German translator installed and again without it. Helpers at the top run the assembler, the file
// reader, the case judge and the upload reporter to obtain real messages; other rows compose
// theirs by id. The English expectation is computed from the message itself, while the German is
// written out by hand. Two further tables check how a language is picked from environment values
// or from an ordered list of language tags, passed as plain arguments. The metatype declaration
// lets a message travel as a table column.
Q_DECLARE_METATYPE(messages::Message)

namespace {

using messages::Id;
using messages::Make;

// The warnings of a program with one slip of each kind the assembler warns of.
std::vector<messages::Message> WarningMessages() {
    // The six source lines yield seven warnings, because the first one is both cut to 16 bits and
    // placed at address 0. The table picks warnings by index, so adding or reordering a line here
    // shifts the expectations there.
    machine::Machine m;
    assembler::Assembler a;
    const std::vector<std::string> lines = {
        "        LDX R1,70000", // at address 0 without ORG; cut to 16 bits
        "LOOP:   DB 300",       // cut to 8 bits
        "        LDX LOOP,1",   // a label as the register
        "        LDX 17,1",     // outside 0-15
        "        INX 20",       // outside 0-15, taken as R4
        "INX A",                // a statement where a name goes
    };
    const assembler::CompileResult r = assembler::Compile(m, a, lines, "slips.s", false);
    std::vector<messages::Message> found;
    // Takes each warning as a structured message, with its id and values, rather than as finished
    // text; only that form can be shown in another language later.
    for (size_t i = 0; i < r.warnings.size(); ++i)
        found.push_back(r.warnings.MessageOf(i));
    return found;
}

// The warning about an INCLUDE of a file that is not there, as the assembler words it.
messages::Message MissingIncludeMessage() {
    machine::Machine m;
    assembler::Assembler a;
    // The ORG line keeps the address 0 warning away, so the missing INCLUDE is the first warning
    // and index 0 finds it.
    const std::vector<std::string> lines = {"        ORG", "        INCLUDE /nonexistent/Show.s",
                                            "        MLT"};
    const assembler::CompileResult r = assembler::Compile(m, a, lines, "/nonexistent/p.s", false);
    // Without a warning an empty message comes back instead of an access past the end, and the row
    // then fails on its text.
    return r.warnings.empty() ? messages::Message{} : r.warnings.MessageOf(0);
}

// Builds a report by hand and lets the core word it. The bad line is 3 for every outcome, but it
// shows only where the wording names a line, as for a wrong checksum.
messages::Message UploadText(hwlink::UploadReport::Outcome outcome, int32_t written,
                             int32_t skipped, bool verified) {
    hwlink::UploadReport r;
    r.outcome = outcome;
    r.fileName = r.usedFile = "prog.hex";
    r.written = written;
    r.skipped = skipped;
    r.verified = verified;
    r.badLine = 3;
    return hwlink::UploadMessage(r);
}

// Gets the message out of the exception that reading the path throws; withReason picks the form
// that appends the system's reason. If the file could be read, the empty message returned would
// make the row fail.
messages::Message FileErrorText(const std::string& path, bool withReason = false) {
    try {
        machine::ReadWholeFile(path);
    } catch (const machine::FileError& e) {
        return withReason ? e.Reasoned() : e.What();
    }
    return {};
}

// A case's verdict as the core judges a run.
messages::Message Verdict(const classroom::TestCase& c, classroom::CaseRun run) {
    // The run is taken by value and moved on, so a caller's run stays usable after the call.
    return classroom::JudgeCase(c, std::move(run)).reason;
}

} // namespace

// The translator is a member because Qt keeps only a pointer to an installed one: it has to
// outlive its installation. Table() is no slot, so Qt Test does not run it as a test of its own;
// the two _data slots call it.
class CoreTextsTest : public QObject {
    Q_OBJECT

    QTranslator german_;

    // Core messages, their English (what brimsel-cli prints) and their German, the
    // composed ones included.
    void Table() {
        QTest::addColumn<messages::Message>("message");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");
        // Adds one row. The message is turned into English at once, so a report or error object
        // may be changed and reused for the next row.
        const auto row = [](const char* name, const messages::Message& m, const char* german) {
            QTest::newRow(name) << m << QString::fromStdString(messages::Text(m))
                                << QString::fromUtf8(german);
        };
        row("error", messages::Message{assembler::ErrorId(3), {}, {}, -1}, "Unbekannter Befehl");
        row("error include", messages::Message{assembler::ErrorId(10), {}, {}, -1},
            "INCLUDE außerhalb des Ordners");
        // The numbers follow from the cuts: 70000 - 65536 = 4464 for the 16-bit value.
        const std::vector<messages::Message> w = WarningMessages();
        // A mismatch leaves Table() here, before w[0] to w[6] are indexed.
        QCOMPARE(w.size(), size_t{7});
        // Each warning as the core made it.
        row("warning ldx cut", w[0],
            "LDX-Wert 70000 wird auf 16 Bit gekürzt (gespeichert als 4464)");
        row("warning no org", w[1],
            "der erste Lauf beginnt an Adresse 1 und führt diese Anweisung an Adresse 0 nie aus; "
            "beginnen Sie das Programm mit ORG");
        // 300 - 256 = 44, the low 8 bits.
        row("warning db cut", w[2], "DB-Wert 300 wird auf 8 Bit gekürzt (gespeichert als 44)");
        // LOOP has the value 3 because the LDX before it occupies addresses 0 to 2.
        row("warning label", w[3], "Register-Operand LOOP ist eine Marke (Wert 3)");
        // 17 is 11H, and it fits in 8 bits unchanged.
        row("warning outside", w[4],
            "Register-Operand 17 liegt außerhalb von 0-15 (Wert 17, seine unteren 8 Bit ergeben "
            "das erste Byte 11H)");
        // 20 - 16 = 4, hence R4.
        row("warning taken as", w[5],
            "Register-Operand 20 liegt außerhalb von 0-15 (Wert 20, genommen als R4)");
        row("warning column 1", w[6],
            "INX steht in Spalte 1, wo ein Name hingehört: Die Zeile legt kein Byte ab (rücken "
            "Sie die Anweisung ein)");
        row("warning include", MissingIncludeMessage(),
            "INCLUDE-Datei /nonexistent/Show.s nicht gefunden: nichts eingefügt");
        row("file error", FileErrorText("/nonexistent/x.s"),
            "Datei /nonexistent/x.s kann nicht geöffnet werden");
        // The system's reason stays as the system gives it (the C locale's here).
        row("file error with reason", FileErrorText("/nonexistent/x.s", true),
            "Datei /nonexistent/x.s kann nicht geöffnet werden: No such file or directory");
        // A message can be a value of another one: the inner text has to be translated too, while
        // the reason is passed through as it is.
        row("include unreadable",
            Make(Id::WithReason, Make(Id::CannotReadFile, "/proc/self/mem"), "Input/output error"),
            "Datei /proc/self/mem kann nicht gelesen werden: Input/output error");
        // The verdicts: differences joined by "; ", how the run ended in parentheses.
        classroom::TestCase c;
        // Expects 6 in R1; the pair {false, 1} is what the verdict names R1.
        c.expect = {{{false, 1}, 6}};
        c.halt = true;
        // This run misses both expectations: R1 holds 5 instead of 6, and it ended at the limit
        // instead of at a halt. The judged verdict therefore joins two differences.
        classroom::CaseRun stopped;
        stopped.regs[1] = 5;
        stopped.end = sim::RunEnd::Limit;
        stopped.executed = 100;
        // Nests three levels by hand: two differences joined by Both, then Aside to put the ending
        // in parentheses. It does not use the run above; the next row does.
        row("verdict",
            Make(Id::Aside,
                 Make(Id::Both, Make(Id::CellIs, "R1", "$0005", "$0006"), Make(Id::ExpectedHalt)),
                 Make(Id::StoppedAfter, 100)),
            "R1 ist $0005, erwartet $0006; Halt erwartet (angehalten nach 100 Befehlen)");
        row("verdict judged", Verdict(c, stopped),
            "R1 ist $0005, erwartet $0006; Halt erwartet (an der Grenze von 100 Befehlen beendet)");
        classroom::TestCase twelve;
        // The parentheses matter: they make eleven zeros, where braces would make the two values
        // 11 and 0. With the 7 appended, twelve writes to P1 are expected.
        twelve.writes = {{1, std::vector<uint16_t>(11, 0)}};
        twelve.writes[0].values.push_back(7);
        classroom::CaseRun wrong;
        // Eleven writes of 0 match, so the first difference is the twelfth, 6 against 7. The third
        // number of a write is the instruction the verdict cites, here 8.
        for (uint64_t i = 0; i < 11; ++i)
            wrong.writes.push_back({1, 0, i + 1});
        wrong.writes.push_back({1, 6, 8});
        wrong.end = sim::RunEnd::Halt;
        wrong.executed = 20;
        row("verdict ordinal", Verdict(twelve, wrong),
            "12. Schreibzugriff auf P1 war $0006, erwartet $0007 (bei Befehl 8)");
        // The Ordinal type marks which number is a rank: 5 becomes "5." in German, while 9 and 4
        // stay plain numbers.
        row("verdict exact writes",
            Make(Id::WriteExpectedOnly, messages::Ordinal{5}, "P1", "$0000", 9, 4),
            "5. Schreibzugriff auf P1 war $0000 (bei Befehl 9), erwartet nur 4 Schreibzugriffe");
        // No expected write at all has an id of its own, since the wording then carries no count.
        row("verdict no write", Make(Id::WriteExpectedNone, messages::Ordinal{1}, "P2", "$0001", 3),
            "1. Schreibzugriff auf P2 war $0001 (bei Befehl 3), erwartet kein Schreibzugriff");
        row("verdict few writes", Make(Id::OnlyOneWrite, "P2", 3),
            "nur 1 Schreibzugriff auf P2, erwartet 3");
        classroom::CaseRun halted;
        halted.end = sim::RunEnd::Halt;
        // One instruction checks the singular, "1 Befehl", against the plural used for 100 above.
        halted.executed = 1;
        row("verdict halt", classroom::EndMessage(halted), "an einem Halt beendet nach 1 Befehl");
        using Outcome = hwlink::UploadReport::Outcome;
        row("upload written", UploadText(Outcome::Written, 12, 2, true),
            "12 Bytes geschrieben (2 Datensätze jenseits des 4096-Byte-Flashs übersprungen), "
            "geprüft");
        row("upload checksum", UploadText(Outcome::BadChecksum, 0, 0, false),
            "Falsche Prüfsumme in Zeile 3 von prog.hex; nichts geschrieben");
        // Only usedFile is set here, so the name in the text comes from that field. The type is
        // shown with two digits (4 as 04) and the address in hexadecimal without a prefix (0x10000
        // as 10000).
        hwlink::UploadReport far;
        far.outcome = Outcome::ExtendedAddress;
        far.usedFile = "prog.hex";
        far.badLine = 1;
        far.badType = 4;
        far.extendedAddress = 0x10000;
        row("upload extended address", hwlink::UploadMessage(far),
            "Erweiterter Adressdatensatz (Typ 04) in Zeile 1 von prog.hex: Adressen ab 10000 "
            "liegen jenseits des 4096-Byte-Flashs; nichts geschrieben");
        row("upload no file", UploadText(Outcome::NoFile, 0, 0, false),
            "Keine solche Datei: prog.hex; nichts geschrieben");
        row("upload no end record", UploadText(Outcome::NoEndRecord, 0, 0, false),
            "kein Ende-Datensatz: die Datei ist vielleicht abgeschnitten; nichts geschrieben");
        // One byte counts as written here, and the text makes no claim that nothing was.
        row("upload no answer", UploadText(Outcome::NoAnswer, 1, 0, false),
            "die Platine antwortet nicht: keine Antwort auf DSR");
        // A port's fault: the system's reason as the system gives it.
        row("line fault", Make(Id::LinesCannotBeSet, "Input/output error"),
            "die Steuerleitungen des Ports lassen sich nicht setzen: Input/output error");
        hwlink::UploadReport fault;
        fault.outcome = Outcome::LineFault;
        fault.error = Make(Id::LinesCannotBeSet, "Inappropriate ioctl for device");
        row("line fault, nothing written", hwlink::UploadMessage(fault),
            "die Steuerleitungen des Ports lassen sich nicht setzen: Inappropriate ioctl for "
            "device; nichts geschrieben");
        // The same report again with another error and 20 bytes written: the ending changes from
        // "nothing written" to "stopped after 20 bytes".
        fault.error = Make(Id::DsrCannotBeRead, "Input/output error");
        fault.written = 20;
        row("dsr fault, stopped", hwlink::UploadMessage(fault),
            "die DSR-Leitung des Ports lässt sich nicht lesen: Input/output error; abgebrochen "
            "nach 20 Bytes");
        // Why a run stopped: the words translated, the condition and the instruction kept.
        row("stop watch", Make(Id::StopWatch, "P1=7", "LOOP+2 WRX P1"),
            "Überwachung P1=7 nach LOOP+2 WRX P1");
        row("stop breakpoint", Make(Id::StopBreakpoint, "00A BNX R7"),
            "Haltepunkt nach 00A BNX R7");
        row("stop condition and pass",
            Make(Id::StopBreakpointAtIfPass, "BACK", "R1 >= 30 AND R5 < 5", 3, "LOOP ADX R5"),
            "Haltepunkt bei BACK wenn R1 >= 30 AND R5 < 5, Durchlauf 3, nach LOOP ADX R5");
        row("stop pass", Make(Id::StopBreakpointPass, 2, "LOOP ADX R5"),
            "Haltepunkt, Durchlauf 2, nach LOOP ADX R5");
        // What is wrong with a condition, as the parser itself words it.
        sim::ConditionError why;
        // Only the error is of interest, so the result is ignored. The text has 13 characters and
        // positions count from 1, so the missing comparison is reported at 14, just past the end.
        sim::Condition::Parse("R3 = 5 AND R2", &why);
        row("condition", why.What(), "Stelle 14: Vergleich (=, <>, <, <=, >, >=) am Ende erwartet");
        // Overwrites the error of the previous parse, whose row is already built. X is the sixth
        // character.
        sim::Condition::Parse("R3 = X", &why);
        row("condition operand", why.What(),
            "Stelle 6: Register R1 bis RF, Port P0 bis PF oder Zahl erwartet, nicht X");
        // Before: the values went in one at a time, so a value holding "%3" took the
        // third value too.
        row("value with a place holder", Make(Id::CellIs, "R%3", "$0005", "$0006"),
            "R%3 ist $0005, erwartet $0006");
        // Plain text has no translation to look up, so both languages show it alike.
        row("text without an id stays", messages::Plain("a message no table knows"),
            "a message no table knows");
    }

  private slots:
    // Only loads the translation; installing it is left to the German test. If loading fails, Qt
    // Test runs none of the tests.
    void initTestCase() { QVERIFY(german_.load(":/translations/brimsel_de.qm")); }

    void germanFromTheCoresIds_data() { Table(); }
    void germanFromTheCoresIds() {
        QFETCH(messages::Message, message);
        QFETCH(QString, german);
        QCoreApplication::installTranslator(&german_);
        const QString shown = ui::CoreText(message);
        // Removed before the comparison, because a failing QCOMPARE returns from the function at
        // once and would leave German installed for the English rows.
        QCoreApplication::removeTranslator(&german_);
        QCOMPARE(shown, german);
    }

    // Without the translation every message stands as the command-line tool prints it,
    // byte for byte.
    void englishUnchanged_data() { Table(); }
    void englishUnchanged() {
        QFETCH(messages::Message, message);
        QFETCH(QString, english);
        QCOMPARE(ui::CoreText(message), english);
    }

    // A source's words read as the editor's Latin-1 bytes.
    void sourceWordsAsLatin1() {
        // The escape ends before X, which is no hexadecimal digit, so the text is the byte C4
        // followed by X. That byte is Ä in Latin-1 but not valid UTF-8 in this place, so a reading
        // as UTF-8 would lose the letter.
        const messages::Message m = Make(Id::StatementInColumn1, std::string("\xC4X"));
        QVERIFY(ui::CoreText(m, ui::ArgBytes::Latin1)
                    .startsWith(QString::fromUtf8("ÄX is in column 1")));
    }

    // The rows fix the order of precedence: the LANGUAGE list first, then LC_ALL, LC_MESSAGES and
    // LANG, where the first one set decides alone. Anything but German ends in English.
    void languageOfTheEnvironment_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcMessages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing set") << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "en";
        QTest::newRow("German LANG") << ""
                                     << ""
                                     << ""
                                     << "de_DE.UTF-8"
                                     << "de";
        QTest::newRow("Austrian LANG") << ""
                                       << ""
                                       << ""
                                       << "de_AT.UTF-8"
                                       << "de";
        QTest::newRow("French LANG") << ""
                                     << ""
                                     << ""
                                     << "fr_FR.UTF-8"
                                     << "en";
        QTest::newRow("C locale") << ""
                                  << ""
                                  << ""
                                  << "C.UTF-8"
                                  << "en";
        // LC_ALL settles it as English; the German LANG is not consulted as a second choice.
        QTest::newRow("LC_ALL over LANG") << ""
                                          << "en_GB.UTF-8"
                                          << ""
                                          << "de_DE.UTF-8"
                                          << "en";
        QTest::newRow("LC_MESSAGES over LANG") << ""
                                               << ""
                                               << "de_CH.UTF-8"
                                               << "en_US"
                                               << "de";
        // LANGUAGE wins even over a set LC_ALL.
        QTest::newRow("LANGUAGE first") << "de"
                                        << "en_US.UTF-8"
                                        << ""
                                        << ""
                                        << "de";
        // English counts as a language the program speaks, so the search stops at en_GB and
        // reaches neither the later de nor LANG.
        QTest::newRow("LANGUAGE English") << "en_GB:de"
                                          << ""
                                          << ""
                                          << "de_DE.UTF-8"
                                          << "en";
        // fr is skipped as not spoken, and the next entry, de, is taken.
        QTest::newRow("LANGUAGE unspoken first") << "fr:de"
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "de";
        // A list without a spoken language does not mean English yet: the choice falls through to
        // LANG.
        QTest::newRow("LANGUAGE none spoken") << "fr:it"
                                              << ""
                                              << ""
                                              << "de_DE"
                                              << "de";
        // The whole language code has to be de; a mere prefix match would take dev for German.
        QTest::newRow("not German") << ""
                                    << ""
                                    << ""
                                    << "dev_XX"
                                    << "en";
        // The part after @ must not hinder the match.
        QTest::newRow("modifier") << ""
                                  << ""
                                  << ""
                                  << "de_DE@euro"
                                  << "de";
    }
    void languageOfTheEnvironment() {
        QFETCH(QString, language);
        QFETCH(QString, lcAll);
        QFETCH(QString, lcMessages);
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        QCOMPARE(ui::LanguageOfEnvironment(language, lcAll, lcMessages, lang), expected);
    }

    // Windows sets none of those variables: the windows follow the languages chosen in
    // its settings, which Qt lists as uiLanguages (before, such a system got English).
    void languageOfTheUiLanguages_data() {
        // These tags use a hyphen where locale names use an underscore, and the whole preference
        // list arrives as one value.
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("expected");
        QTest::newRow("German Windows") << QStringList{"de-DE", "en-US"} << "de";
        QTest::newRow("Swiss German") << QStringList{"de-CH"} << "de";
        QTest::newRow("English first") << QStringList{"en-GB", "de-DE"} << "en";
        // The first spoken entry wins: fr-FR is passed over for de-AT, while en-GB in the row
        // above stops the search before de-DE.
        QTest::newRow("unspoken first") << QStringList{"fr-FR", "de-AT"} << "de";
        QTest::newRow("none spoken") << QStringList{"fr-FR", "it-IT"} << "en";
        QTest::newRow("not German") << QStringList{"dev-XX"} << "en";
        // An empty list must give the English default as well.
        QTest::newRow("none") << QStringList{} << "en";
    }
    void languageOfTheUiLanguages() {
        QFETCH(QStringList, languages);
        QFETCH(QString, expected);
        QCOMPARE(ui::LanguageOfUiLanguages(languages), expected);
    }
};

// Creates a QCoreApplication without a GUI, which is enough here: installing a translator needs an
// application object, but no window is opened.
QTEST_GUILESS_MAIN(CoreTextsTest)
#include "CoreTextsTest.moc"
