// The core's messages: each id with its arguments as the English catalogue words it (the
// texts brimsel-cli prints), a German text for every id, and how arguments are placed.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "messages/Messages.h"

namespace {

using messages::Id;
using messages::Language;
using messages::Make;
using messages::Message;
using messages::Ordinal;

// Pairs a message with the exact English wording expected for it. The message is kept as an object
// rather than as finished text because the test needs both its wording and its id, the latter to
// find out which ids the table covers.
struct Case {
    Message message;
    std::string english;
};

// Makes a message without arguments, for use as the noun inside another one. Passing the noun as a
// message rather than as the string "register" lets it follow the language of the sentence around
// it: the same argument comes out as "register operand LOOP" in English and as "Register-Operand
// LOOP" in German.
Message Word(Id id) {
    return Make(id);
}

// One message of every id, made as the core makes it, and its English text.
std::vector<Case> Cases() {
    // Used twice below, once as a row of its own and once as the inner message of WithReason. The
    // second row must therefore begin with the full text of the first, followed by a colon and the
    // reason.
    const Message cannotRead = Make(Id::CannotReadFile, "x.hex");
    // The rows may stand in any order, since the test gathers their ids in a set. A value and what
    // becomes of it are both passed in as arguments, so the rows check wording, not arithmetic,
    // but the numbers are kept consistent: 70000 - 65536 = 4464 for 16 bits, -300 + 512 = 212 for
    // 8 bits, 17 is 11H, and 20 - 16 = 4 gives P4. Singular and plural are separate ids where both
    // occur, as with EndedAtHaltOne and EndedAtHalt, so each needs its row.
    return {
        {Make(Id::None, "a text of another program"), "a text of another program"},
        {Make(Id::WithReason, cannotRead, "Permission denied"),
         "Cannot read file x.hex: Permission denied"},
        {Make(Id::Both, Make(Id::ExpectedHalt), Make(Id::ExpectedNoHalt)),
         "expected a halt; expected no halt"},
        {Make(Id::Aside, Make(Id::ExpectedHalt), Make(Id::StoppedAfter, 100)),
         "expected a halt (stopped after 100 instructions)"},

        {Make(Id::DoubleDef), "Double Def"},
        {Make(Id::UnknownSymbol), "Unknown Symbol"},
        {Make(Id::UnknownCommand), "Unknown Command"},
        {Make(Id::PhaseErr), "Phase Err"},
        {Make(Id::IncludeLoop), "Include Loop"},
        {Make(Id::IncludeTooDeep), "Include Too Deep"},
        {Make(Id::ProgramTooLarge), "Program Too Large"},
        {Make(Id::IncludeTooLarge), "Include Too Large"},
        {Make(Id::IncludeOutsideFolder), "Include Outside Folder"},
        {Make(Id::IncludeNotAllowed), "Include Not Allowed"},
        {Make(Id::IncludeFile), "Include File"},
        {Make(Id::UnknownError), "?"},

        {Make(Id::NoOrgAtAddress0), "the first run starts at address 1 and never executes this "
                                    "statement at address 0; begin the program with ORG"},
        {Make(Id::BeyondMemory), "bytes from address 4096 on lie beyond the 4096-byte memory and "
                                 "overwrite the start of the program"},
        {Make(Id::WordRegister), "register"},
        {Make(Id::WordPort), "port"},
        {Make(Id::OperandIsLabel, Word(Id::WordRegister), "LOOP", 3),
         "register operand LOOP is a label (value 3)"},
        {Make(Id::OperandOutsideFirstByte, Word(Id::WordRegister), "17", 17, "11H"),
         "register operand 17 is outside 0-15 (value 17, its low 8 bits make the first byte 11H)"},
        {Make(Id::OperandOutsideTakenAs, Word(Id::WordPort), "20", 20, "P4"),
         "port operand 20 is outside 0-15 (value 20, taken as P4)"},
        {Make(Id::LdxValueCut, 70000, 4464), "LDX value 70000 is cut to 16 bits (stored as 4464)"},
        {Make(Id::DbValueCut, -300, 212), "DB value -300 is cut to 8 bits (stored as 212)"},
        {Make(Id::StatementInColumn1, "INX"),
         "INX is in column 1, where a name goes: the line places no byte (indent the statement)"},
        {Make(Id::TextAfterLabel, "X", "LOOP"), "text X after the label LOOP is ignored"},
        {Make(Id::TextAfterName, "X", "N"), "text X after the name N is ignored"},
        {Make(Id::IncludeNotFound, "Show.s"), "INCLUDE file Show.s not found: nothing included"},

        {Make(Id::CannotOpenFile, "a.s"), "Cannot open file a.s"},
        {Make(Id::NotAFile, "/dev"), "Cannot open file /dev: it is not a file"},
        {cannotRead, "Cannot read file x.hex"},
        {Make(Id::CannotCreateFile, "a.HEX"), "Cannot create file a.HEX"},
        {Make(Id::FolderNotWritable, "/r/a.HEX", "/r"),
         "Cannot create file /r/a.HEX: the folder /r cannot be written"},
        {Make(Id::ReadOnly, "a.s"), "a.s is read-only"},
        {Make(Id::FileTooLarge, "big.hex"), "Cannot read file big.hex (too large)"},

        {Make(Id::CellIs, "R1", "$0005", "$0006"), "R1 is $0005, expected $0006"},
        {Make(Id::WriteWas, Ordinal{12}, "P1", "$0006", "$0007", 8),
         "12th write to P1 was $0006, expected $0007 (at instruction 8)"},
        {Make(Id::WriteExpectedNone, Ordinal{1}, "P2", "$0001", 3),
         "first write to P2 was $0001 (at instruction 3), expected no write"},
        {Make(Id::WriteExpectedOnlyOne, Ordinal{2}, "P2", "$0001", 3),
         "second write to P2 was $0001 (at instruction 3), expected only 1 write"},
        {Make(Id::WriteExpectedOnly, Ordinal{5}, "P1", "$0000", 9, 4),
         "fifth write to P1 was $0000 (at instruction 9), expected only 4 writes"},
        {Make(Id::NoWrite, "P2", 3), "no write to P2, expected 3"},
        {Make(Id::OnlyOneWrite, "P2", 3), "only 1 write to P2, expected 3"},
        {Make(Id::OnlyWrites, 2, "P2", 3), "only 2 writes to P2, expected 3"},
        {Make(Id::ExpectedHalt), "expected a halt"},
        {Make(Id::ExpectedNoHalt), "expected no halt"},
        {Make(Id::NotRunStoppedBefore), "not run: stopped before"},
        {Make(Id::EndedAtHaltOne), "ended at a halt after 1 instruction"},
        {Make(Id::EndedAtHalt, 57), "ended at a halt after 57 instructions"},
        {Make(Id::EndedBeforeFirst),
         "ended before its first instruction: the byte at R0 + 1 is erased"},
        {Make(Id::StoppedAfterOne), "stopped after 1 instruction"},
        {Make(Id::StoppedAfter, 0), "stopped after 0 instructions"},
        {Make(Id::EndedAtLimitOne), "ended at the limit of 1 instruction"},
        {Make(Id::EndedAtLimit, 1000), "ended at the limit of 1000 instructions"},

        {Make(Id::AtPosition, 14, Make(Id::ExpectedRelationAtEnd)),
         "position 14: expected a relation (=, <>, <, <=, >, >=) at the end"},
        {Make(Id::ExpectedAndOr, "R2"), "expected AND or OR, not R2"},
        {Make(Id::ExpectedRelationAtEnd), "expected a relation (=, <>, <, <=, >, >=) at the end"},
        {Make(Id::ExpectedRelation, "AND"), "expected a relation (=, <>, <, <=, >, >=), not AND"},
        {Make(Id::ExpectedOperandAtEnd),
         "expected a register R1 to RF, a port P0 to PF or a number at the end"},
        {Make(Id::ExpectedOperand, "X"),
         "expected a register R1 to RF, a port P0 to PF or a number, not X"},
        {Make(Id::ExpectedNumberAfter, "becomes", "x"), "expected a number after becomes, not x"},
        {Make(Id::ExpectedPlace, "R0"), "expected a register R1 to RF or a port P0 to PF, not R0"},
        {Make(Id::ExpectedWatchKind, "grows"),
         "expected =VALUE, written, changes, becomes VALUE or holds VALUE, not grows"},

        {Make(Id::StopLimitNothing), "step limit, nothing executed"},
        {Make(Id::StopStopNothing), "STOP, nothing executed"},
        {Make(Id::StopErased, "LOOP+2"),
         "erased byte at LOOP+2: R0 set to 65535, nothing executed"},
        {Make(Id::StopHalt, "00A HLT"), "halt at 00A HLT"},
        {Make(Id::StopStep, "00A INX R1"), "step after 00A INX R1"},
        {Make(Id::StopStop, "00A INX R1"), "STOP after 00A INX R1"},
        {Make(Id::StopLimit, "00A INX R1"), "step limit after 00A INX R1"},
        {Make(Id::StopReached, "00A INX R1"), "reached 00A INX R1"},
        {Make(Id::StopWatchAfter, "00A WRX P1"), "watch after 00A WRX P1"},
        {Make(Id::StopWatch, "P1=7", "LOOP+2 WRX P1"), "watch P1=7 after LOOP+2 WRX P1"},
        {Make(Id::StopBreakpoint, "00A BNX R7"), "breakpoint after 00A BNX R7"},
        {Make(Id::StopBreakpointAt, "BACK", "00A BNX R7"), "breakpoint at BACK after 00A BNX R7"},
        {Make(Id::StopBreakpointIf, "R1 = 3", "LOOP ADX R5"),
         "breakpoint if R1 = 3 after LOOP ADX R5"},
        {Make(Id::StopBreakpointAtIf, "BACK", "R1 = 3", "LOOP ADX R5"),
         "breakpoint at BACK if R1 = 3 after LOOP ADX R5"},
        {Make(Id::StopBreakpointPass, 2, "LOOP ADX R5"), "breakpoint, pass 2, after LOOP ADX R5"},
        {Make(Id::StopBreakpointAtPass, "BACK", 2, "LOOP ADX R5"),
         "breakpoint at BACK, pass 2, after LOOP ADX R5"},
        {Make(Id::StopBreakpointIfPass, "R1 = 3", 2, "LOOP ADX R5"),
         "breakpoint if R1 = 3, pass 2, after LOOP ADX R5"},
        {Make(Id::StopBreakpointAtIfPass, "BACK", "R1 >= 30 AND R5 < 5", 3, "LOOP ADX R5"),
         "breakpoint at BACK if R1 >= 30 AND R5 < 5, pass 3, after LOOP ADX R5"},

        {Make(Id::UploadProgress, 1200, 4096, 29), "1200 of 4096 bytes written, 29 %"},
        {Make(Id::UploadProgressLeft, 1200, 4096, 29, "0:42"),
         "1200 of 4096 bytes written, 29 %, 0:42 left"},
        {Make(Id::Written, 12), "12 bytes written"},
        {Make(Id::WrittenVerified, 12), "12 bytes written, verified"},
        {Make(Id::WrittenSkipped, 12, Make(Id::SkippedOne)),
         "12 bytes written (1 record beyond the 4096-byte flash skipped)"},
        {Make(Id::WrittenSkippedVerified, 12, Make(Id::Skipped, 2)),
         "12 bytes written (2 records beyond the 4096-byte flash skipped), verified"},
        {Make(Id::SkippedOne), "1 record beyond the 4096-byte flash skipped"},
        {Make(Id::Skipped, 3), "3 records beyond the 4096-byte flash skipped"},
        {Make(Id::NothingWritten, Make(Id::NoEndRecord)),
         "no end record: the file may be cut short; nothing written"},
        {Make(Id::StoppedAfterBytes, Make(Id::DsrCannotBeRead, "Input/output error"), 20),
         "the port's DSR line cannot be read: Input/output error; stopped after 20 bytes"},
        {Make(Id::NoSuchFile, "prog.hex"), "No such file: prog.hex"},
        {Make(Id::BadChecksum, 3, "prog.hex"), "Bad checksum in line 3 of prog.hex"},
        {Make(Id::UnsupportedRecord, "03", 2, "prog.hex"),
         "Unsupported record type 03 in line 2 of prog.hex"},
        {Make(Id::ExtendedAddress, "04", 1, "prog.hex", "10000"),
         "Extended address record (type 04) in line 1 of prog.hex: addresses from 10000 on lie "
         "beyond the 4096-byte flash"},
        {Make(Id::NoData, "prog.hex"), "No data in prog.hex"},
        {Make(Id::NoEndRecord), "no end record: the file may be cut short"},
        {Make(Id::Cancelled, 10), "Cancelled after 10 bytes"},
        {Make(Id::PortClosed, 10), "Cancelled: port closed after 10 bytes"},
        {Make(Id::VerifyFailed, "00A", "3C", "FF"),
         "Verify failed at address 00A: wrote 3C, read FF"},
        {Make(Id::NoAnswer), "the board does not answer: no reply on DSR"},
        {Make(Id::LinesCannotBeSet, "Input/output error"),
         "the port's control lines cannot be set: Input/output error"},
        {Make(Id::DsrCannotBeRead, "Input/output error"),
         "the port's DSR line cannot be read: Input/output error"},
    };
}

// Works in two passes: the first compares each row's text and notes its id, the second walks all
// id numbers and reports those without a row. Adding an id without extending the table makes the
// second pass fail, with the number of the id in the output.
TEST(Messages, EveryIdInEnglishWithItsArgumentsPlaced) {
    std::set<Id> seen;
    for (const Case& c : Cases()) {
        // Text is called without a language here, so this also holds it to answering in English
        // when none is named.
        EXPECT_EQ(messages::Text(c.message), c.english);
        // Only the id of the outermost message is noted. WordRegister inside OperandIsLabel does
        // not count as covered, which is why messages that mostly serve as arguments, such as
        // WordPort or SkippedOne, have rows of their own.
        seen.insert(c.message.id);
    }
    // The table above holds every id, so a new one comes with its English text.
    for (size_t i = 0; i < messages::kIdCount; ++i)
        EXPECT_TRUE(seen.count(static_cast<Id>(i))) << "no case for id " << i;
}

TEST(Messages, EveryIdHasAGermanTextWithTheSamePlaces) {
    // Counting from 0 and casting reaches every id only as long as the ids are numbered without
    // gaps from 0 to kIdCount - 1. An id given a value of its own outside that range would go
    // unchecked here.
    for (size_t i = 0; i < messages::kIdCount; ++i) {
        const Id id = static_cast<Id>(i);
        // ASSERT rather than EXPECT: without a text in both languages the comparison of places
        // below would have nothing meaningful to compare, so the test ends at the first id that
        // lacks one.
        ASSERT_TRUE(messages::HasText(id, Language::English)) << "id " << i;
        ASSERT_TRUE(messages::HasText(id, Language::German)) << "id " << i;
        // A translation places every argument the English text does, and no other.
        const auto places = [](std::string_view text) {
            // A multiset ignores order but keeps repeats. A German sentence may put %2 before %1
            // and still match, while a text that uses %1 twice does not match one that uses it
            // once.
            std::multiset<char> found;
            // The bound is written as p + 1 < size() because size() - 1 would wrap around to a
            // huge number for an empty text. It also leaves out a "%" that ends the text, which
            // has no digit after it. A place is one digit from 1 to 9, so "%12" would count as
            // place 1 followed by a plain 2.
            for (size_t p = 0; p + 1 < text.size(); ++p)
                if (text[p] == '%' && text[p + 1] >= '1' && text[p + 1] <= '9')
                    found.insert(text[++p]);
            return found;
        };
        // Compares the raw templates, before any argument is filled in. The English template is
        // printed on failure because it identifies the message more readily than its number would.
        EXPECT_EQ(places(messages::FormatText(id, Language::German)),
                  places(messages::FormatText(id, Language::English)))
            << messages::FormatText(id, Language::English);
    }
}

// Checks that the language asked for reaches every level of a nested message. In the Aside row,
// Both joins the CellIs text and "Halt erwartet" with "; ", and Aside then adds the StoppedAfter
// text in parentheses, each part in German. Plain strings such as "$0005" pass through
// untranslated.
TEST(Messages, GermanPlacesOrdinalsInnerMessagesAndTexts) {
    const struct {
        Message message;
        std::string german;
    } cases[] = {
        {Make(Id::WriteWas, Ordinal{12}, "P1", "$0006", "$0007", 8),
         "12. Schreibzugriff auf P1 war $0006, erwartet $0007 (bei Befehl 8)"},
        {Make(Id::OperandIsLabel, Word(Id::WordRegister), "LOOP", 3),
         "Register-Operand LOOP ist eine Marke (Wert 3)"},
        {Make(Id::Aside,
              Make(Id::Both, Make(Id::CellIs, "R1", "$0005", "$0006"), Make(Id::ExpectedHalt)),
              Make(Id::StoppedAfter, 100)),
         "R1 ist $0005, erwartet $0006; Halt erwartet (angehalten nach 100 Befehlen)"},
        // The system's reason stays as the system gives it.
        {Make(Id::NothingWritten, Make(Id::LinesCannotBeSet, "Inappropriate ioctl for device")),
         "die Steuerleitungen des Ports lassen sich nicht setzen: Inappropriate ioctl for device; "
         "nichts geschrieben"},
        {Make(Id::None, "a text of another program"), "a text of another program"},
    };
    // The language is given only here, when the text is made. Make takes none, so one and the same
    // message can be worded in either language.
    for (const auto& c : cases)
        EXPECT_EQ(messages::Text(c.message, Language::German), c.german);
}

// Holds the filling of places to a single pass over the template. If the result were scanned
// again, the "%2" in the file name "%2.s" would be replaced by the second argument, and the
// message would name a file "/r.s" instead.
TEST(Messages, ArgumentsArePlacedOnceAndAsTheyStand) {
    // A file named "%2.s" keeps its name: the arguments are not read again.
    EXPECT_EQ(messages::Text(Make(Id::FolderNotWritable, "%2.s", "/r")),
              "Cannot create file %2.s: the folder /r cannot be written");
    // The same rule with a later place: a second scan would turn "R%3" into "R$0006", because the
    // third argument is "$0006".
    EXPECT_EQ(messages::Text(Make(Id::CellIs, "R%3", "$0005", "$0006")),
              "R%3 is $0005, expected $0006");
    // A "%" before anything but a digit is the text's own.
    EXPECT_EQ(messages::Text(Make(Id::UploadProgress, 1, 2, 50)), "1 of 2 bytes written, 50 %");
    // An argument left out leaves its place empty rather than reading past the list.
    EXPECT_EQ(messages::Text(Make(Id::CellIs, "R1")), "R1 is , expected ");
}

// The English cases sit where the rule changes. Up to 10 the ordinal is a word, from 11 on it is
// digits with an ending. The last two digits have to be looked at before the last one: 111 ends in
// 11 and takes "th", although 21 ends in 1 and takes "st". Zero has no word and becomes "0th".
// German puts a full stop after the digits in every case.
TEST(Messages, OrdinalsInEnglishAndGerman) {
    const struct {
        uint64_t n;
        const char* english;
        const char* german;
    } cases[] = {{1, "first", "1."},     {3, "third", "3."},     {10, "tenth", "10."},
                 {11, "11th", "11."},    {12, "12th", "12."},    {13, "13th", "13."},
                 {21, "21st", "21."},    {22, "22nd", "22."},    {23, "23rd", "23."},
                 {100, "100th", "100."}, {111, "111th", "111."}, {0, "0th", "0."}};
    for (const auto& c : cases) {
        // Declared inside the loop so that each number starts with empty strings; AppendOrdinal
        // writes into the string it is handed, and text from the case before would spoil the
        // comparison.
        std::string english, german;
        messages::AppendOrdinal(english, c.n, Language::English);
        messages::AppendOrdinal(german, c.n, Language::German);
        EXPECT_EQ(english, c.english) << c.n;
        EXPECT_EQ(german, c.german) << c.n;
    }
}

// An unknown code must give an empty result, not a fallback to English, so that the caller can
// tell "fr" from "en" and decide for itself what to do.
TEST(Messages, LanguagesByCode) {
    // The result is an optional, and comparing it with a plain Language succeeds only if it holds
    // a value and that value is equal, so no separate check for emptiness is needed.
    EXPECT_EQ(messages::LanguageOfCode("en"), Language::English);
    EXPECT_EQ(messages::LanguageOfCode("de"), Language::German);
    EXPECT_EQ(messages::LanguageOfCode("fr"), std::nullopt);
}

} // namespace
