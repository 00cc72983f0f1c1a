#include "sim/RunLoop.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "sim/Profile.h"
#include "sim/StopRules.h"

namespace sim {

namespace {

using machine::kMemorySize;

// A run goes in chunks: the inner loop executes up to a given number of instructions
// and comes back between two instructions, where the outer loop reads the stop flag
// and the limit. The first chunk is one instruction long, so that a stop requested
// before the start still ends the run after its first instruction; every later one is
// kChunk long, so the flag is read after instruction 1, 1 + kChunk, 1 + 2 kChunk, ...
constexpr uint64_t kChunk = 4096;

// The places a watch may be on, numbered 0 to 31: R0 to RF, then P0 to PF.
constexpr int kPorts = 16;

// The places (other than R0) an opcode byte stores into: at most two (MLT: R1 and R4),
// -1 where there are fewer.
constexpr int WrittenPlace(unsigned b, int which) {
    const unsigned regs = RegistersWritten(static_cast<uint8_t>(b)) & ~1u;
    const unsigned ports = PortsWritten(static_cast<uint8_t>(b));
    const unsigned all = regs | ports << kPorts;
    if (all == 0) return -1;
    const int first = std::countr_zero(all);
    if (which == 0) return first;
    const unsigned rest = all & ~(1u << first);
    return rest == 0 ? -1 : std::countr_zero(rest);
}

// The value of a place named by a constant, or 0 for none (-1).
template <int Place>
[[gnu::always_inline]] inline uint16_t PlaceValue(const machine::Registers& R,
                                                  const machine::Registers& P) {
    if constexpr (Place < 0)
        return 0;
    else if constexpr (Place < kPorts)
        return R[Place];
    else
        return P[Place - kPorts];
}

// The value of a place named at run time, read by constant indices only, so that the
// registers can stay in machine registers around it.
[[gnu::always_inline]] inline uint16_t ValueOf(const machine::Registers& R,
                                               const machine::Registers& P, unsigned place) {
    switch (place) {
#define BRIMSEL_PLACE(i)                                                                           \
    case i:                                                                                        \
        return PlaceValue<i>(R, P);
#define BRIMSEL_PLACE4(i)                                                                          \
    BRIMSEL_PLACE(i) BRIMSEL_PLACE(i + 1) BRIMSEL_PLACE(i + 2) BRIMSEL_PLACE(i + 3)
        BRIMSEL_PLACE4(0)
        BRIMSEL_PLACE4(4)
        BRIMSEL_PLACE4(8)
        BRIMSEL_PLACE4(12)
        BRIMSEL_PLACE4(16) BRIMSEL_PLACE4(20) BRIMSEL_PLACE4(24) BRIMSEL_PLACE4(28)
#undef BRIMSEL_PLACE4
#undef BRIMSEL_PLACE
    }
    return 0;
}

// A breakpoint's condition as the checked copy evaluates it: its comparisons in a row,
// each operand a place (0 to 31) or a number, the relation a mask of the three outcomes
// (bit 0 less, bit 1 equal, bit 2 greater), the last comparison of each AND group marked.
struct Term {
    uint8_t left = 0, right = 0; // a place, or kNumber
    uint8_t relation = 0;
    bool groupEnd = false;
    uint16_t leftNumber = 0, rightNumber = 0;
};
constexpr uint8_t kNumber = 2 * kPorts;

constexpr uint8_t kRelationMasks[] = {0b010, 0b101, 0b001, 0b011, 0b100, 0b110};

std::vector<Term> Terms(const Condition& condition) {
    std::vector<Term> terms;
    const auto code = [](const Condition::Operand& o) {
        return o.isPlace ? static_cast<uint8_t>(o.place.index + (o.place.port ? kPorts : 0))
                         : kNumber;
    };
    for (const auto& group : condition.Groups()) {
        for (const Condition::Comparison& k : group)
            terms.push_back({code(k.left), code(k.right),
                             kRelationMasks[static_cast<size_t>(k.relation)], false, k.left.number,
                             k.right.number});
        terms.back().groupEnd = true;
    }
    return terms;
}

// Whether the terms from first to end hold on the run's registers, read as ValueOf
// reads them; no terms hold.
[[gnu::always_inline]] inline bool Holds(const Term* first, const Term* end,
                                         const machine::Registers& R, const machine::Registers& P) {
    if (first == end) return true;
    bool group = true;
    for (const Term* t = first; t != end; ++t) {
        const uint16_t a = t->left == kNumber ? t->leftNumber : ValueOf(R, P, t->left);
        const uint16_t b = t->right == kNumber ? t->rightNumber : ValueOf(R, P, t->right);
        const unsigned outcome = a < b ? 0u : a == b ? 1u : 2u;
        group = group && ((t->relation >> outcome) & 1u) != 0;
        if (t->groupEnd) {
            if (group) return true;
            group = true;
        }
    }
    return false;
}

// One past the last byte of memory that is not erased; 0 for an erased memory.
uint32_t HeldBytes(const uint8_t* memory) {
    uint32_t end = kMemorySize;
    for (uint64_t word = 0; end >= 8; end -= 8) {
        std::memcpy(&word, memory + end - 8, 8);
        if (word != UINT64_MAX) break;
    }
    while (end > 0 && memory[end - 1] == machine::kErased)
        --end;
    return end;
}

// No instruction writes program memory, so a run decodes the image once: the code to
// jump to for each address, and the value of an LDX at each address. Addresses from
// kMemorySize on (R0 past 4095, or an LDX at the end whose next opcode is past it) and
// addresses with a breakpoint go the general way, which fetches, masks the address and
// tests the entry after the instruction (the former after the target test of the
// address they fetch from); everything else runs specialised code for its
// opcode byte with no breakpoint test, because the entry it would test is its own.
// The checked copy sends a marked address, and one whose instruction stores into a
// watched place, to the careful code of its opcode byte instead: the same operation with
// the watch test of the places it stores into and the breakpoint test of its entry.
struct Core {
    machine::Registers R;
    machine::Registers P;
    const uint8_t* memory = nullptr;
    const int32_t* map = nullptr;
    size_t mapCount = 0;
    bool decoded = false;
    bool started = false; // the run's first instruction has been executed
    int stopBefore = -1;
    // What the run ended on: the last instruction, the entry tested, the rule.
    uint16_t last = 0;
    uint32_t tested = 0;
    int rule = -1;

