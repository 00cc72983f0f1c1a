#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "cli/Options.h"
#include "machine/Disassembler.h"
#include "machine/FileIo.h"
#include "machine/FileNames.h"
#include "machine/HexText.h"
#include "machine/IntelHex.h"

namespace cli {

namespace {
const char* const DisasmUsage =
    "brimsel-cli disasm HEXFILE\n"
    "    Reads the Intel HEX image HEXFILE and prints it as source that brimsel-cli asm\n"
    "    assembles back into the same image: one statement per instruction, DB for the\n"
    "    bytes no instruction expresses (halt bytes, erased bytes between records, an\n"
    "    LDX cut off by the end of the image), and after each a comment with the\n"
    "    address and the bytes. Exits 1 on a record with a wrong checksum or an image\n"
    "    without bytes, 2 when HEXFILE cannot be read.\n";

int DisasmCommand(const Args& args);
const Registration reg({"disasm", DisasmCommand, DisasmUsage});

constexpr size_t kIndent = 8;         // statements never start in column 1, where names go
constexpr size_t kCommentColumn = 32; // where the address and bytes begin, 0-based
constexpr int kBytesPerDb = 8;

// The bytes from address on, count of them, as the listing shows them: "01 00 11".
std::string ByteList(const uint8_t* image, int32_t address, int32_t count) {
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t b = image[address + i];
        if (i) text += ' ';
        machine::AppendHex(text, b, 2);
    }
    return text;
}

// One source line: the statement, then the comment with the first byte's address.
void AppendLine(std::string& out, const std::string& statement, const uint8_t* image,
                int32_t address, int32_t count) {
    std::string line(kIndent, ' ');
    line += statement;
    line.resize(std::max(line.size() + 1, kCommentColumn), ' ');
    line += "; ";
    machine::AppendHex(line, static_cast<uint32_t>(address), 3);
    line.append(" ").append(ByteList(image, address, count));
    out.append(line).append("\r\n");
}

// The source of the image's first size bytes. Whatever the assembler cannot place as an
// instruction goes into DB lines of up to kBytesPerDb bytes: the assembler places
// bytes only one after another from address 0, so an erased gap is written out too.
std::string ImageSource(const uint8_t* image, int32_t size, const std::string& name) {
    std::array<uint8_t, machine::kMemorySize> memory;
    std::copy(image, image + machine::kMemorySize, memory.begin());
    std::string out = "; " + name + ": " + std::to_string(size) + " bytes\r\n";
    int32_t dataStart = 0, dataCount = 0;
    std::string data;
    const auto flushData = [&] {
        if (dataCount == 0) return;
        AppendLine(out, "DB " + data, image, dataStart, dataCount);
        data.clear();
        dataCount = 0;
    };
    int32_t address = 0;
    while (address < size) {
        const machine::Instruction in =
            machine::Disassemble(memory, static_cast<uint32_t>(address));
        const bool fits = address + in.length <= size;
        if (in.halt || !fits) {
            if (dataCount == 0) dataStart = address;
            if (dataCount) data += ',';
            data += machine::AsmHex(image[address], 2);
            if (++dataCount == kBytesPerDb) flushData();
            ++address;
            continue;
        }
        flushData();
        // CLX R0 at address 0 is the restart instruction that ORG places.
        AppendLine(out, address == 0 && image[0] == 0x10 ? "ORG" : in.text, image, address,
                   in.length);
        address += in.length;
    }
    flushData();
    return out;
}

int DisasmCommand(const Args& args) {
    std::string hexFile;
    if (!Options("disasm", DisasmUsage).Positional("HEXFILE", hexFile).Read(args)) return 2;

    uint8_t image[machine::kMemorySize];
    machine::HexReadStatus status;
    try {
        status = machine::ReadHexFileStatus(hexFile, image, machine::kMemorySize);
    } catch (const machine::FileError& e) {
        std::fprintf(stderr, "brimsel-cli: %s\n", e.what());
        return 2;
    }
    if (!status.ok) {
        std::fprintf(stderr, "%s:%d: Error: record with a wrong checksum\n", hexFile.c_str(),
                     status.badLine);
        return 1;
    }
    if (status.skipped > 0)
        std::fprintf(stderr, "%s: Warning: %d records beyond address FFF left out\n",
                     hexFile.c_str(), status.skipped);
    if (status.highestEnd <= 0) {
        std::fprintf(stderr, "brimsel-cli disasm: %s holds no bytes\n", hexFile.c_str());
        return 1;
    }
    const std::string text = ImageSource(image, status.highestEnd,
                                         machine::PrintableName(machine::FileNamePart(hexFile)));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

} // namespace
} // namespace cli
