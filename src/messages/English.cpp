// The English texts of the core's messages, which the command-line tool prints: its
// output is kept byte for byte.

#include "messages/Catalogue.h"

namespace messages {

namespace {

// The entries may stand in any order, because Indexed places each by its id and not by its
// position; of two entries with one id the later wins. The number ties a place to its argument: %2
// takes the second argument given to Make, so a renumbered text shows other values without a
// compile error. A lone "%" needs no escape: in UploadProgress, "%3 %" is argument 3 followed by
// the text " %". Singular and plural have ids of their own, as StoppedAfterOne and StoppedAfter
// do, because placing an argument changes no word around it.
constexpr Entry kEnglishTexts[] = {
    {Id::None, "%1"},
    {Id::WithReason, "%1: %2"},
    {Id::Both, "%1; %2"},
    {Id::Aside, "%1 (%2)"},

    {Id::DoubleDef, "Double Def"},
    {Id::UnknownSymbol, "Unknown Symbol"},
    {Id::UnknownCommand, "Unknown Command"},
    {Id::PhaseErr, "Phase Err"},
    {Id::IncludeLoop, "Include Loop"},
    {Id::IncludeTooDeep, "Include Too Deep"},
    {Id::ProgramTooLarge, "Program Too Large"},
    {Id::IncludeTooLarge, "Include Too Large"},
    {Id::IncludeOutsideFolder, "Include Outside Folder"},
    {Id::IncludeNotAllowed, "Include Not Allowed"},
    {Id::IncludeFile, "Include File"},
    {Id::UnknownError, "?"},

    {Id::NoOrgAtAddress0, "the first run starts at address 1 and never executes this statement "
                          "at address 0; begin the program with ORG"},
    {Id::BeyondMemory, "bytes from address 4096 on lie beyond the 4096-byte memory and "
                       "overwrite the start of the program"},
    {Id::WordRegister, "register"},
    {Id::WordPort, "port"},
    {Id::OperandIsLabel, "%1 operand %2 is a label (value %3)"},
    {Id::OperandOutsideFirstByte,
     "%1 operand %2 is outside 0-15 (value %3, its low 8 bits make the first byte %4)"},
    {Id::OperandOutsideTakenAs, "%1 operand %2 is outside 0-15 (value %3, taken as %4)"},
    {Id::LdxValueCut, "LDX value %1 is cut to 16 bits (stored as %2)"},
    {Id::DbValueCut, "DB value %1 is cut to 8 bits (stored as %2)"},
    {Id::StatementInColumn1,
     "%1 is in column 1, where a name goes: the line places no byte (indent the statement)"},
    {Id::TextAfterLabel, "text %1 after the label %2 is ignored"},
    {Id::TextAfterName, "text %1 after the name %2 is ignored"},
    {Id::IncludeNotFound, "INCLUDE file %1 not found: nothing included"},

    {Id::CannotOpenFile, "Cannot open file %1"},
    {Id::NotAFile, "Cannot open file %1: it is not a file"},
    {Id::CannotReadFile, "Cannot read file %1"},
    {Id::CannotCreateFile, "Cannot create file %1"},
    {Id::FolderNotWritable, "Cannot create file %1: the folder %2 cannot be written"},
    {Id::ReadOnly, "%1 is read-only"},
    {Id::FileTooLarge, "Cannot read file %1 (too large)"},

    {Id::CellIs, "%1 is %2, expected %3"},
    {Id::WriteWas, "%1 write to %2 was %3, expected %4 (at instruction %5)"},
    {Id::WriteExpectedNone, "%1 write to %2 was %3 (at instruction %4), expected no write"},
    {Id::WriteExpectedOnlyOne, "%1 write to %2 was %3 (at instruction %4), expected only 1 write"},
    {Id::WriteExpectedOnly, "%1 write to %2 was %3 (at instruction %4), expected only %5 writes"},
    {Id::NoWrite, "no write to %1, expected %2"},
    {Id::OnlyOneWrite, "only 1 write to %1, expected %2"},
    {Id::OnlyWrites, "only %1 writes to %2, expected %3"},
    {Id::ExpectedHalt, "expected a halt"},
    {Id::ExpectedNoHalt, "expected no halt"},
    {Id::NotRunStoppedBefore, "not run: stopped before"},
    {Id::EndedAtHaltOne, "ended at a halt after 1 instruction"},
    {Id::EndedAtHalt, "ended at a halt after %1 instructions"},
    {Id::EndedBeforeFirst, "ended before its first instruction: the byte at R0 + 1 is erased"},
    {Id::StoppedAfterOne, "stopped after 1 instruction"},
    {Id::StoppedAfter, "stopped after %1 instructions"},
    {Id::EndedAtLimitOne, "ended at the limit of 1 instruction"},
    {Id::EndedAtLimit, "ended at the limit of %1 instructions"},

    {Id::AtPosition, "position %1: %2"},
    {Id::ExpectedAndOr, "expected AND or OR, not %1"},
    {Id::ExpectedRelationAtEnd, "expected a relation (=, <>, <, <=, >, >=) at the end"},
    {Id::ExpectedRelation, "expected a relation (=, <>, <, <=, >, >=), not %1"},
    {Id::ExpectedOperandAtEnd,
     "expected a register R1 to RF, a port P0 to PF or a number at the end"},
    {Id::ExpectedOperand, "expected a register R1 to RF, a port P0 to PF or a number, not %1"},
    {Id::ExpectedNumberAfter, "expected a number after %1, not %2"},
    {Id::ExpectedPlace, "expected a register R1 to RF or a port P0 to PF, not %1"},
    {Id::ExpectedWatchKind,
     "expected =VALUE, written, changes, becomes VALUE or holds VALUE, not %1"},

    {Id::StopLimitNothing, "step limit, nothing executed"},
    {Id::StopStopNothing, "STOP, nothing executed"},
    {Id::StopErased, "erased byte at %1: R0 set to 65535, nothing executed"},
    {Id::StopHalt, "halt at %1"},
    {Id::StopStep, "step after %1"},
    {Id::StopStop, "STOP after %1"},
    {Id::StopLimit, "step limit after %1"},
    {Id::StopReached, "reached %1"},
    {Id::StopWatchAfter, "watch after %1"},
    {Id::StopWatch, "watch %1 after %2"},
    {Id::StopBreakpoint, "breakpoint after %1"},
    {Id::StopBreakpointAt, "breakpoint at %1 after %2"},
    {Id::StopBreakpointIf, "breakpoint if %1 after %2"},
    {Id::StopBreakpointAtIf, "breakpoint at %1 if %2 after %3"},
    {Id::StopBreakpointPass, "breakpoint, pass %1, after %2"},
    {Id::StopBreakpointAtPass, "breakpoint at %1, pass %2, after %3"},
    {Id::StopBreakpointIfPass, "breakpoint if %1, pass %2, after %3"},
    {Id::StopBreakpointAtIfPass, "breakpoint at %1 if %2, pass %3, after %4"},

    {Id::UploadProgress, "%1 of %2 bytes written, %3 %"},
    {Id::UploadProgressLeft, "%1 of %2 bytes written, %3 %, %4 left"},
    {Id::Written, "%1 bytes written"},
    {Id::WrittenVerified, "%1 bytes written, verified"},
    {Id::WrittenSkipped, "%1 bytes written (%2)"},
    {Id::WrittenSkippedVerified, "%1 bytes written (%2), verified"},
    {Id::SkippedOne, "1 record beyond the 4096-byte flash skipped"},
    {Id::Skipped, "%1 records beyond the 4096-byte flash skipped"},
    {Id::NothingWritten, "%1; nothing written"},
    {Id::StoppedAfterBytes, "%1; stopped after %2 bytes"},
    {Id::NoSuchFile, "No such file: %1"},
    {Id::BadChecksum, "Bad checksum in line %1 of %2"},
    {Id::UnsupportedRecord, "Unsupported record type %1 in line %2 of %3"},
    {Id::ExtendedAddress, "Extended address record (type %1) in line %2 of %3: addresses from "
                          "%4 on lie beyond the 4096-byte flash"},
    {Id::NoData, "No data in %1"},
    {Id::NoEndRecord, "no end record: the file may be cut short"},
    {Id::Cancelled, "Cancelled after %1 bytes"},
    {Id::PortClosed, "Cancelled: port closed after %1 bytes"},
    {Id::VerifyFailed, "Verify failed at address %1: wrote %2, read %3"},
    {Id::NoAnswer, "the board does not answer: no reply on DSR"},
    {Id::LinesCannotBeSet, "the port's control lines cannot be set: %1"},
    {Id::DsrCannotBeRead, "the port's DSR line cannot be read: %1"},
};

// A place whose id has no entry keeps a view with null data, which is how HasText tells a missing
// text from an empty one: "" has non-null data and counts as present. German falls back to this
// table, but nothing stands behind it: for an id left out here, FormatText in English gives an
// empty view and the message prints as nothing. An entry with Id::Count would index past the table
// and stop the compile.
constexpr Table kEnglishTable = Indexed(kEnglishTexts);
// The cutting is done at compile time, so placing a message's arguments walks ready pieces and
// does not search for "%". WithReason, "%1: %2", becomes three pieces: argument 1, two bytes of
// text from offset 2, and argument 2. WriteWas becomes ten, five arguments and five texts, against
// the twelve that kMaxPieces allows. The pieces view the literal and do not copy it, which holds
// because a string literal lasts as long as the program.
constexpr PieceTable kEnglishPieces = SplitAll(kEnglishTable);

} // namespace

// The table is constant-initialized, so it can be read even while static objects of other files
// are being built, and the reference stays valid throughout. FormatText comes here for English and
// also for an id that the German table lacks.
const Table& EnglishTable() {
    return kEnglishTable;
}

// PiecesOf reads this table for English and as the fallback for a German entry without text. It is
// built from kEnglishTable, so an id's pieces and its format text cannot drift apart.
const PieceTable& EnglishPieces() {
    return kEnglishPieces;
}

} // namespace messages