    // The checked copy's rules, and what their enabled watches watch, by place: the
    // kinds of watch on it, how many, and the value of the one that has a value; and from
    // them what a store into the place asks for: at the watch's value (kNoValue for none),
    // a test (kAlways: the call that judges the watches; kIfChanged: the call when the value
    // changed), and at another value a test the same way (or none, kNever).
    StopRules* rules = nullptr;
    enum : uint8_t { kWritten = 1, kChanged = 2, kBecomes = 4, kHolds = 8 };
    enum : uint8_t { kNever, kAlways, kIfChanged };
    static constexpr uint32_t kNoValue = 0x10000;
    struct Slot {
        uint8_t kinds = 0;
        uint8_t watches = 0;
        uint8_t atValue = kNever, otherwise = kNever;
        uint32_t value = kNoValue;
    };
    Slot slots[2 * kPorts];
    bool anyWatch = false;
    // A Holds watch is judged after every instruction the general code runs: at the start
    // of a chunk where one holds (the run's start, or a device's input), the first
    // instruction goes there; every later one can only come to hold by a write.
    bool anyHolds = false;
    // The state before the instruction the general code runs, for its watch test.
    machine::Registers regsBefore, portsBefore;

    uint64_t* counts = nullptr; // by memory address, for the counting loop
    const void* code[kMemorySize + 3];
    uint16_t immediate[kMemorySize];

    bool Marked(uint32_t address) const { return address < mapCount && map[address] < 0; }

    void Watch(StopRules* r) {
        rules = r;
        for (const sim::Watch& w : r->watches) {
            if (!w.enabled) continue;
            Slot& s = slots[w.place.index + (w.place.port ? kPorts : 0)];
            s.kinds = static_cast<uint8_t>(s.kinds | 1u << static_cast<unsigned>(w.kind));
            ++s.watches;
            if (w.kind == sim::Watch::Kind::Becomes || w.kind == sim::Watch::Kind::Holds)
                s.value = w.value;
            anyWatch = true;
            anyHolds = anyHolds || w.kind == sim::Watch::Kind::Holds;
        }
        for (Slot& s : slots) {
            if (s.kinds == 0) continue;
            if (s.watches > 1 || (s.kinds & kWritten)) {
                s.atValue = s.otherwise = kAlways;
            } else if (s.kinds & kChanged) {
                s.atValue = s.otherwise = kIfChanged;
            } else {
                // Becomes fires when the value came with this store, Holds whenever it is there.
                s.atValue = (s.kinds & kBecomes) ? kIfChanged : kAlways;
            }
        }
    }
    // Whether an instruction with opcode byte b stores into a watched place.
    bool Watched(uint8_t b) const {
        const int first = WrittenPlace(b, 0), second = WrittenPlace(b, 1);
        return (first >= 0 && slots[first].kinds != 0) || (second >= 0 && slots[second].kinds != 0);
    }
    // Whether a watch on place may fire after an instruction that stored into it: exact
    // for one watch on the place, and true for more, which WatchFires then tells apart.
    [[gnu::always_inline]] bool MayFire(int place, uint16_t before, uint16_t now) const {
        const Slot& s = slots[place];
        const uint8_t test = now == s.value ? s.atValue : s.otherwise;
        return test != kNever && (test == kAlways || now != before);
    }

    // After an instruction that stored into the places first and second (-1 for none),
    // with their values before and after it: whether a watch fires (rule set to its
    // index). The watches are judged in the order of the list.
    [[gnu::noinline]] bool WatchFires(int first, uint16_t before1, uint16_t now1, int second,
                                      uint16_t before2, uint16_t now2) {
        std::vector<sim::Watch>& all = rules->watches;
        for (size_t i = 0; i < all.size(); ++i) {
            sim::Watch& w = all[i];
            if (!w.enabled) continue;
            const int place = w.place.index + (w.place.port ? kPorts : 0);
            // A place the instruction did not store into keeps its value: no watch on it
            // fires (a Holds watch that held before has stopped the run already).
            if (place != first && place != second) continue;
            const uint16_t before = place == first ? before1 : before2;
            const uint16_t now = place == first ? now1 : now2;
            if (!w.Fires(true, before, now)) continue;
            ++w.hits;
            rule = static_cast<int>(i);
            return true;
        }
        return false;
    }
    // The same after the general code's instruction with opcode byte b, from the state
    // before it in regsBefore and portsBefore and after it in R and P.
    [[gnu::noinline]] bool WatchFiresAfter(uint8_t b) {
        const uint16_t regsWritten = RegistersWritten(b), portsWritten = PortsWritten(b);
        std::vector<sim::Watch>& all = rules->watches;
        for (size_t i = 0; i < all.size(); ++i) {
            sim::Watch& w = all[i];
            if (!w.enabled) continue;
            const uint16_t before = w.place.Of(regsBefore, portsBefore), now = w.place.Of(R, P);
            const uint16_t written = w.place.port ? portsWritten : regsWritten;
            if (!w.Fires(((written >> w.place.index) & 1u) != 0, before, now)) continue;
            ++w.hits;
            rule = static_cast<int>(i);
            return true;
        }
        return false;
    }

    // The breakpoints as the checked copy decides them, flat: by address below the
    // memory size the index of the entry here (-1 for none), and each with what its
    // decision reads, its passes counted here and handed back at the end of the run.
    struct Decision {
        uint32_t address;
        uint32_t first, end; // its terms
        bool enabled;
        uint64_t hitCount;
        uint64_t passes;
        int rule; // its index in the rules
    };
    std::vector<Decision> decisions;
    std::vector<Term> terms;
    int16_t decisionAt[kMemorySize];

