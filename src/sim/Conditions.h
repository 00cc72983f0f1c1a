#pragma once
// Conditions on the machine's registers and ports, as a breakpoint carries them:
// "R3 = 5", "P1 <> $FF AND R2 >= R4", "R5 < 10 OR P0 = 1". Standard library only.
//
// The text of a condition:
//   condition  := either { OR either }       (OR binds looser than AND)
//   either     := comparison { AND comparison }
//   comparison := operand relation operand
//   relation   := =  <>  <  <=  >  >=
//   operand    := a register R1 to RF, a port P0 to PF, or a number
// Names and the words AND and OR are read in any case ("r3", "And"). A number is read as
// the system reads every number from text (IntOrDefault): decimal with an optional sign,
// or "$" and hex digits ("$FF", "-1"), and only its low 16 bits count, as in a register
// cell (-1 is 65535, 70000 is 4464). Blanks between the parts may be left out where a
// relation separates them ("R3=5"), but AND and OR stand between blanks.
//
// Every comparison is made on unsigned 16-bit values: R3 < 0 never holds, and a register
// holding $FFFF is greater than 1.
//
// R0, the program counter, takes no condition: it changes with every instruction, and a
// breakpoint already names the place.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/Machine.h"
#include "messages/Messages.h"

namespace sim {

// A register R1 to RF or a port P0 to PF.
struct Place {
    bool port = false;
    uint8_t index = 1; // 1 to 15 for a register, 0 to 15 for a port

    uint16_t Of(const machine::Registers& regs, const machine::Registers& ports) const {
        return port ? ports[index] : regs[index];
    }
    // "R3", "PF"
    std::string Text() const;
    friend bool operator==(const Place&, const Place&) = default;
};

// The place a name stands for ("r3", "PF"), or nothing for any other text (R0 included).
std::optional<Place> PlaceNamed(std::string_view name);

// A number of the system's number syntax (IntOrDefault), or nothing when the text is not
// one.
std::optional<int32_t> NumberOf(std::string_view text);
// A number as a condition reads it: its low 16 bits, or nothing when the text is not a
// number.
std::optional<uint16_t> NumberValue(std::string_view text);

// True when two words are the same but for the case of their ASCII letters (AND, and,
// Holds, holds).
bool SameWord(std::string_view a, std::string_view b);
// text without the blanks and tabs at its two ends.
std::string_view Trimmed(std::string_view text);

// Why a condition's text does not read: where (1-based character position in the text)
// and what was expected, e.g. {4, "expected a relation (=, <>, <, <=, >, >=), not AND"}.
struct ConditionError {
    size_t position = 1;
    messages::Message message;
    // "position 4: expected a relation (=, <>, <, <=, >, >=), not AND", and its English text
    messages::Message What() const;
    std::string Text() const;
};

class Condition {
  public:
    enum class Relation : uint8_t { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
    struct Operand {
        bool isPlace = false;
        Place place;
        uint16_t number = 0;
        uint16_t Of(const machine::Registers& regs, const machine::Registers& ports) const {
            return isPlace ? place.Of(regs, ports) : number;
        }
    };
    struct Comparison {
        Operand left;
        Relation relation = Relation::Equal;
        Operand right;
    };

    // The empty condition, which always holds (a breakpoint without a condition).
    Condition() = default;

    // Reads text; an empty or blank text gives the empty condition.
    static std::optional<Condition> Parse(std::string_view text, ConditionError* error = nullptr);

    bool Empty() const { return anyOf_.empty(); }
    // Whether the condition holds for the given registers and ports.
    bool Holds(const machine::Registers& regs, const machine::Registers& ports) const;
    // The condition in its normal form: names upper case, numbers in decimal, one blank
    // around each relation and word: "R3 = 5 AND P1 <> 255". Empty for the empty one.
    std::string Text() const;

    // The comparisons, OR over the groups, AND inside each.
    const std::vector<std::vector<Comparison>>& Groups() const { return anyOf_; }

  private:
    std::vector<std::vector<Comparison>> anyOf_;
};

} // namespace sim
