#pragma once
// The assembler's name table and the evaluation of operand words.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messages/Messages.h"

namespace assembler {

// Marker for a missing value; a number that comes out exactly equal to it is no number.
inline constexpr int32_t NoValue = INT32_MIN;

// A name's tag when nothing was noted where it was defined.
inline constexpr int32_t kNoTag = -1;

// Failure codes; ErrorIds holds their messages, indexed by the low four bits.
enum ErrorCodes : int {
    errNone = 0,
    errDoubleDef = 1,
    errUnknownSymbol = 2,
    errUnknownCommand = 3,
    errPhase = 4,
    errIncludeLoop = 5,
    errIncludeDepth = 6,
    errProgramTooLarge = 8, // more bytes placed than an assembly may place
    errIncludeTooLarge = 9, // more INCLUDE work in one pass than an assembly may do
    errIncludeOutside = 10, // an INCLUDE file outside the folder it must stay in
    errIncludeRefused = 11, // an INCLUDE where the source may include nothing
    errIncludeFile = 12,    // an INCLUDE file that is no file, cannot be read or is no text
};
inline constexpr int kErrorMessageCount = 16;
extern const messages::Id ErrorIds[kErrorMessageCount];
// The message of a failure code ("Double Def"; none for errNone), and its English text.
inline messages::Id ErrorId(int code) {
    return ErrorIds[code & (kErrorMessageCount - 1)];
}
inline std::string ErrorMessage(int code) {
    return messages::Text(messages::Message{ErrorId(code), {}, {}, -1});
}

// Case-insensitive, one entry per name, values found by name. The names are stored
// upper-cased one after another in one buffer, and an open-addressing table holds
// their places; a name is hashed and compared with its letters folded as it stands, so
// no look-up builds an upper-case copy. Nothing in the workbench depends on an order
// of the names. Each entry also keeps a tag, what its definer noted about it.
class Symbols {
  public:
    void Clear();
    // Found or not; the value of a found entry goes to value.
    bool Find(std::string_view name, int32_t& value) const;
    // The same, with the entry's tag going to tag.
    bool Find(std::string_view name, int32_t& value, int32_t& tag) const;
    bool Contains(std::string_view name) const;
    // Adds the name, or gives an existing entry the new value (its tag stays).
    void Add(std::string_view name, int32_t value);
    // Adds the name and returns true, or returns false when it is already there.
    bool AddNew(std::string_view name, int32_t value, int32_t tag = kNoTag);
    size_t Count() const { return entries_.size(); }

  private:
    static constexpr uint32_t kFree = UINT32_MAX;
    // A place in the hash table: the name's hash beside its entry, so that a probe
    // passes other names without reading their entries.
    struct Slot {
        uint32_t hash = 0;
        uint32_t entry = kFree; // kFree for a free slot
    };
    struct Entry {
        uint32_t offset; // of the name in names_
        uint32_t length;
        int32_t value;
        int32_t tag;
    };
    // The slot that holds name, or the free slot where it would go.
    size_t SlotOf(std::string_view name, uint32_t hash) const;
    // The entry of name, added with value and tag (added true) when it is not there.
    uint32_t Insert(std::string_view name, int32_t value, int32_t tag, bool& added);
    void Grow();

    std::vector<Slot> slots_;    // a power of two in size, at most half full
    std::vector<Entry> entries_; // in the order the names came
    std::string names_;
};

// Reads a number: optional leading blanks, then an optional sign and decimal digits in
// the signed 32-bit range, or "$" and hex digits that fit 32 bits. Nothing may follow.
// Anything else gives dflt.
int32_t IntOrDefault(std::string_view text, int32_t dflt);

// One or more hex digits whose value fits 32 bits; anything else gives dflt.
int32_t HexDigitsOrDefault(std::string_view digits, int32_t dflt);

// Binary digits up to the first "B" or "b"; NoValue for anything else.
int32_t ParseBinary(std::string_view text);

// Upper-cases ASCII letters a-z only.
std::string UpperCase(std::string_view text);

// The values of the predefined names: register Rd is kRegisterBase + d, port Pd
// kPortBase + d (d from 0 to 15), so that an operand can tell a named register or port
// from a plain number.
inline constexpr int32_t kRegisterBase = 0x10000;
inline constexpr int32_t kPortBase = 0x20000;

// Enters the 37 predefined register, port and alias names.
void InitSymbols(Symbols& table);

} // namespace assembler