    void Decide(StopRules* r) {
        std::fill(std::begin(decisionAt), std::end(decisionAt), int16_t{-1});
        for (size_t i = 0; i < r->breakpoints.size(); ++i) {
            Breakpoint& b = r->breakpoints[i];
            if (r->At(b.address) != &b) continue; // the first at an address counts
            const std::vector<Term> t = Terms(b.condition);
            const uint32_t first = static_cast<uint32_t>(terms.size());
            terms.insert(terms.end(), t.begin(), t.end());
            if (b.address < kMemorySize && decisions.size() < INT16_MAX)
                decisionAt[b.address] = static_cast<int16_t>(decisions.size());
            decisions.push_back({b.address, first, static_cast<uint32_t>(terms.size()), b.enabled,
                                 b.hitCount, b.passes, static_cast<int>(i)});
        }
    }
    // The decision of the entry at address, or null. An entry where no statement
    // begins (an LDX's value bytes, a DB's later bytes) holds listing line 0 and takes
    // line 0's marker, and with it the breakpoint of line 0's statement.
    Decision* DecisionAt(uint32_t address) {
        if (Decision* own = OwnDecision(address)) return own;
        if (!OnLineZero(address)) return nullptr;
        for (Decision& d : decisions)
            if (OnLineZero(d.address)) return &d;
        return nullptr;
    }
    Decision* OwnDecision(uint32_t address) {
        if (address < kMemorySize) {
            const int16_t i = decisionAt[address];
            return i < 0 ? nullptr : &decisions[static_cast<size_t>(i)];
        }
        for (Decision& d : decisions)
            if (d.address == address) return &d;
        return nullptr;
    }
    bool OnLineZero(uint32_t address) const {
        return address < mapCount && (static_cast<uint32_t>(map[address]) & kLineBits) == 0;
    }
    // The passes go back into the rules.
    void HandBackPasses() {
        for (const Decision& d : decisions)
            rules->breakpoints[static_cast<size_t>(d.rule)].passes = d.passes;
    }

    // Each breakpoint's condition compiled into a flat check for the marked addresses that
    // test their own entry: a chain of comparisons of one place with a number each, every
    // one a test of the place's value against a stretch of values, the next link chosen by
    // its outcome (the next comparison of its AND group, or the first of the next group).
    // Comparisons of two numbers are settled while the chain is built: one that always
    // holds drops out of its group, one that never holds drops its group. The code of a
    // link is the label that reads its place; the first four links stand for the ends:
    // the condition holds, the general decision (a comparison of two places), a marked
    // entry without a breakpoint, the run goes on (a disabled breakpoint, a condition that
    // never holds). No link (null) after a comparison is the end "does not hold".
    struct FlatTerm {
        const void* code = nullptr;
        const FlatTerm* onTrue = nullptr;
        const FlatTerm* onFalse = nullptr;
        uint16_t low = 0, span = 0;       // holds when (value - low) modulo 2^16 <= span
        uint8_t place = 0;                // 0 to 31, or one of the ends below
        uint32_t ifTrue = 0, ifFalse = 0; // the links by index while the chain is built
    };
    enum : uint8_t { kHoldsEnd = 2 * kPorts, kDecideEnd, kStopEnd, kGoOnEnd };
    static constexpr uint32_t kNoLink = UINT32_MAX;
    std::vector<FlatTerm> flat;
    std::vector<uint32_t> flatFirst; // by decision: its first link
    // By address: the first link of the check of a marked address; null for the others.
    const FlatTerm* firstAt[kMemorySize];
    // The flat check under way: the marked address whose entry it decides, its link.
    uint16_t checking = 0;
    const FlatTerm* link = nullptr;

    // The values of a place for which "place relation number" holds (relation as a mask
    // of the outcomes less, equal, greater of the place's value against the number), as
    // one stretch modulo 2^16 (the values other than one number run from the next one
    // round to the one before); nothing when no value does.
    static std::optional<FlatTerm> Interval(uint8_t place, unsigned mask, uint16_t number) {
        FlatTerm t;
        t.place = place;
        if (mask == 0b101) { // <>: every value but the number
            t.low = static_cast<uint16_t>(number + 1u);
            t.span = 0xFFFE;
            return t;
        }
        // The outcomes are consecutive stretches of the values; those that hold and are
        // not empty make one stretch.
        int low = -1, high = -1;
        const int stretches[3][2] = {{0, number - 1}, {number, number}, {number + 1, 0xFFFF}};
        for (unsigned o = 0; o < 3; ++o) {
            if (!((mask >> o) & 1u) || stretches[o][0] > stretches[o][1]) continue;
            if (low < 0) low = stretches[o][0];
            high = stretches[o][1];
        }
        if (low < 0) return std::nullopt;
        t.low = static_cast<uint16_t>(low);
        t.span = static_cast<uint16_t>(high - low);
        return t;
    }

    // The first link of a decision's check, as an index into flat: a chain built from
    // its terms, or one of the ends.
    uint32_t Chain(const Decision& d) {
        constexpr uint32_t kHoldsLink = kHoldsEnd - kHoldsEnd, kGoOnLink = kGoOnEnd - kHoldsEnd;
        if (!d.enabled) return kGoOnLink;
        if (d.first == d.end) return kHoldsLink;
        const bool twoPlaces =
            std::any_of(terms.begin() + d.first, terms.begin() + d.end,
                        [](const Term& t) { return t.left != kNumber && t.right != kNumber; });
        if (twoPlaces) return kDecideEnd - kHoldsEnd;
        // The groups that may hold, each the comparisons of a place that it still needs.
        std::vector<std::vector<FlatTerm>> groups;
        std::vector<FlatTerm> group;
        bool never = false;
        for (uint32_t i = d.first; i < d.end; ++i) {
            const Term& k = terms[i];
            std::optional<FlatTerm> t;
            if (k.left != kNumber) {
                t = Interval(k.left, k.relation, k.rightNumber);
                never = never || !t;
            } else if (k.right != kNumber) {
                // number relation place: the place's outcomes are the mirror image.
                const unsigned mirrored =
                    (k.relation & 0b010u) | (k.relation & 1u) << 2 | (k.relation >> 2);
                t = Interval(k.right, mirrored, k.leftNumber);
                never = never || !t;
            } else {
                const unsigned outcome = k.leftNumber < k.rightNumber    ? 0u
                                         : k.leftNumber == k.rightNumber ? 1u
                                                                         : 2u;
                never = never || ((k.relation >> outcome) & 1u) == 0;
            }
            // A comparison that every value passes needs no test.
            if (t && t->span != 0xFFFF) group.push_back(*t);
            if (!k.groupEnd) continue;
            if (!never) {
                if (group.empty()) return kHoldsLink; // a group that always holds
                groups.push_back(group);
            }
            group.clear();
            never = false;
        }
        if (groups.empty()) return kGoOnLink;
        // The links: on to the next comparison of the group or to "holds"; else to the
        // first of the next group, or "does not hold" after the last group.
        const uint32_t base = static_cast<uint32_t>(flat.size());
        for (size_t g = 0; g < groups.size(); ++g) {
            const uint32_t groupStart = static_cast<uint32_t>(flat.size());
            const uint32_t groupEnd = groupStart + static_cast<uint32_t>(groups[g].size()) - 1;
            const uint32_t nextGroup = g + 1 < groups.size() ? groupEnd + 1 : kNoLink;
            for (FlatTerm t : groups[g]) {
                const uint32_t j = static_cast<uint32_t>(flat.size());
                t.ifTrue = j == groupEnd ? kHoldsLink : j + 1;
                t.ifFalse = nextGroup;
                flat.push_back(t);
            }
        }
        return base;
    }

