/*
 * Parses and prints watches, answers questions about the list of breakpoints and watches, and
 * words the reason a run ended. ParseWatch turns typed text into a Watch, and Watch::Text writes
 * one back in a form the parser accepts. StopRules' methods are plain scans of its two vectors, so
 * the order of the entries matters: a run reports the rule that fired by its index. StopMessage
 * combines that index with the machine's state after the run, and StopText renders the result as
 * text.
 */
#include "sim/StopRules.h"

#include <algorithm>

#include "machine/HexText.h"

namespace sim {

namespace {

// An address as the listing writes it, or the program's name for it.
std::string AddressText(uint32_t address, const AddressNamer& names) {
    // An empty std::function would throw when called, so it is tested first; a namer that returns
    // an empty text also falls back to hex.
    if (names) {
        std::string name = names(address);
        if (!name.empty()) return name;
    }
    return machine::Hex(address, 3);
}

// "0A3 ADX R2": the address and the instruction there.
std::string InstructionText(uint16_t address, const machine::Machine& m, const AddressNamer& names,
                            const machine::ValueName& values) {
    return AddressText(address, names) + " " +
           machine::Disassemble(m.CodeMemory, address, values).text;
}

} // namespace

// With ParseWatch's default equalsKind each of these forms reads back as the same kind; with Holds
// as equalsKind, "R3 = 5" comes back as a Holds watch. The enabled flag and the hits are not part
// of the text.
std::string Watch::Text() const {
    switch (kind) {
    case Kind::Written: return place.Text() + " written";
    case Kind::Changed: return place.Text() + " changes";
    case Kind::Becomes: return place.Text() + " = " + std::to_string(value);
    case Kind::Holds: return place.Text() + " holds " + std::to_string(value);
    }
    return {};
}

std::optional<Watch> ParseWatch(std::string_view text, ConditionError* error,
                                Watch::Kind equalsKind) {
    const auto fail = [error](size_t position, messages::Message message) -> std::optional<Watch> {
        if (error) *error = {position, std::move(message)};
        return std::nullopt;
    };
    // Kept because text is trimmed below, while error positions count from 1 in the caller's
    // untrimmed text: in " R3=x" the "x" is at offset 4, so position 5. A part passed to
    // positionOf must be a view into this same text, since the offset is a pointer difference.
    const std::string_view whole = text;
    const auto positionOf = [whole](std::string_view part) {
        return static_cast<size_t>(part.data() - whole.data()) + 1;
    };
    // The value after "=", "becomes" or "holds", taken into w.
    const auto valued = [&](Watch w, Watch::Kind kind, std::string_view number,
                            const char* after) -> std::optional<Watch> {
        const std::optional<uint16_t> value = NumberValue(number);
        // A missing number is reported just past the end of the text: "R3=" gives position 4.
        if (!value)
            return fail(number.empty() ? whole.size() + 1 : positionOf(number),
                        messages::Make(messages::Id::ExpectedNumberAfter, after, number));
        w.kind = kind;
        w.value = *value;
        return w;
    };
    text = Trimmed(text);
    const size_t equals = text.find('=');
    const size_t blank = text.find_first_of(" \t");
    // A character that is not found gives npos, the largest size_t, so min picks whichever
    // delimiter exists: "R3=5" is cut at 2 by the "=", "R3 = 5" at 2 by the blank. With neither,
    // the whole text is the name.
    const std::string_view name = Trimmed(text.substr(0, std::min(equals, blank)));
    const std::optional<Place> place = PlaceNamed(name);
    if (!place) return fail(positionOf(text), messages::Make(messages::Id::ExpectedPlace, name));
    Watch w;
    w.place = *place;
    if (equals != std::string_view::npos)
        return valued(w, equalsKind, Trimmed(text.substr(equals + 1)), "=");
    // The words of the window's watch dialog: "is written", "changes", "becomes",
    // "holds"; "written" alone as well.
    const std::string_view word = Trimmed(text.substr(name.size()));
    // Limited to the size because substr throws when it starts past the end: for "changes" alone
    // wordEnd is 7 and rest is empty.
    const size_t wordEnd = std::min(word.find_first_of(" \t"), word.size());
    const std::string_view first = word.substr(0, wordEnd);
    const std::string_view rest = Trimmed(word.substr(wordEnd));
    if (SameWord(first, "becomes")) return valued(w, Watch::Kind::Becomes, rest, "becomes");
    if (SameWord(first, "holds")) return valued(w, Watch::Kind::Holds, rest, "holds");
    // A bare name means Changed. The whole word is compared, not just first, so trailing text as
    // in "changes now" ends in the error below.
    if (word.empty() || SameWord(word, "changes")) {
        w.kind = Watch::Kind::Changed;
    } else if (SameWord(word, "written") || (SameWord(first, "is") && SameWord(rest, "written"))) {
        w.kind = Watch::Kind::Written;
    } else {
        return fail(positionOf(word), messages::Make(messages::Id::ExpectedWatchKind, word));
    }
    return w;
}

bool StopRules::NeedsChecks() const {
    return std::any_of(watches.begin(), watches.end(), [](const Watch& w) { return w.enabled; }) ||
           std::any_of(breakpoints.begin(), breakpoints.end(), [](const Breakpoint& b) {
               // A disabled breakpoint needs the checked loop too, because its marked entry would
               // stop the plain loop. Hit counts 0 and 1 both stop on every pass, as the plain
               // loop does.
               return !b.enabled || !b.condition.Empty() || b.hitCount > 1;
           });
}

// The pointer goes into the vector, so adding or removing breakpoints can invalidate it.
Breakpoint* StopRules::At(uint32_t address) {
    const auto found =
        std::find_if(breakpoints.begin(), breakpoints.end(),
                     [address](const Breakpoint& b) { return b.address == address; });
    return found == breakpoints.end() ? nullptr : &*found;
}

const Breakpoint* StopRules::At(uint32_t address) const {
    return const_cast<StopRules*>(this)->At(address);
}

// Passes carry over from run to run until this is called; a breakpoint that has reached its hit
// count would otherwise go on stopping at every pass.
void StopRules::ResetCounts() {
    for (Breakpoint& b : breakpoints)
        b.passes = 0;
    for (Watch& w : watches)
        w.hits = 0;
}

bool StopRules::HoldsNow(const machine::Registers& regs, const machine::Registers& ports) const {
    return std::any_of(watches.begin(), watches.end(), [&](const Watch& w) {
        return w.enabled && w.kind == Watch::Kind::Holds && w.place.Of(regs, ports) == w.value;
    });
}

uint16_t StopRules::WatchedPorts() const {
    uint16_t bits = 0;
    // The shift binds tighter than the or: enabled watches on P2 and P5 give 4 | 32 = 36. Register
    // watches add nothing.
    for (const Watch& w : watches)
        if (w.enabled && w.place.port) bits = static_cast<uint16_t>(bits | 1u << w.place.index);
    return bits;
}

messages::Message StopMessage(const RunResult& r, const machine::Machine& after,
                              const StopRules* rules, const AddressNamer& names,
                              const machine::ValueName& values) {
    using messages::Id;
    using messages::Make;
    const std::string last = InstructionText(r.last, after, names, values);
    // With nothing executed there is no instruction to name, so these two ends are answered before
    // the switch uses last.
    if (r.executed == 0 && (r.end == RunEnd::Limit || r.end == RunEnd::Stopped))
        return Make(r.end == RunEnd::Limit ? Id::StopLimitNothing : Id::StopStopNothing);
    switch (r.end) {
    case RunEnd::Rewound: return Make(Id::StopErased, AddressText(r.last, names));
    case RunEnd::Halt: return Make(Id::StopHalt, last);
    case RunEnd::Step: return Make(Id::StopStep, last);
    case RunEnd::Stopped: return Make(Id::StopStop, last);
    case RunEnd::Limit: return Make(Id::StopLimit, last);
    // Here r.last is the target itself, the instruction that would run next, not one already
    // executed.
    case RunEnd::Target: return Make(Id::StopReached, last);
    case RunEnd::Watch: {
        // Without a usable index the message still tells where the run ended, but leaves out the
        // place and its value.
        if (!rules || r.rule < 0 || static_cast<size_t>(r.rule) >= rules->watches.size())
            return Make(Id::StopWatchAfter, last);
        const Place p = rules->watches[static_cast<size_t>(r.rule)].place;
        return Make(Id::StopWatch, p.Text() + "=" + std::to_string(p.Of(after.Regs, after.Ports)),
                    last);
    }
    case RunEnd::Breakpoint: {
        // Equal addresses mean the instruction's own entry was tested; they differ after a jump,
        // for example, and then both are told.
        const bool at = r.tested != r.last;
        // By the entry the run tested: the rules may have been rebuilt in another order
        // since the run decided (a marker toggled during the run).
        // An entry of listing line 0 without a statement of its own stopped by line 0's.
        const Breakpoint* b = rules && r.rule >= 0 ? rules->At(r.tested) : nullptr;
        if (!b && rules && r.rule >= 0 && static_cast<size_t>(r.rule) < rules->breakpoints.size())
            b = &rules->breakpoints[static_cast<size_t>(r.rule)];
        // Both flags are false when no breakpoint was found, which also keeps b from being
        // dereferenced below.
        const bool condition = b && !b->condition.Empty();
        const bool pass = b && b->hitCount > 1;
        // The message names what the breakpoint has: where it was tested, its condition,
        // its pass; each a text of its own in the catalogue.
        static constexpr Id kIds[2][2][2] = {
            {{Id::StopBreakpoint, Id::StopBreakpointPass},
             {Id::StopBreakpointIf, Id::StopBreakpointIfPass}},
            {{Id::StopBreakpointAt, Id::StopBreakpointAtPass},
             {Id::StopBreakpointAtIf, Id::StopBreakpointAtIfPass}}};
        messages::Message m;
        // The flags index the table as 0 or 1 and also decide which arguments follow, so the two
        // must stay in step: at and pass without a condition give StopBreakpointAtPass with the
        // tested address, the passes and last, in that order.
        m.id = kIds[at][condition][pass];
        if (at) m.args.push_back(messages::ArgOf(AddressText(r.tested, names)));
        if (condition) m.args.push_back(messages::ArgOf(b->condition.Text()));
        if (pass) m.args.push_back(messages::ArgOf(b->passes));
        m.args.push_back(messages::ArgOf(last));
        return m;
    }
    }
    return {};
}

std::string StopText(const RunResult& r, const machine::Machine& after, const StopRules* rules,
                     const AddressNamer& names, const machine::ValueName& values) {
    return messages::Text(StopMessage(r, after, rules, names, values));
}

} // namespace sim
