#pragma once
// The assembler's name table and the evaluation of operand words.

#include <cstdint>
#include <map>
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

// Case-insensitive order on bytes: only ASCII letters fold.
struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// Sorted, case-insensitive, one entry per name; every path that enters a name has
// upper-cased it already.
class Symbols {
  public:
    void Clear() { entries_.clear(); }
    // Found or not; the value of a found entry goes to value.
    bool Find(std::string_view name, int32_t& value) const;
    bool Contains(std::string_view name) const { return entries_.count(name) != 0; }
    // Adds the name, or gives an existing entry the new value.
    void Add(std::string_view name, int32_t value);
    size_t Count() const { return entries_.size(); }

  private:
    std::map<std::string, int32_t, CaseInsensitiveLess> entries_;
};

// Reads a number: optional leading blanks, then an optional sign and decimal digits in
// the signed 32-bit range, or "$" and hex digits that fit 32 bits. Nothing may follow.
// Anything else gives dflt.
int32_t IntOrDefault(std::string_view text, int32_t dflt);

// Binary digits up to the first "B" or "b"; NoValue for anything else.
int32_t ParseBinary(std::string_view text);

// Upper-cases ASCII letters a-z only.
std::string UpperCase(std::string_view text);

// Enters the 37 predefined register, port and alias names.
void InitSymbols(Symbols& table);

} // namespace assembler
