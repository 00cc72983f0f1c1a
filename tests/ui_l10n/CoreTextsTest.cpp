// The core's messages as the window shows them: in German from the core's own English
// (made here by the core itself where a message has values in it), unchanged without
// a translation; and the language a locale's environment selects.

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "link/Upload.h"
#include "machine/FileIo.h"
#include "sim/Conditions.h"
#include "ui/app/CoreTexts.h"
#include "ui/app/Language.h"

namespace {

// The warnings of a program with one slip of each kind the assembler warns of.
std::vector<std::string> WarningMessages() {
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
    std::vector<std::string> messages;
    for (const assembler::Warning& w : r.warnings)
        messages.push_back(w.message);
    return messages;
}

// The warning about an INCLUDE of a file that is not there, as the assembler words it.
std::string MissingIncludeMessage() {
    machine::Machine m;
    assembler::Assembler a;
    const std::vector<std::string> lines = {"        ORG", "        INCLUDE /nonexistent/Show.s",
                                            "        MLT"};
    const assembler::CompileResult r = assembler::Compile(m, a, lines, "/nonexistent/p.s", false);
    return r.warnings.empty() ? std::string() : std::string(r.warnings.Message(0));
}

std::string UploadText(hwlink::UploadReport::Outcome outcome, int32_t written, int32_t skipped,
                       bool verified) {
    hwlink::UploadReport r;
    r.outcome = outcome;
    r.fileName = r.usedFile = "prog.hex";
    r.written = written;
    r.skipped = skipped;
    r.verified = verified;
    r.badLine = 3;
    return hwlink::DescribeUpload(r);
}

std::string FileErrorText(const std::string& path, bool withReason = false) {
    try {
        machine::ReadWholeFile(path);
    } catch (const machine::FileError& e) {
        return withReason ? e.WithSystemReason() : e.what();
    }
    return {};
}

} // namespace

class CoreTextsTest : public QObject {
    Q_OBJECT

    QTranslator german_;

    // English core messages and their German, the composed ones included.
    void Table() {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");
        const auto row = [](const char* name, const std::string& english, const char* german) {
            QTest::newRow(name) << QString::fromStdString(english) << QString::fromUtf8(german);
        };
        row("error", assembler::ErrorMessage(3), "Unbekannter Befehl");
        row("error include", assembler::ErrorMessage(10), "INCLUDE außerhalb des Ordners");
        const std::vector<std::string> w = WarningMessages();
        QCOMPARE(w.size(), size_t{7});
        // Each warning as the core made it.
        row("warning ldx cut", w[0],
            "LDX-Wert 70000 wird auf 16 Bit gekürzt (gespeichert als 4464)");
        row("warning no org", w[1],
            "der erste Lauf beginnt an Adresse 1 und führt diese Anweisung an Adresse 0 nie aus; "
            "beginnen Sie das Programm mit ORG");
        row("warning db cut", w[2], "DB-Wert 300 wird auf 8 Bit gekürzt (gespeichert als 44)");
        row("warning label", w[3], "Register-Operand LOOP ist eine Marke (Wert 3)");
        row("warning outside", w[4],
            "Register-Operand 17 liegt außerhalb von 0-15 (Wert 17, seine unteren 8 Bit ergeben "
            "das erste Byte 11H)");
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
        row("include unreadable", "Cannot read file /proc/self/mem: Input/output error",
            "Datei /proc/self/mem kann nicht gelesen werden: Input/output error");
        // The verdicts: differences joined by "; ", how the run ended in parentheses.
        row("verdict",
            "R1 is $0005, expected $0006; expected a halt (stopped after 100 "
            "instructions)",
            "R1 ist $0005, erwartet $0006; Halt erwartet (angehalten nach 100 Befehlen)");
        row("verdict ordinal", "12th write to P1 was $0006, expected $0007 (at instruction 8)",
            "12. Schreibzugriff auf P1 war $0006, erwartet $0007 (bei Befehl 8)");
        row("verdict exact writes",
            "fifth write to P1 was $0000 (at instruction 9), expected only 4 writes",
            "5. Schreibzugriff auf P1 war $0000 (bei Befehl 9), erwartet nur 4 Schreibzugriffe");
        row("verdict no write", "first write to P2 was $0001 (at instruction 3), expected no write",
            "1. Schreibzugriff auf P2 war $0001 (bei Befehl 3), erwartet kein Schreibzugriff");
        row("verdict few writes", "only 1 write to P2, expected 3",
            "nur 1 Schreibzugriff auf P2, erwartet 3");
        row("verdict halt", "ended at a halt after 1 instruction",
            "an einem Halt beendet nach 1 Befehl");
        using Outcome = hwlink::UploadReport::Outcome;
        row("upload written", UploadText(Outcome::Written, 12, 2, true),
            "12 Bytes geschrieben (2 Datensätze jenseits des 4096-Byte-Flashs übersprungen), "
            "geprüft");
        row("upload checksum", UploadText(Outcome::BadChecksum, 0, 0, false),
            "Falsche Prüfsumme in Zeile 3 von prog.hex; nichts geschrieben");
        hwlink::UploadReport far;
        far.outcome = Outcome::ExtendedAddress;
        far.usedFile = "prog.hex";
        far.badLine = 1;
        far.badType = 4;
        far.extendedAddress = 0x10000;
        row("upload extended address", hwlink::DescribeUpload(far),
            "Erweiterter Adressdatensatz (Typ 04) in Zeile 1 von prog.hex: Adressen ab 10000 "
            "liegen jenseits des 4096-Byte-Flashs; nichts geschrieben");
        row("upload no file", UploadText(Outcome::NoFile, 0, 0, false),
            "Keine solche Datei: prog.hex; nichts geschrieben");
        row("upload no end record", UploadText(Outcome::NoEndRecord, 0, 0, false),
            "kein Ende-Datensatz: die Datei ist vielleicht abgeschnitten; nichts geschrieben");
        row("upload no answer", UploadText(Outcome::NoAnswer, 1, 0, false),
            "die Platine antwortet nicht: keine Antwort auf DSR");
        // A port's fault: the system's reason as the system gives it.
        row("line fault", "the port's control lines cannot be set: Input/output error",
            "die Steuerleitungen des Ports lassen sich nicht setzen: Input/output error");
        row("line fault, nothing written",
            "the port's control lines cannot be set: Inappropriate ioctl for device; nothing "
            "written",
            "die Steuerleitungen des Ports lassen sich nicht setzen: Inappropriate ioctl for "
            "device; nichts geschrieben");
        row("dsr fault, stopped",
            "the port's DSR line cannot be read: Input/output error; stopped after 20 bytes",
            "die DSR-Leitung des Ports lässt sich nicht lesen: Input/output error; abgebrochen "
            "nach 20 Bytes");
        // Why a run stopped: the words translated, the condition and the instruction kept.
        row("stop watch", "watch P1=7 after LOOP+2 WRX P1", "Überwachung P1=7 nach LOOP+2 WRX P1");
        row("stop breakpoint", "breakpoint after 00A BNX R7", "Haltepunkt nach 00A BNX R7");
        row("stop condition and pass",
            "breakpoint at BACK if R1 >= 30 AND R5 < 5, pass 3, after LOOP ADX R5",
            "Haltepunkt bei BACK wenn R1 >= 30 AND R5 < 5, Durchlauf 3, nach LOOP ADX R5");
        row("stop pass", "breakpoint, pass 2, after LOOP ADX R5",
            "Haltepunkt, Durchlauf 2, nach LOOP ADX R5");
        // What is wrong with a condition, as the parser itself words it.
        sim::ConditionError why;
        sim::Condition::Parse("R3 = 5 AND R2", &why);
        row("condition", why.Text(), "Stelle 14: Vergleich (=, <>, <, <=, >, >=) am Ende erwartet");
        sim::Condition::Parse("R3 = X", &why);
        row("condition operand", why.Text(),
            "Stelle 6: Register R1 bis RF, Port P0 bis PF oder Zahl erwartet, nicht X");
        // Before: the values went in one at a time, so a value holding "%3" took the
        // third value too.
        row("value with a place holder", "R%3 is $0005, expected $0006",
            "R%3 ist $0005, erwartet $0006");
        row("unknown stays", "a message no table knows", "a message no table knows");
    }