    void Flatten() {
        flat.assign(4, FlatTerm{});
        for (uint8_t e = 0; e < 4; ++e)
            flat[e].place = static_cast<uint8_t>(kHoldsEnd + e);
        flatFirst.clear();
        for (const Decision& d : decisions)
            flatFirst.push_back(Chain(d));
        for (FlatTerm& t : flat) {
            if (t.place >= kHoldsEnd) continue;
            t.onTrue = &flat[t.ifTrue];
            t.onFalse = t.ifFalse == kNoLink ? nullptr : &flat[t.ifFalse];
        }
    }
    // The first link of the check of the marked address a below the memory size, as
    // DecisionAt decides it (line 0's breakpoint for an entry of line 0).
    const FlatTerm* FirstLink(uint32_t a) {
        const Decision* d = DecisionAt(a);
        if (!d) return &flat[kStopEnd - kHoldsEnd];
        return &flat[flatFirst[static_cast<size_t>(d - decisions.data())]];
    }

    // The plain loop counts by stretches of straight-line code: where a stretch is
    // entered (after an instruction that may move R0, at the start of a chunk, after the
    // general code) and where one is left early (at the end of a chunk). The instruction
    // at an address ran as often as a stretch was entered there plus the times the
    // instruction before it in the stretch ran and went on; a target, which is not
    // executed, takes back its arrival. SpreadCounts turns that into counts by address at
    // the end of the run. The general code entered otherwise (the run's first
    // instruction, R0 past 4095) counts its instruction itself.
    struct Tally {
        uint64_t entered[kMemorySize]; // wraps below 0 at a target reached straight on
        uint64_t leftEarly[kMemorySize];
        // By address: the length of the instruction whose specialised code goes straight
        // on to the next address, or 0 where a stretch ends.
        uint8_t step[kMemorySize];
    };
    std::unique_ptr<Tally> tally;

    // The code of each address, from the labels of the copy that runs it: the
    // specialised code of its byte, the general code, or in the checked copy the careful
    // code of its byte for a marked address and one whose instruction stores into a
    // watched place, one copy for each of the three (watched and marked, watched, marked);
    // the flat checks; with a tally, where its stretches go on.
    struct Labels {
        const void* const* byByte;
        const void* const* careful; // checked only
        const void* const* marked;  // checked only
        const void* const* watched; // checked only
        const void* const* flat;    // checked only: the places, then the four ends
        const void* general;
        const void* target;
        const void* wrapped;
    };
    [[gnu::noinline]] void Decode(const Labels& labels, bool checked, bool tallied) {
        enum Kind : uint8_t { kOp, kGeneral, kCareful, kWatched, kMarked, kTarget };
        uint8_t kind[kMemorySize];
        for (uint32_t a = 0; a < kMemorySize; ++a) {
            kind[a] = Marked(a) ? kGeneral : kOp;
            if (checked && Watched(memory[a]))
                kind[a] = kind[a] == kGeneral ? kCareful : kWatched;
            else if (checked && kind[a] == kGeneral)
                kind[a] = kMarked;
        }
        // Only the program's bytes are read for their LDX values: from the first of the
        // erased bytes that end the memory on to its last two addresses (whose LDX value
        // comes from the start) every address holds the erased LDX value.
        const uint32_t held = std::min<uint32_t>(HeldBytes(memory), kMemorySize - 2);
        for (uint32_t a = 0; a < held; ++a)
            immediate[a] = machine::ImmediateAt(memory, a);
        std::fill(immediate + held, immediate + kMemorySize - 2, uint16_t{0xFFFF});
        for (uint32_t a = kMemorySize - 2; a < kMemorySize; ++a)
            immediate[a] = machine::ImmediateAt(memory, a);
        if (stopBefore >= 0) kind[stopBefore] = kTarget;
        if (checked) {
            for (FlatTerm& t : flat)
                t.code = labels.flat[t.place];
            for (uint32_t a = 0; a < kMemorySize; ++a)
                firstAt[a] = kind[a] == kCareful || kind[a] == kMarked ? FirstLink(a) : nullptr;
        }
        for (uint32_t a = 0; a < kMemorySize; ++a)
            code[a] = kind[a] == kGeneral   ? labels.general
                      : kind[a] == kTarget  ? labels.target
                      : kind[a] == kCareful ? labels.careful[memory[a]]
                      : kind[a] == kWatched ? labels.watched[memory[a]]
                      : kind[a] == kMarked  ? labels.marked[memory[a]]
                                            : labels.byByte[memory[a]];
        code[kMemorySize] = code[kMemorySize + 1] = code[kMemorySize + 2] = labels.wrapped;
        if (tallied) {
            tally = std::make_unique<Tally>();
            Tally& t = *tally;
            std::fill(std::begin(t.entered), std::end(t.entered), uint64_t{0});
            std::fill(std::begin(t.leftEarly), std::end(t.leftEarly), uint64_t{0});
            for (uint32_t a = 0; a < kMemorySize; ++a) {
                const uint8_t b = memory[a];
                const uint32_t length = (b >> 4) == machine::opLDX ? 3 : 1;
                const bool straight =
                    kind[a] == kOp && !machine::MovesR0(b) && a + length < kMemorySize;
                t.step[a] = static_cast<uint8_t>(straight ? length : 0);
            }
        }
        decoded = true;
    }

    // Adds the counts of the stretches so far to to, leaving the tally as it is.
    void AddTally(ExecutionCounts& to) const {
        if (!tally) return;
        const Tally& t = *tally;
        uint64_t carried[kMemorySize + 3] = {};
        for (uint32_t a = 0; a < kMemorySize; ++a) {
            const uint64_t ran = t.entered[a] + carried[a];
            to.at[a] += ran;
            if (t.step[a]) carried[a + t.step[a]] += ran - t.leftEarly[a];
        }
    }

