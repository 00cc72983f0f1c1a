#pragma once
// The messages of the core as data: an id from the catalogue with its arguments, and
// the file and line where a message has a place. The English text is made only when a
// message is printed or shown (Text), from the catalogue of the language asked for; the
// command-line tool prints English, the window and a browser page the user's language.
//
// A catalogue entry is a format text in which %1 to %9 stand for the arguments; a "%"
// before anything else is a "%" of the text. An argument is a text placed as it stands
// (a name, a number, the system's reason), a number placed as an ordinal ("first",
// "12th"; "1.", "12." in German), or a message of its own placed in the language of
// the whole.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace messages {

enum class Id : uint16_t {
    None, // a text without an id (another program's words): its one argument as it stands

    // Messages made of messages.
    WithReason, // "%1: %2"
    Both,       // "%1; %2"
    Aside,      // "%1 (%2)"

    // The assembler's errors.
    DoubleDef,
    UnknownSymbol,
    UnknownCommand,
    PhaseErr,
    IncludeLoop,
    IncludeTooDeep,
    ProgramTooLarge,
    IncludeTooLarge,
    IncludeOutsideFolder,
    IncludeNotAllowed,
    IncludeFile,
    UnknownError,

    // The assembler's warnings.
    NoOrgAtAddress0,
    BeyondMemory,
    WordRegister,
    WordPort,
    OperandIsLabel,
    OperandOutsideFirstByte,
    OperandOutsideTakenAs,
    LdxValueCut,
    DbValueCut,
    StatementInColumn1,
    TextAfterLabel,
    TextAfterName,
    IncludeNotFound,

    // File errors.
    CannotOpenFile,
    NotAFile,
    CannotReadFile,
    CannotCreateFile,
    FolderNotWritable,
    ReadOnly,
    FileTooLarge,

    // The verdicts of test cases and how their runs ended.
    CellIs,
    WriteWas,
    WriteExpectedNone,
    WriteExpectedOnlyOne,
    WriteExpectedOnly,
    NoWrite,
    OnlyOneWrite,
    OnlyWrites,
    ExpectedHalt,
    ExpectedNoHalt,
    NotRunStoppedBefore,
    EndedAtHaltOne,
    EndedAtHalt,
    EndedBeforeFirst,
    StoppedAfterOne,
    StoppedAfter,
    EndedAtLimitOne,
    EndedAtLimit,

    // What is wrong with a breakpoint's condition or a watch.
    AtPosition,
    ExpectedAndOr,
    ExpectedRelationAtEnd,
    ExpectedRelation,
    ExpectedOperandAtEnd,
    ExpectedOperand,
    ExpectedNumberAfter,
    ExpectedPlace,
    ExpectedWatchKind,

    // Why a run stopped.
    StopLimitNothing,
    StopStopNothing,
    StopErased,
    StopHalt,
    StopStep,
    StopStop,
    StopLimit,
    StopReached,
    StopWatchAfter,
    StopWatch,
    StopBreakpoint,
    StopBreakpointAt,
    StopBreakpointIf,
    StopBreakpointAtIf,
    StopBreakpointPass,
    StopBreakpointAtPass,
    StopBreakpointIfPass,
    StopBreakpointAtIfPass,

    // The upload and the port's lines.
    UploadProgress,
    UploadProgressLeft,
    Written,
    WrittenVerified,
    WrittenSkipped,
    WrittenSkippedVerified,
    SkippedOne,
    Skipped,
    NothingWritten,
    StoppedAfterBytes,
    NoSuchFile,
    BadChecksum,
    UnsupportedRecord,
    ExtendedAddress,
    NoData,
    NoEndRecord,
    Cancelled,
    PortClosed,
    VerifyFailed,
    NoAnswer,
    LinesCannotBeSet,
    DsrCannotBeRead,

    Count // not a message: the number of ids
};

inline constexpr size_t kIdCount = static_cast<size_t>(Id::Count);