  private slots:
    void initTestCase() { QVERIFY(german_.load(":/translations/brimsel_de.qm")); }

    void germanFromTheCoresEnglish_data() { Table(); }
    void germanFromTheCoresEnglish() {
        QFETCH(QString, english);
        QFETCH(QString, german);
        QCoreApplication::installTranslator(&german_);
        const QString shown = ui::CoreText(english);
        QCoreApplication::removeTranslator(&german_);
        QCOMPARE(shown, german);
    }

    // Without the translation every message stands as the core wrote it, byte for byte.
    void englishUnchanged_data() { Table(); }
    void englishUnchanged() {
        QFETCH(QString, english);
        QCOMPARE(ui::CoreText(english), english);
    }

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
        QTest::newRow("LANGUAGE first") << "de"
                                        << "en_US.UTF-8"
                                        << ""
                                        << ""
                                        << "de";
        QTest::newRow("LANGUAGE English") << "en_GB:de"
                                          << ""
                                          << ""
                                          << "de_DE.UTF-8"
                                          << "en";
        QTest::newRow("LANGUAGE unspoken first") << "fr:de"
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "de";
        QTest::newRow("LANGUAGE none spoken") << "fr:it"
                                              << ""
                                              << ""
                                              << "de_DE"
                                              << "de";
        QTest::newRow("not German") << ""
                                    << ""
                                    << ""
                                    << "dev_XX"
                                    << "en";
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
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("expected");
        QTest::newRow("German Windows") << QStringList{"de-DE", "en-US"} << "de";
        QTest::newRow("Swiss German") << QStringList{"de-CH"} << "de";
        QTest::newRow("English first") << QStringList{"en-GB", "de-DE"} << "en";
        QTest::newRow("unspoken first") << QStringList{"fr-FR", "de-AT"} << "de";
        QTest::newRow("none spoken") << QStringList{"fr-FR", "it-IT"} << "en";
        QTest::newRow("not German") << QStringList{"dev-XX"} << "en";
        QTest::newRow("none") << QStringList{} << "en";
    }
    void languageOfTheUiLanguages() {
        QFETCH(QStringList, languages);
        QFETCH(QString, expected);
        QCOMPARE(ui::LanguageOfUiLanguages(languages), expected);
    }
};

QTEST_GUILESS_MAIN(CoreTextsTest)
#include "CoreTextsTest.moc"