    void SpreadCounts() {
        if (!tally || !counts) return;
        Tally& t = *tally;
        for (uint32_t a = 0; a < kMemorySize; ++a) {
            const uint64_t ran = t.entered[a];
            counts[a] += ran;
            if (t.step[a]) t.entered[a + t.step[a]] += ran - t.leftEarly[a];
        }
        tally.reset();
    }
};

enum class ChunkEnd : uint8_t { Done, Halt, Breakpoint, Target, Watch };

// Executes up to count (at least 1) instructions on c, stopping early at a halt or a
// breakpoint; done receives the number executed. The specialised code per opcode byte
// is reached through the addresses of its labels (a GNU extension that GCC and Clang
// share): one indirect jump per instruction, from the code of the previous one.
//
// Copies: the plain loop; Checked, which sends the marked entries through the flat check
// of their breakpoint's condition, the instructions that store into a watched place
// through the watch test of those places, and the addresses that are both through
// careful code; Counted, which counts the instructions: the plain loop by the stretches
// of straight-line code it runs (see Core::Tally), the checked one each instruction at its
// address. A run without rules or counts runs the plain copy, which the others leave as
// it was.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
// WebAssembly has no jump to a computed address: its compiler turns the labels into one
// switch, whose compile time grows fast with their number. There the checked copy has one
// careful copy of each byte for the three kinds of address, which asks for the check.
#ifndef BRIMSEL_ONE_CAREFUL_COPY
#ifdef __EMSCRIPTEN__
#define BRIMSEL_ONE_CAREFUL_COPY 1
#else
#define BRIMSEL_ONE_CAREFUL_COPY 0
#endif
#endif
template <bool Checked, bool Counted>
[[gnu::noinline]] ChunkEnd RunChunk(Core& c, uint64_t count, uint64_t& done) {
    constexpr bool Tallied = Counted && !Checked;
#define BRIMSEL_ROW(h)                                                                             \
    BRIMSEL_CELL(h, 0)                                                                             \
    BRIMSEL_CELL(h, 1)                                                                             \
    BRIMSEL_CELL(h, 2)                                                                             \
    BRIMSEL_CELL(h, 3)                                                                             \
    BRIMSEL_CELL(h, 4)                                                                             \
    BRIMSEL_CELL(h, 5)                                                                             \
    BRIMSEL_CELL(h, 6)                                                                             \
    BRIMSEL_CELL(h, 7)                                                                             \
    BRIMSEL_CELL(h, 8)                                                                             \
    BRIMSEL_CELL(h, 9)                                                                             \
    BRIMSEL_CELL(h, A)                                                                             \
    BRIMSEL_CELL(h, B) BRIMSEL_CELL(h, C) BRIMSEL_CELL(h, D) BRIMSEL_CELL(h, E) BRIMSEL_CELL(h, F)
#define BRIMSEL_ALL                                                                                \
    BRIMSEL_ROW(0)                                                                                 \
    BRIMSEL_ROW(1)                                                                                 \
    BRIMSEL_ROW(2)                                                                                 \
    BRIMSEL_ROW(3)                                                                                 \
    BRIMSEL_ROW(4)                                                                                 \
    BRIMSEL_ROW(5)                                                                                 \
    BRIMSEL_ROW(6)                                                                                 \
    BRIMSEL_ROW(7)                                                                                 \
    BRIMSEL_ROW(8)                                                                                 \
    BRIMSEL_ROW(9)                                                                                 \
    BRIMSEL_ROW(A) BRIMSEL_ROW(B) BRIMSEL_ROW(C) BRIMSEL_ROW(D) BRIMSEL_ROW(E) BRIMSEL_ROW(F)
// clang-format off
#define BRIMSEL_PLACES                                                                             \
    BRIMSEL_PLACE(0) BRIMSEL_PLACE(1) BRIMSEL_PLACE(2) BRIMSEL_PLACE(3) BRIMSEL_PLACE(4)           \
    BRIMSEL_PLACE(5) BRIMSEL_PLACE(6) BRIMSEL_PLACE(7) BRIMSEL_PLACE(8) BRIMSEL_PLACE(9)           \
    BRIMSEL_PLACE(10) BRIMSEL_PLACE(11) BRIMSEL_PLACE(12) BRIMSEL_PLACE(13) BRIMSEL_PLACE(14)      \
    BRIMSEL_PLACE(15) BRIMSEL_PLACE(16) BRIMSEL_PLACE(17) BRIMSEL_PLACE(18) BRIMSEL_PLACE(19)      \
    BRIMSEL_PLACE(20) BRIMSEL_PLACE(21) BRIMSEL_PLACE(22) BRIMSEL_PLACE(23) BRIMSEL_PLACE(24)      \
    BRIMSEL_PLACE(25) BRIMSEL_PLACE(26) BRIMSEL_PLACE(27) BRIMSEL_PLACE(28) BRIMSEL_PLACE(29)      \
    BRIMSEL_PLACE(30) BRIMSEL_PLACE(31)
    // clang-format on

#define BRIMSEL_CELL(h, l) &&op_##h##l,
    static const void* const kByByte[256] = {BRIMSEL_ALL};
#undef BRIMSEL_CELL

    // A chunk of the run's first instruction alone (a step, one instruction of a paced
    // run or a trace) goes the general way and needs no decoding. Only the program's
    // bytes are decoded: from the first of the erased bytes that end the memory on to
    // its last two addresses (whose LDX value comes from the start) every address holds
    // the erased byte with the erased LDX value.
    if (!c.decoded && (c.started || count > 1)) {
        Core::Labels labels{kByByte, nullptr,   nullptr,  nullptr,
                            nullptr, &&general, &&target, &&wrapped};
        if constexpr (Checked) {
#define BRIMSEL_CELL(h, l) &&careful_##h##l,
            static const void* const kCarefulCode[256] = {BRIMSEL_ALL};
#undef BRIMSEL_CELL
#if BRIMSEL_ONE_CAREFUL_COPY
            const void* const* const kMarkedCode = kCarefulCode;
            const void* const* const kWatchedCode = kCarefulCode;
#else
#define BRIMSEL_CELL(h, l) &&marked_##h##l,
            static const void* const kMarkedCode[256] = {BRIMSEL_ALL};
#undef BRIMSEL_CELL
#define BRIMSEL_CELL(h, l) &&watched_##h##l,
            static const void* const kWatchedCode[256] = {BRIMSEL_ALL};
#undef BRIMSEL_CELL
#endif
#define BRIMSEL_PLACE(k) &&flat_##k,
            static const void* const kFlat[2 * kPorts + 4] = {BRIMSEL_PLACES && flatHolds,
                                                              &&flatDecide, &&flatStop, &&flatGoOn};
#undef BRIMSEL_PLACE
            labels.careful = kCarefulCode;
            labels.marked = kMarkedCode;
            labels.watched = kWatchedCode;
            labels.flat = kFlat;
        }
        c.Decode(labels, Checked, Tallied);
    }

    // The registers live in locals for the chunk: every access below names its
    // register by a constant, so the compiler keeps the busy ones in machine registers.
    // A Holds watch that holds between chunks is judged after the next instruction.
    [[maybe_unused]] const bool holdsNow = Checked && c.anyHolds && c.rules->HoldsNow(c.R, c.P);
    machine::Registers R = c.R;
    machine::Registers P = c.P;
    const uint8_t* const memory = c.memory;
    const void* const* const code = c.code;
    [[maybe_unused]] uint64_t* const entered = Tallied && c.tally ? c.tally->entered : nullptr;
    const uint16_t* const immediate = c.immediate;
    [[maybe_unused]] uint64_t* const counts = c.counts;
    uint64_t left = count; // instructions still to go in this chunk, this one included
    // The flat check under way, kept in c: the marked address whose entry it decides, its
    // link. In locals they would take machine registers from the program's registers.
    [[maybe_unused]] uint16_t& checking = c.checking;
    [[maybe_unused]] const Core::FlatTerm*& link = c.link;
    // The address of the next opcode; R0 is always at - 1.
    uint16_t at = static_cast<uint16_t>(R[0] + 1u);
    ChunkEnd end = ChunkEnd::Done;
    // The run's first instruction is executed wherever it stands, StopBefore included.
    if (!c.started) {
        c.started = true;
        goto uncounted;
    }
    // A Holds watch that holds goes the general way, past a target first as at a wrap.
    if constexpr (Checked) {
        if (holdsNow) goto wrapped;
    }
    if (at >= kMemorySize) goto wrapped;
    if constexpr (Tallied) ++entered[at];
    goto* code[at];

    // One opcode byte. After an operation that cannot move R0, the next opcode follows
    // it and the entry tested is the instruction's own, unmarked. An operation that may
    // move R0 tests the entry at R0 when it did (an LDX tests its own entry always).
    // Tallied, an operation that may move R0 counts the entry into the next stretch, one
    // that goes straight on counts nothing, and one that ends the chunk counts that it left.
#define BRIMSEL_CELL(h, l)                                                                         \
    op_##h##l : {                                                                                  \
        constexpr unsigned b = 0x##h##l;                                                           \
        const uint16_t a = at;                                                                     \
        if constexpr (Counted && Checked) ++counts[a];                                             \
        R[0] = a;                                                                                  \
        if (machine::Operate<b>(R, P, a, [immediate, a] { return immediate[a]; })) {               \
            c.last = a;                                                                            \
            goto halted;                                                                           \
        }                                                                                          \
        if constexpr (machine::MovesR0(b) && (b >> 4) != machine::opLDX) {                         \
            if (R[0] != a && c.Marked(R[0])) {                                                     \
                if constexpr (Checked) {                                                           \
                    c.tested = R[0];                                                               \
                    c.last = a;                                                                    \
                    goto decide;                                                                   \
                } else {                                                                           \
                    c.last = a;                                                                    \
                    c.tested = R[0];                                                               \
                    goto breakpoint;                                                               \
                }                                                                                  \
            }                                                                                      \
        }                                                                                          \
        at = static_cast<uint16_t>(R[0] + 1u);                                                     \
        if (--left == 0) {                                                                         \
            if constexpr (Tallied && !machine::MovesR0(b)) ++c.tally->leftEarly[a];                \
            c.last = a;                                                                            \
            goto finished;                                                                         \
        }                                                                                          \
        if constexpr (machine::MovesR0(b)) {                                                       \
            if (at >= kMemorySize) goto wrapped;                                                   \
            if constexpr (Tallied) ++entered[at];                                                  \
        }                                                                                          \
        goto* code[at];                                                                            \
    }
    BRIMSEL_ALL
#undef BRIMSEL_CELL

