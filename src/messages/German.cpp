// The German texts of the core's messages, for the window and the browser page. A
// system's reason, a file name and the program's own words (an instruction, a
// condition) are placed as they stand.

#include "messages/Catalogue.h"

namespace messages {

namespace {

// Each text must give its argument numbers the meaning they have in the English entry of the same
// id, since one list of arguments serves both languages. The sentence around them is free:
// "reached %1" is "%1 erreicht" here. A German ordinal brings its own dot, so WriteWas with the
// ordinal 3 as %1 begins "3. Schreibzugriff auf". The words of conditions and watches, such as
// AND, written and holds, stay untranslated. A text spread over two literals needs the space at
// the end of the first, because the compiler joins them without one.
constexpr Entry kGermanTexts[] = {
    {Id::None, "%1"},
    {Id::WithReason, "%1: %2"},
    {Id::Both, "%1; %2"},
    {Id::Aside, "%1 (%2)"},

    {Id::DoubleDef, "Doppelte Definition"},
    {Id::UnknownSymbol, "Unbekanntes Symbol"},
    {Id::UnknownCommand, "Unbekannter Befehl"},
    {Id::PhaseErr, "Phasenfehler"},
    {Id::IncludeLoop, "INCLUDE-Schleife"},
    {Id::IncludeTooDeep, "INCLUDE zu tief verschachtelt"},
    {Id::ProgramTooLarge, "Programm zu groß"},
    {Id::IncludeTooLarge, "INCLUDE-Datei zu groß"},
    {Id::IncludeOutsideFolder, "INCLUDE außerhalb des Ordners"},
    {Id::IncludeNotAllowed, "INCLUDE nicht erlaubt"},
    {Id::IncludeFile, "INCLUDE-Datei"},
    {Id::UnknownError, "?"},

    {Id::NoOrgAtAddress0, "der erste Lauf beginnt an Adresse 1 und führt diese Anweisung an "
                          "Adresse 0 nie aus; beginnen Sie das Programm mit ORG"},
    {Id::BeyondMemory, "Bytes ab Adresse 4096 liegen jenseits des 4096-Byte-Speichers und "
                       "überschreiben den Anfang des Programms"},
    {Id::WordRegister, "Register"},
    {Id::WordPort, "Port"},
    {Id::OperandIsLabel, "%1-Operand %2 ist eine Marke (Wert %3)"},
    {Id::OperandOutsideFirstByte, "%1-Operand %2 liegt außerhalb von 0-15 (Wert %3, seine "
                                  "unteren 8 Bit ergeben das erste Byte %4)"},
    {Id::OperandOutsideTakenAs,
     "%1-Operand %2 liegt außerhalb von 0-15 (Wert %3, genommen als %4)"},
    {Id::LdxValueCut, "LDX-Wert %1 wird auf 16 Bit gekürzt (gespeichert als %2)"},
    {Id::DbValueCut, "DB-Wert %1 wird auf 8 Bit gekürzt (gespeichert als %2)"},
    {Id::StatementInColumn1, "%1 steht in Spalte 1, wo ein Name hingehört: Die Zeile legt kein "
                             "Byte ab (rücken Sie die Anweisung ein)"},
    {Id::TextAfterLabel, "Text %1 nach der Marke %2 wird ignoriert"},
    {Id::TextAfterName, "Text %1 nach dem Namen %2 wird ignoriert"},
    {Id::IncludeNotFound, "INCLUDE-Datei %1 nicht gefunden: nichts eingefügt"},

    {Id::CannotOpenFile, "Datei %1 kann nicht geöffnet werden"},
    {Id::NotAFile, "Datei %1 kann nicht geöffnet werden: Sie ist keine Datei"},
    {Id::CannotReadFile, "Datei %1 kann nicht gelesen werden"},
    {Id::CannotCreateFile, "Datei %1 kann nicht angelegt werden"},
    {Id::FolderNotWritable,
     "Datei %1 kann nicht angelegt werden: In den Ordner %2 kann nicht geschrieben werden"},
    {Id::ReadOnly, "%1 ist schreibgeschützt"},
    {Id::FileTooLarge, "Datei %1 kann nicht gelesen werden (zu groß)"},

    {Id::CellIs, "%1 ist %2, erwartet %3"},
    {Id::WriteWas, "%1 Schreibzugriff auf %2 war %3, erwartet %4 (bei Befehl %5)"},
    {Id::WriteExpectedNone,
     "%1 Schreibzugriff auf %2 war %3 (bei Befehl %4), erwartet kein Schreibzugriff"},
    {Id::WriteExpectedOnlyOne,
     "%1 Schreibzugriff auf %2 war %3 (bei Befehl %4), erwartet nur 1 Schreibzugriff"},
    {Id::WriteExpectedOnly,
     "%1 Schreibzugriff auf %2 war %3 (bei Befehl %4), erwartet nur %5 Schreibzugriffe"},
    {Id::NoWrite, "kein Schreibzugriff auf %1, erwartet %2"},
    {Id::OnlyOneWrite, "nur 1 Schreibzugriff auf %1, erwartet %2"},
    {Id::OnlyWrites, "nur %1 Schreibzugriffe auf %2, erwartet %3"},
    {Id::ExpectedHalt, "Halt erwartet"},
    {Id::ExpectedNoHalt, "kein Halt erwartet"},
    {Id::NotRunStoppedBefore, "nicht ausgeführt: vorher angehalten"},
    {Id::EndedAtHaltOne, "an einem Halt beendet nach 1 Befehl"},
    {Id::EndedAtHalt, "an einem Halt beendet nach %1 Befehlen"},
    {Id::EndedBeforeFirst, "vor dem ersten Befehl beendet: das Byte bei R0 + 1 ist gelöscht"},
    {Id::StoppedAfterOne, "angehalten nach 1 Befehl"},
    {Id::StoppedAfter, "angehalten nach %1 Befehlen"},
    {Id::EndedAtLimitOne, "an der Grenze von 1 Befehl beendet"},
    {Id::EndedAtLimit, "an der Grenze von %1 Befehlen beendet"},

    {Id::AtPosition, "Stelle %1: %2"},
    {Id::ExpectedAndOr, "AND oder OR erwartet, nicht %1"},
    {Id::ExpectedRelationAtEnd, "Vergleich (=, <>, <, <=, >, >=) am Ende erwartet"},
    {Id::ExpectedRelation, "Vergleich (=, <>, <, <=, >, >=) erwartet, nicht %1"},
    {Id::ExpectedOperandAtEnd, "Register R1 bis RF, Port P0 bis PF oder Zahl am Ende erwartet"},
    {Id::ExpectedOperand, "Register R1 bis RF, Port P0 bis PF oder Zahl erwartet, nicht %1"},
    {Id::ExpectedNumberAfter, "Zahl nach %1 erwartet, nicht %2"},
    {Id::ExpectedPlace, "Register R1 bis RF oder Port P0 bis PF erwartet, nicht %1"},
    {Id::ExpectedWatchKind,
     "=WERT, written, changes, becomes WERT oder holds WERT erwartet, nicht %1"},

    {Id::StopLimitNothing, "Schrittgrenze, nichts ausgeführt"},
    {Id::StopStopNothing, "STOP, nichts ausgeführt"},
    {Id::StopErased, "gelöschtes Byte bei %1: R0 auf 65535 gesetzt, nichts ausgeführt"},
    {Id::StopHalt, "Halt bei %1"},
    {Id::StopStep, "Schritt nach %1"},
    {Id::StopStop, "STOP nach %1"},
    {Id::StopLimit, "Schrittgrenze nach %1"},
    {Id::StopReached, "%1 erreicht"},
    {Id::StopWatchAfter, "Überwachung nach %1"},
    {Id::StopWatch, "Überwachung %1 nach %2"},
    {Id::StopBreakpoint, "Haltepunkt nach %1"},
    {Id::StopBreakpointAt, "Haltepunkt bei %1 nach %2"},
    {Id::StopBreakpointIf, "Haltepunkt wenn %1 nach %2"},
    {Id::StopBreakpointAtIf, "Haltepunkt bei %1 wenn %2 nach %3"},
    {Id::StopBreakpointPass, "Haltepunkt, Durchlauf %1, nach %2"},
    {Id::StopBreakpointAtPass, "Haltepunkt bei %1, Durchlauf %2, nach %3"},
    {Id::StopBreakpointIfPass, "Haltepunkt wenn %1, Durchlauf %2, nach %3"},
    {Id::StopBreakpointAtIfPass, "Haltepunkt bei %1 wenn %2, Durchlauf %3, nach %4"},

    {Id::UploadProgress, "%1 von %2 Bytes geschrieben, %3 %"},
    {Id::UploadProgressLeft, "%1 von %2 Bytes geschrieben, %3 %, noch %4"},
    {Id::Written, "%1 Bytes geschrieben"},
    {Id::WrittenVerified, "%1 Bytes geschrieben, geprüft"},
    {Id::WrittenSkipped, "%1 Bytes geschrieben (%2)"},
    {Id::WrittenSkippedVerified, "%1 Bytes geschrieben (%2), geprüft"},
    {Id::SkippedOne, "1 Datensatz jenseits des 4096-Byte-Flashs übersprungen"},
    {Id::Skipped, "%1 Datensätze jenseits des 4096-Byte-Flashs übersprungen"},
    {Id::NothingWritten, "%1; nichts geschrieben"},
    {Id::StoppedAfterBytes, "%1; abgebrochen nach %2 Bytes"},
    {Id::NoSuchFile, "Keine solche Datei: %1"},
    {Id::BadChecksum, "Falsche Prüfsumme in Zeile %1 von %2"},
    {Id::UnsupportedRecord, "Nicht unterstützter Datensatztyp %1 in Zeile %2 von %3"},
    {Id::ExtendedAddress, "Erweiterter Adressdatensatz (Typ %1) in Zeile %2 von %3: Adressen ab "
                          "%4 liegen jenseits des 4096-Byte-Flashs"},
    {Id::NoData, "Keine Daten in %1"},
    {Id::NoEndRecord, "kein Ende-Datensatz: die Datei ist vielleicht abgeschnitten"},
    {Id::Cancelled, "Abgebrochen nach %1 Bytes"},
    {Id::PortClosed, "Abgebrochen: Port nach %1 Bytes geschlossen"},
    {Id::VerifyFailed, "Prüfung an Adresse %1 fehlgeschlagen: %2 geschrieben, %3 gelesen"},
    {Id::NoAnswer, "die Platine antwortet nicht: keine Antwort auf DSR"},
    {Id::LinesCannotBeSet, "die Steuerleitungen des Ports lassen sich nicht setzen: %1"},
    {Id::DsrCannotBeRead, "die DSR-Leitung des Ports lässt sich nicht lesen: %1"},
};

// An id without an entry here still compiles: its place keeps null data, HasText answers false for
// German, and FormatText and PiecesOf both take the English text instead. They test the data
// pointer and not the length, so an entry with "" would count as a text, suppress that fallback
// and show nothing. As in the English table, the order of the entries does not matter and a second
// entry for an id replaces the first.
constexpr Table kGermanTable = Indexed(kGermanTexts);
// Offsets and lengths count bytes, not letters: in UTF-8 the "ß" of "zu groß" takes two, so a
// German piece reaches the limit of 255 sooner than its letters suggest. The cuts fall only around
// a "%" and its digit, which are single bytes, so no letter is split. OperandIsLabel gives six
// pieces: argument 1, nine bytes from offset 2 ("-Operand "), argument 2, 22 bytes from offset 13,
// argument 3, and the closing bracket at offset 37.
constexpr PieceTable kGermanPieces = SplitAll(kGermanTable);

} // namespace

// A caller that indexes this table itself must expect views with null data for ids German lacks;
// the step to English is made in FormatText, not here. Like its English counterpart, the table
// needs no set-up at run time and lasts as long as the program.
const Table& GermanTable() {
    return kGermanTable;
}

// An entry whose format has null data marks an id without German text, and PiecesOf then returns
// the whole English entry. Pieces and format always come from the same entry, which matters
// because the offsets fit only the text they were cut from.
const PieceTable& GermanPieces() {
    return kGermanPieces;
}

} // namespace messages
