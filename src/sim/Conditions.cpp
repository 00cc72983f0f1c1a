/*
 * Reads a condition's text into groups of comparisons, tests them against registers and ports, and
 * writes them back in normal form. Parse cuts the text into tokens, and Reader walks these once
 * from left to right, stopping at the first error with its position. The result is a list of
 * groups: the condition holds when every comparison of at least one group holds. Names and numbers
 * are resolved while reading, so a test only fetches cells and compares.
 */
#include "sim/Conditions.h"

#include <algorithm>

#include "asm/Operands.h"
#include "machine/HexText.h"

namespace sim {

namespace {

using Relation = Condition::Relation;

// Indexed by Relation's value, both to read and to write a relation, so the order here must stay
// that of the enum.
constexpr const char* kRelationTexts[] = {"=", "<>", "<", "<=", ">", ">="};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsRelationChar(char c) {
    return c == '=' || c == '<' || c == '>';
}

// The words of a condition: runs of characters other than blanks and relation
// characters, and the relations themselves, each with its 1-based position.
struct Token {
    std::string_view text;
    size_t position = 0;
    bool relation = false;
};

// "R3<=5" gives R3 at 1, <= at 3 and 5 at 5. The views point into text, which must outlive the
// tokens.
std::vector<Token> Tokens(std::string_view text) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        const bool relation = IsRelationChar(text[i]);
        // A token runs on while the characters stay of one kind: "=<" is a single token that names
        // no relation, while "< =" is two tokens.
        while (i < text.size() && !IsBlank(text[i]) && IsRelationChar(text[i]) == relation)
            ++i;
        tokens.push_back({text.substr(start, i - start), start + 1, relation});
    }
    return tokens;
}

std::optional<Relation> RelationOf(std::string_view text) {
    for (size_t i = 0; i < std::size(kRelationTexts); ++i)
        if (text == kRelationTexts[i]) return static_cast<Relation>(i);
    return std::nullopt;
}

bool Compare(uint16_t a, Relation r, uint16_t b) {
    switch (r) {
    case Relation::Equal: return a == b;
    case Relation::NotEqual: return a != b;
    case Relation::Less: return a < b;
    case Relation::LessOrEqual: return a <= b;
    case Relation::Greater: return a > b;
    case Relation::GreaterOrEqual: return a >= b;
    }
    return false;
}

std::string OperandText(const Condition::Operand& o) {
    return o.isPlace ? o.place.Text() : std::to_string(o.number);
}

// Recursive descent over the tokens, with next_ as the only cursor. A step that succeeds leaves
// next_ just after what it read; one that fails records the error and ends the whole reading.
class Reader {
  public:
    Reader(std::string_view text, ConditionError* error)
        : tokens_(Tokens(text)), end_(text.size() + 1), error_(error) {}

    // "R3=1 OR P0=2 AND R4=5" gives two groups, the first with R3=1 and the second with P0=2 and
    // R4=5; this is how AND binds tighter without any nesting. Blank text gives no groups, which
    // differs from the nullopt of an error.
    std::optional<std::vector<std::vector<Condition::Comparison>>> Read() {
        std::vector<std::vector<Condition::Comparison>> anyOf;
        if (tokens_.empty()) return anyOf;
        anyOf.emplace_back();
        for (;;) {
            Condition::Comparison c;
            if (!ReadComparison(c)) return std::nullopt;
            anyOf.back().push_back(c);
            if (next_ == tokens_.size()) return anyOf;
            const Token& t = tokens_[next_];
            // OR opens a new group; AND needs no action, since the next comparison joins the last
            // group anyway.
            if (!t.relation && SameWord(t.text, "OR")) {
                anyOf.emplace_back();
            } else if (t.relation || !SameWord(t.text, "AND")) {
                Fail(t.position, messages::Make(messages::Id::ExpectedAndOr, t.text));
                return std::nullopt;
            }
            // The word is passed before it is known that a comparison follows: "R3 = 5 AND" then
            // fails in ReadOperand at position 11, just after the text.
            ++next_;
        }
    }

  private:
    bool ReadComparison(Condition::Comparison& c) {
        if (!ReadOperand(c.left)) return false;
        if (next_ == tokens_.size())
            return Fail(end_, messages::Make(messages::Id::ExpectedRelationAtEnd));
        const Token& t = tokens_[next_];
        // A word where a relation belongs and a relation token of unknown spelling both end up as
        // nullopt, and so share one error.
        const std::optional<Relation> r = t.relation ? RelationOf(t.text) : std::nullopt;
        if (!r) return Fail(t.position, messages::Make(messages::Id::ExpectedRelation, t.text));
        c.relation = *r;
        ++next_;
        return ReadOperand(c.right);
    }