    // The checked copy's careful code of an address whose instruction stores into a
    // watched place (watching), or that is marked (marked 1; 2: when it has a check), or
    // both: the operation, the watch test of the places it stores into (named by
    // constants), then the breakpoint test of the entry it leaves: after a jump the one at
    // R0, else its own by the flat check of its breakpoint, if marked.
#define BRIMSEL_CAREFUL(name, h, l, watching, marked)                                              \
    [[maybe_unused]] name##_##h##l : {                                                             \
        constexpr unsigned b = 0x##h##l;                                                           \
        constexpr int first = watching ? WrittenPlace(b, 0) : -1;                                  \
        constexpr int second = watching ? WrittenPlace(b, 1) : -1;                                 \
        const uint16_t a = at;                                                                     \
        if constexpr (Counted) ++counts[a];                                                        \
        [[maybe_unused]] const uint16_t before1 = PlaceValue<first>(R, P);                         \
        [[maybe_unused]] const uint16_t before2 = PlaceValue<second>(R, P);                        \
        R[0] = a;                                                                                  \
        if (machine::Operate<b>(R, P, a, [immediate, a] { return immediate[a]; })) {               \
            c.last = a;                                                                            \
            goto halted;                                                                           \
        }                                                                                          \
        if constexpr (first >= 0) {                                                                \
            const uint16_t now1 = PlaceValue<first>(R, P), now2 = PlaceValue<second>(R, P);        \
            if (c.MayFire(first, before1, now1) ||                                                 \
                (second >= 0 && c.MayFire(second, before2, now2))) {                               \
                /* The registers go through memory around the call, so that none of them */        \
                /* needs to stay in a machine register that the call keeps. */                     \
                c.R = R;                                                                           \
                c.P = P;                                                                           \
                const bool fires = c.WatchFires(first, before1, now1, second, before2, now2);      \
                R = c.R;                                                                           \
                P = c.P;                                                                           \
                if (fires) {                                                                       \
                    c.last = a;                                                                    \
                    goto watched;                                                                  \
                }                                                                                  \
            }                                                                                      \
        }                                                                                          \
        if constexpr (b == 0x00) {                                                                 \
            /* LDX R0 tests its own entry wherever it jumps: the general decision. */              \
            if (marked == 1 || (marked == 2 && c.firstAt[a])) {                                    \
                c.tested = a;                                                                      \
                c.last = a;                                                                        \
                goto decide;                                                                       \
            }                                                                                      \
        } else if (!machine::MovesR0(b) || R[0] == a) {                                            \
            if (marked == 1 || (marked == 2 && c.firstAt[a])) {                                    \
                checking = a;                                                                      \
                link = c.firstAt[a];                                                               \
                goto * link->code;                                                                 \
            }                                                                                      \
        } else if (c.Marked(R[0])) {                                                               \
            c.tested = R[0];                                                                       \
            c.last = a;                                                                            \
            goto decide;                                                                           \
        }                                                                                          \
        at = static_cast<uint16_t>(R[0] + 1u);                                                     \
        if (--left == 0) {                                                                         \
            c.last = a;                                                                            \
            goto finished;                                                                         \
        }                                                                                          \
        /* Straight on, the next opcode is at most two bytes past the memory's end, where */       \
        /* the code table holds the wrap. */                                                       \
        if constexpr (machine::MovesR0(b)) {                                                       \
            if (at >= kMemorySize) goto wrapped;                                                   \
        }                                                                                          \
        goto* code[at];                                                                            \
    }
#if BRIMSEL_ONE_CAREFUL_COPY
#define BRIMSEL_CELL(h, l) BRIMSEL_CAREFUL(careful, h, l, true, 2)
    BRIMSEL_ALL
#undef BRIMSEL_CELL
#else
#define BRIMSEL_CELL(h, l) BRIMSEL_CAREFUL(careful, h, l, true, 1)
    BRIMSEL_ALL
#undef BRIMSEL_CELL
#define BRIMSEL_CELL(h, l) BRIMSEL_CAREFUL(watched, h, l, true, 0)
    BRIMSEL_ALL
#undef BRIMSEL_CELL
#define BRIMSEL_CELL(h, l) BRIMSEL_CAREFUL(marked, h, l, false, 1)
    BRIMSEL_ALL
#undef BRIMSEL_CELL
#endif
#undef BRIMSEL_CAREFUL

