/*
 * Turns memory addresses into names such as "LOOP+2", from the labels of a program. The
 * constructor wraps label values to the memory size, sorts them and keeps one label per address.
 * The lookups are binary searches that rely on this order, and Text falls back on hex digits where
 * Name finds nothing.
 */
#include "asm/ProgramNames.h"

#include <algorithm>

#include "machine/HexText.h"
#include "machine/Machine.h"

namespace assembler {

const std::string& SymbolRecord::File() const {
    static const std::string none;
    return file ? *file : none;
}

std::string_view SymbolKindText(SymbolKind kind) {
    return kind == SymbolKind::Label ? "label" : "EQU";
}

AddressNames::AddressNames(const std::vector<SymbolRecord>& symbols, int32_t codeEnd)
    : codeEnd_(static_cast<uint32_t>(std::clamp<int32_t>(codeEnd, 0, machine::kMemorySize))) {
    for (const SymbolRecord& s : symbols)
        if (s.kind == SymbolKind::Label)
            labels_.push_back({static_cast<uint32_t>(s.value) % machine::kMemorySize, s.name});
    // Stable, so that the first label defined at an address leads its run.
    std::stable_sort(labels_.begin(), labels_.end(),
                     [](const Label& a, const Label& b) { return a.address < b.address; });
    labels_.erase(
        std::unique(labels_.begin(), labels_.end(),
                    [](const Label& a, const Label& b) { return a.address == b.address; }),
        labels_.end());
}

std::string AddressNames::Name(uint32_t address) const {
    address %= machine::kMemorySize;
    // The label before the first one above the address is the nearest at or below it: with labels
    // at 10 and 20, address 12 gives the one at 10 and offset 2.
    const auto above = std::upper_bound(labels_.begin(), labels_.end(), address,
                                        [](uint32_t a, const Label& l) { return a < l.address; });
    if (above == labels_.begin()) return {};
    const Label& below = *std::prev(above);
    const uint32_t offset = address - below.address;
    if (offset == 0) return below.name;
    // An exact hit has already returned, so a label just past the last byte keeps its name.
    if (address >= codeEnd_ || offset > kMaxOffset) return {};
    return below.name + "+" + std::to_string(offset);
}

// Unlike Name, this does not wrap the address: one beyond memory finds nothing.
std::string AddressNames::ExactName(uint32_t address) const {
    const auto at = std::lower_bound(labels_.begin(), labels_.end(), address,
                                     [](const Label& l, uint32_t a) { return l.address < a; });
    return at != labels_.end() && at->address == address ? at->name : std::string{};
}

std::string AddressNames::Text(uint32_t address) const {
    std::string name = Name(address);
    return name.empty() ? machine::Hex(address % machine::kMemorySize, 3) : name;
}

} // namespace assembler
