#pragma once
// The names a program defines, as a good assembly leaves them: every label and EQU
// name with its value and where it was written, and the names of addresses for the
// views and messages ("LOOP", "LOOP+2").

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace assembler {

enum class SymbolKind { Label, Equ };

// One name defined by the program (never a predefined register, port or alias name).
struct SymbolRecord {
    std::string name;  // as written at its definition
    int32_t value = 0; // the final value (pass 2)
    SymbolKind kind = SymbolKind::Label;
    // The main source or the INCLUDE file, as the assembler opened it: one name shared by
    // every record of that file, so that a record holds no copy of a path.
    std::shared_ptr<const std::string> file;
    int32_t line = 0;        // 0-based line in file
    int32_t topLine = 0;     // 0-based line of the main source: the line, or its INCLUDE line
    int32_t listingLine = 0; // 0-based listing line of the definition

    // The file, empty when none is known.
    const std::string& File() const;
};

// "label" or "EQU".
std::string_view SymbolKindText(SymbolKind kind);

// Addresses as the program's names. Only labels name addresses: an EQU value is as often
// a constant as an address. An address takes the name of a label at that address (the
// first one defined when several share it); failing that, an address of the program's
// bytes (below its end) takes the nearest label below it with the distance,
// "LOOP+2", as long as that distance is at most kMaxOffset. Labels and addresses are
// taken modulo the memory size, as the machine takes R0.
class AddressNames {
  public:
    static constexpr uint32_t kMaxOffset = 255;

    AddressNames() = default;
    // codeEnd: the address after the program's last byte (the image's size).
    AddressNames(const std::vector<SymbolRecord>& symbols, int32_t codeEnd);

    bool Empty() const { return labels_.empty(); }
    // "LOOP", "LOOP+2", or empty where no name fits.
    std::string Name(uint32_t address) const;
    // The label at exactly this address, or empty: the name an LDX value is written as.
    std::string ExactName(uint32_t address) const;
    // Name(address), or the address as the listing writes it ("0A3") where none fits.
    std::string Text(uint32_t address) const;

  private:
    struct Label {
        uint32_t address;
        std::string name;
    };
    std::vector<Label> labels_; // by address; of equal ones only the first defined
    uint32_t codeEnd_ = 0;
};

} // namespace assembler