    // One comparison of a flat check: the place's value in its stretch or not, then the
    // next link, or on with the run when the condition does not hold. The next opcode
    // is at most two bytes past the memory's end (R0 is the checked address, or an LDX's
    // last byte), where the code table holds the wrap.
#define BRIMSEL_PLACE(k)                                                                           \
    [[maybe_unused]] flat_##k : {                                                                  \
        const Core::FlatTerm* const t = link;                                                      \
        if (static_cast<uint16_t>(PlaceValue<k>(R, P) - t->low) <= t->span) {                      \
            link = t->onTrue;                                                                      \
            goto * link->code;                                                                     \
        }                                                                                          \
        link = t->onFalse;                                                                         \
        /* Most conditions are one group, whose last comparison goes straight on. */               \
        if (__builtin_expect(link != nullptr, 0)) goto * link->code;                               \
        at = static_cast<uint16_t>(R[0] + 1u);                                                     \
        if (--left == 0) {                                                                         \
            c.last = checking;                                                                     \
            goto finished;                                                                         \
        }                                                                                          \
        goto* code[at];                                                                            \
    }
    BRIMSEL_PLACES
#undef BRIMSEL_PLACE
#undef BRIMSEL_ALL
#undef BRIMSEL_ROW
#undef BRIMSEL_PLACES

    // The ends of a flat check other than "does not hold", for the entry at own after
    // the instruction there.
    [[maybe_unused]] flatHolds : c.tested = checking;
    c.last = checking;
    goto holds;
    [[maybe_unused]] flatDecide : c.tested = checking;
    c.last = checking;
    goto decide;
    [[maybe_unused]] flatStop : c.tested = checking;
    c.last = checking;
    c.rule = -1;
    goto breakpoint;
    [[maybe_unused]] flatGoOn : c.last = checking;
    goto next;
#undef BRIMSEL_ALL
#undef BRIMSEL_ROW
#undef BRIMSEL_PLACES

    // The general code entered other than by the code table (the run's first instruction,
    // R0 past 4095), which the tally has not counted.
uncounted:
    if constexpr (Tallied) ++counts[at % kMemorySize];
general : {
    // The full cycle with the full test of the entry: after an LDX its own address,
    // else R0 (which after a one-byte instruction in straight flow is its own); in the
    // checked copy the watch test before it.
    const uint16_t a = at;
    const uint8_t opcode = memory[a % kMemorySize];
    if constexpr (Counted && Checked) ++counts[a % kMemorySize];
    if constexpr (Checked) {
        c.regsBefore = R;
        c.portsBefore = P;
    }
    if (machine::ExecuteInstruction(R, P, memory)) {
        c.last = a;
        goto halted;
    }
    if constexpr (Checked) {
        if (c.anyWatch) {
            c.R = R;
            c.P = P;
            const bool fires = c.WatchFiresAfter(opcode);
            R = c.R;
            P = c.P;
            if (fires) {
                c.last = a;
                goto watched;
            }
        }
    }
    const uint16_t r0 = R[0];
    const uint32_t tested = r0 == a || (opcode >> 4) == machine::opLDX ? a : r0;
    if (c.Marked(tested)) {
        if constexpr (Checked) {
            c.tested = tested;
            c.last = a;
            goto decide;
        } else {
            c.last = a;
            c.tested = tested;
            goto breakpoint;
        }
    }
    at = static_cast<uint16_t>(r0 + 1u);
    if (--left == 0) {
        c.last = a;
        goto finished;
    }
    if (at >= kMemorySize) goto wrapped;
    if constexpr (Tallied) ++entered[at];
    goto* code[at];
}

    // The checked copy's breakpoint test found the entry at c.tested marked after the
    // instruction at c.last: its breakpoint decides (none: the run stops as at a plain
    // marker).
    [[maybe_unused]] decide : {
        if (Core::Decision* d = c.DecisionAt(c.tested)) {
            const Term* const terms = c.terms.data();
            if (!d->enabled || !Holds(terms + d->first, terms + d->end, R, P)) goto next;
            if (++d->passes < d->hitCount) goto next;
            c.rule = d->rule;
        } else {
            c.rule = -1;
        }
        goto breakpoint;
    }
    // The condition of the breakpoint of the entry at c.tested holds: a pass, which
    // stops the run when it reaches the hit count.
    [[maybe_unused]] holds : {
        Core::Decision* d = c.DecisionAt(c.tested);
        if (++d->passes < d->hitCount) goto next;
        c.rule = d->rule;
        goto breakpoint;
    }
    // The run goes on after the instruction at c.last.
    [[maybe_unused]] next : at = static_cast<uint16_t>(R[0] + 1u);
    if (--left == 0) goto finished;
    if (at >= kMemorySize) goto wrapped;
    goto* code[at];