    bool ReadOperand(Condition::Operand& o) {
        if (next_ == tokens_.size())
            return Fail(end_, messages::Make(messages::Id::ExpectedOperandAtEnd));
        const Token& t = tokens_[next_];
        const messages::Message what = messages::Make(messages::Id::ExpectedOperand, t.text);
        if (t.relation) return Fail(t.position, what);
        if (const std::optional<Place> p = PlaceNamed(t.text)) {
            o.isPlace = true;
            o.place = *p;
        } else if (const std::optional<uint16_t> n = NumberValue(t.text)) {
            o.number = *n;
        } else {
            return Fail(t.position, what);
        }
        ++next_;
        return true;
    }

    // Returns false so that a caller can report and give up in one statement; error_ may be null
    // when nobody wants the reason.
    bool Fail(size_t position, messages::Message message) {
        if (error_) *error_ = {position, std::move(message)};
        return false;
    }

    std::vector<Token> tokens_;
    size_t next_ = 0;
    size_t end_; // the position just after the text
    ConditionError* error_;
};

} // namespace

std::string Place::Text() const {
    return {port ? 'P' : 'R', machine::HexDigit(index)};
}

// "rf" gives register 15 and "P0" port 0, while "R0" and "R10" give nothing.
std::optional<Place> PlaceNamed(std::string_view name) {
    if (name.size() != 2) return std::nullopt;
    const int digit = machine::HexDigitValue(name[1]);
    if (digit < 0) return std::nullopt;
    if (name[0] == 'P' || name[0] == 'p') return Place{true, static_cast<uint8_t>(digit)};
    if ((name[0] == 'R' || name[0] == 'r') && digit != 0)
        return Place{false, static_cast<uint8_t>(digit)};
    return std::nullopt;
}

std::optional<int32_t> NumberOf(std::string_view text) {
    // IntOrDefault gives its default for anything but a number: a text that reads the
    // same with two different defaults is a number.
    const int32_t a = assembler::IntOrDefault(text, 0);
    // The second call is needed only when the first gave 0: "0" gives 0 both times and is a
    // number, while a text that takes the default gives 0 and then 1.
    if (a == 0 && assembler::IntOrDefault(text, 1) == 1) return std::nullopt;
    return a;
}

std::optional<uint16_t> NumberValue(std::string_view text) {
    const std::optional<int32_t> n = NumberOf(text);
    if (!n) return std::nullopt;
    return static_cast<uint16_t>(static_cast<uint32_t>(*n));
}

messages::Message ConditionError::What() const {
    return messages::Make(messages::Id::AtPosition, position, message);
}

std::string ConditionError::Text() const {
    return messages::Text(What());
}

// The groups hold values and no views, so the condition does not depend on text afterwards. error
// is written only on failure.
std::optional<Condition> Condition::Parse(std::string_view text, ConditionError* error) {
    auto groups = Reader(text, error).Read();
    if (!groups) return std::nullopt;
    Condition c;
    c.anyOf_ = std::move(*groups);
    return c;
}

bool Condition::Holds(const machine::Registers& regs, const machine::Registers& ports) const {
    // Needed because the loop below, with no groups to try, would end in false.
    if (anyOf_.empty()) return true;
    for (const std::vector<Comparison>& all : anyOf_) {
        bool holds = true;
        for (const Comparison& c : all) {
            if (!Compare(c.left.Of(regs, ports), c.relation, c.right.Of(regs, ports))) {
                holds = false;
                break;
            }
        }
        if (holds) return true;
    }
    return false;
}

// No brackets are needed, as AND already binds tighter than OR. "r3=$10 or p1<>2" comes out as "R3
// = 16 OR P1 <> 2".
std::string Condition::Text() const {
    std::string text;
    for (size_t g = 0; g < anyOf_.size(); ++g) {
        if (g) text += " OR ";
        for (size_t i = 0; i < anyOf_[g].size(); ++i) {
            const Comparison& c = anyOf_[g][i];
            if (i) text += " AND ";
            text.append(OperandText(c.left))
                .append(" ")
                .append(kRelationTexts[static_cast<size_t>(c.relation)])
                .append(" ")
                .append(OperandText(c.right));
        }
    }
    return text;
}

// The result is a view into the caller's text, empty when that is all blanks.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameWord(std::string_view a, std::string_view b) {
    // Maps only a to z, whatever the locale; other characters must match exactly.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    // The sizes are compared first, since std::equal takes b's length on trust.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return upper(x) == upper(y); });
}

} // namespace sim
