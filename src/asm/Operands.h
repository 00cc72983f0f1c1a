#pragma once
// The assembler's name table and the evaluation of operand words.

#include <cstdint>
#include <unordered_map>
#include <string>
#include <string_view>

namespace assembler {

// Marker for a missing value; a number that comes out exactly equal to it is no number.
inline constexpr int32_t NoValue = INT32_MIN;

// Failure codes; ErrorMessages holds their texts, indexed by the low three bits.
enum ErrorCodes : int {
    errNone = 0,
    errDoubleDef = 1,
    errUnknownSymbol = 2,
    errUnknownCommand = 3,
    errPhase = 4,
    errIncludeLoop = 5,
    errIncludeDepth = 6,
};
extern const char* const ErrorMessages[8];


// Case-insensitive, one entry per name. Entries are kept under their upper-cased name
// in a hash table: lookups are constant time however many names a program defines,
// and nothing in the workbench depends on the order of the names.
class Symbols {
  public:
    void Clear() { entries_.clear(); }
    // Found or not; the value of a found entry goes to value.
    bool Find(std::string_view name, int32_t& value) const;
    bool Contains(std::string_view name) const;
    // Adds the name, or gives an existing entry the new value.
    void Add(std::string_view name, int32_t value);
    size_t Count() const { return entries_.size(); }

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, int32_t, Hash, std::equal_to<>>;
    Map::const_iterator Lookup(std::string_view name) const;
    Map entries_;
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

// Enters the 37 predefined register, port and alias names.
void InitSymbols(Symbols& table);

} // namespace assembler