wrapped:
    // R0 past 4095: the next opcode comes from the address modulo the memory size, and
    // a target there ends the run as it does without the wrap.
    if (c.stopBefore >= 0 && at % kMemorySize == static_cast<unsigned>(c.stopBefore)) goto reached;
    goto uncounted;

target:
    // Reached by the code table: the tally counted an arrival that executes nothing.
    if constexpr (Tallied) --entered[at];
reached:
    end = ChunkEnd::Target;
    goto finished;
halted:
    end = ChunkEnd::Halt;
    --left;
    goto finished;
breakpoint:
    end = ChunkEnd::Breakpoint;
    --left;
    goto finished;
    [[maybe_unused]] watched : end = ChunkEnd::Watch;
    --left;
finished:
    c.R = R;
    c.P = P;
    done = count - left;
    return end;
}
#pragma GCC diagnostic pop

} // namespace

RunResult RunMachine(machine::Machine& m, const RunSetup& setup) {
    // An erased byte at the start is not executed: the run only rewinds to address 0,
    // so that the next run fetches the restart instruction there first.
    if (setup.RewindAtErased && MemoryAt(m, m.Regs[0] + 1u) == machine::kErased) {
        const uint16_t erased = static_cast<uint16_t>(m.Regs[0] + 1u);
        m.Regs[0] = 0xFFFF;
        return {RunEnd::Rewound, 0, erased};
    }
    // Step mode ends after the first instruction, before any other end test.
    if (setup.StepMode) {
        const uint16_t a = static_cast<uint16_t>(m.Regs[0] + 1u);
        if (setup.Counts) ++setup.Counts->at[a % kMemorySize];
        const bool halt = machine::ExecuteInstruction(m);
        return {halt ? RunEnd::Halt : RunEnd::Step, 1, a};
    }

    // The run works on a copy of the registers: nothing else can reach them, and they
    // go back at the end.
    Core c;
    c.R = m.Regs;
    c.P = m.Ports;
    c.memory = m.CodeMemory.data();
    c.map = setup.LineMap.data();
    c.mapCount = setup.LineMap.size();
    c.stopBefore = setup.StopBefore >= 0 && setup.StopBefore < kMemorySize ? setup.StopBefore : -1;
    const bool checked = setup.Rules && setup.Rules->NeedsChecks();
    if (checked) {
        c.Watch(setup.Rules);
        c.Decide(setup.Rules);
        c.Flatten();
    }
    // An observer that takes the addresses executed has them from the counts: the run
    // counts (by stretches) when it runs the plain loop, into counts of its own if it has
    // none, and hands over the addresses whose counts moved since the last hand-over.
    RunObserver* const observer = setup.Observer;
    const bool tracking = observer && !checked && observer->TakesExecuted();
    ExecutionCounts* counts = setup.Counts;
    std::unique_ptr<ExecutionCounts> ownCounts, seen;
    if (tracking) {
        if (!counts) {
            ownCounts = std::make_unique<ExecutionCounts>();
            counts = ownCounts.get();
        }
        seen = std::make_unique<ExecutionCounts>(*counts);
    }
    uint64_t handedTo = 0;
    const auto handOver = [&](uint64_t executed) {
        ExecutionCounts now = *counts;
        c.AddTally(now);
        AddressSet addresses;
        for (uint32_t a = 0; a < kMemorySize; ++a)
            if (now.at[a] != seen->at[a]) addresses.set(a);
        *seen = now;
        observer->TakeExecuted(handedTo, executed, addresses);
        handedTo = executed;
    };
    if (counts) c.counts = counts->at.data();
    using Chunk = ChunkEnd (*)(Core&, uint64_t, uint64_t&);
    const Chunk runChunk = checked ? (setup.Counts ? RunChunk<true, true> : RunChunk<true, false>)
                                   : (counts ? RunChunk<false, true> : RunChunk<false, false>);
    const auto finish = [&](RunEnd end, uint64_t executed) {
        m.Regs = c.R;
        m.Ports = c.P;
        if (checked) c.HandBackPasses();
        c.SpreadCounts();
        if (tracking) handOver(executed);
        RunResult r{end, executed, c.last, 0, -1};
        if (end == RunEnd::Breakpoint) {
            r.tested = c.tested;
            r.rule = c.rule;
            // The plain loop stops at every marked entry: each stop is a pass of the
            // breakpoint there, if the rules give it one.
            if (setup.Rules && !checked) {
                if (Breakpoint* b = setup.Rules->At(c.tested)) {
                    ++b->passes;
                    r.rule = static_cast<int>(b - setup.Rules->breakpoints.data());
                }
            }
        }
        if (end == RunEnd::Watch) r.rule = c.rule;
        if (end == RunEnd::Target) r.last = static_cast<uint16_t>(c.R[0] + 1u);
        return r;
    };
    const uint64_t limit = std::max<uint64_t>(setup.limit, 1);
    uint64_t executed = 0;
    uint64_t chunk = 1;
    for (;;) {
        uint64_t done = 0;
        const ChunkEnd end = runChunk(c, std::min(chunk, limit - executed), done);
        executed += done;
        if (end == ChunkEnd::Halt) return finish(RunEnd::Halt, executed);
        if (end == ChunkEnd::Breakpoint) return finish(RunEnd::Breakpoint, executed);
        if (end == ChunkEnd::Watch) return finish(RunEnd::Watch, executed);
        if (end == ChunkEnd::Target) return finish(RunEnd::Target, executed);
        // Between two instructions, with the registers and ports settled in c: the
        // place for whatever a run hands over or takes in while it goes on.
        if (setup.Terminated && setup.Terminated->load(std::memory_order_relaxed))
            return finish(RunEnd::Stopped, executed);
        if (executed == limit) return finish(RunEnd::Limit, executed);
        if (observer) {
            if (tracking && observer->WantsExecuted(executed)) handOver(executed);
            observer->Between(executed, c.R, c.P);
        }
        chunk = kChunk;
    }
}

} // namespace sim