enum class Language : uint8_t { English, German };

// The language of a code as the windows name them ("en", "de"), or nothing.
std::optional<Language> LanguageOfCode(std::string_view code);

// The catalogue's format text of id in language; an id the language lacks has its
// English text, so that a message is never lost (a test sees that none is missing).
std::string_view FormatText(Id id, Language language);
// Whether language's catalogue has its own text for id.
bool HasText(Id id, Language language);

struct Message;

// A number placed as an ordinal.
struct Ordinal {
    uint64_t n = 0;
};

struct Arg {
    enum class Kind : uint8_t { Text, Ordinal, Inner };
    Kind kind = Kind::Text;
    std::string text;           // the text; for an ordinal, the number in decimal
    std::vector<Message> inner; // a message placed in the text: one
};

struct Message {
    Id id = Id::None;
    std::vector<Arg> args;
    std::string file;  // where the message is, when it has a place
    int32_t line = -1; // 0-based line in file; -1 without one

    // A message holds nothing when it has no id and no text: "no fault".
    bool Empty() const { return id == Id::None && args.empty(); }
    friend bool operator==(const Message&, const Message&);
};

bool operator==(const Arg&, const Arg&);

// The argument of a piece: texts as they stand, integers in decimal, messages inside.
Arg ArgOf(std::string_view text);
inline Arg ArgOf(const std::string& text) {
    return ArgOf(std::string_view(text));
}
inline Arg ArgOf(const char* text) {
    return ArgOf(std::string_view(text));
}
Arg ArgOf(Ordinal o);
Arg ArgOf(Message m);
template <class N>
requires std::is_integral_v<N> Arg ArgOf(N n) {
    return ArgOf(std::string_view(std::to_string(n)));
}

// A message of id with the arguments given in order.
template <class... Pieces> Message Make(Id id, Pieces&&... pieces) {
    Message m;
    m.id = id;
    m.args.reserve(sizeof...(pieces));
    (m.args.push_back(ArgOf(std::forward<Pieces>(pieces))), ...);
    return m;
}
// A text that has no id: it shows as it stands in every language.
inline Message Plain(std::string_view text) {
    return Make(Id::None, text);
}

// The message's text in language, its arguments placed in one pass (an argument that
// holds "%2" stays as it is). Without a language: English, as the command-line tool
// prints it.
std::string Text(const Message& m, Language language = Language::English);
void AppendText(std::string& out, const Message& m, Language language = Language::English);
// The English text, for a test's report.
std::ostream& operator<<(std::ostream& out, const Message& m);

// An ordinal in language: "first" to "tenth", then "11th", "12th", "21st" in English;
// "1.", "12." in German.
void AppendOrdinal(std::string& out, uint64_t n, Language language);
// The number of an ordinal argument.
uint64_t OrdinalValue(const Arg& a);

// A format text cut into its pieces when the program is compiled: its own text (arg 0:
// length bytes from from), or the place of argument arg.
struct Piece {
    uint8_t arg = 0;
    uint8_t length = 0;
    uint16_t from = 0;
};
inline constexpr size_t kMaxPieces = 12;
struct Pieces {
    std::string_view format;
    uint8_t count = 0;
    Piece piece[kMaxPieces] = {};
};
// The pieces of id's text in language (its English text where the language lacks one).
const Pieces& PiecesOf(Id id, Language language);

// Goes through the text of id in language: text(piece) for each piece of its own text,
// place(n) for each %1 to %9 (n 1-based, which the caller checks against its arguments).
template <class Text, class Place>
void PlaceArguments(Id id, Language language, Text&& text, Place&& place) {
    const Pieces& p = PiecesOf(id, language);
    for (uint8_t i = 0; i < p.count; ++i) {
        const Piece& q = p.piece[i];
        if (q.arg != 0)
            place(size_t{q.arg});
        else
            text(p.format.substr(q.from, q.length));
    }
}

} // namespace messages
