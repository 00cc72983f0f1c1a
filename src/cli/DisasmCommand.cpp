#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/SourceLoad.h"
#include "cli/SymbolFile.h"
#include "machine/Disassembler.h"
#include "machine/FileIo.h"
#include "machine/FileNames.h"
#include "machine/HexText.h"
#include "machine/IntelHex.h"

namespace cli {

namespace {
const char* const DisasmUsage =
    "brimsel-cli disasm HEXFILE [--source FILE | --symbols FILE]\n"
    "    Reads the Intel HEX image HEXFILE and prints it as source that brimsel-cli asm\n"
    "    assembles back into the same image: one statement per instruction, DB for the\n"
    "    bytes no instruction expresses (halt bytes, erased bytes between records, an\n"
    "    LDX cut off by the end of the image), and after each a comment with the\n"
    "    address and the bytes. With the program's names, from its source (--source,\n"
    "    assembled without writing a file) or from a symbol file of brimsel-cli asm\n"
    "    --symbols, each label stands before the statement at its address (LOOP:) and\n"
    "    an LDX value that is such an address is written as the label (LDX R0,LOOP).\n"
    "    A HEXFILE of - is read from standard input. Extended address records of 0 and\n"
    "    start address records (srec_cat's, objcopy's) are passed over. A file without\n"
    "    its end record may have been cut short: a warning says so. Exits 1 on a record\n"
    "    with a bad checksum, of another type or with an extended address beyond the\n"
    "    memory, an image without bytes or a source that does not assemble, 2 when a\n"
    "    file cannot be read or a symbol file line does not read.\n";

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

// "LOOP:" padded to where statements begin, or the indent alone without a label.
std::string LabelField(const std::string& label) {
    std::string field = label.empty() ? std::string() : label + ":";
    field.resize(std::max(field.size() + 1, kIndent), ' ');
    return field;
}

// One source line: the label, the statement, then the comment with the first byte's
// address.
void AppendLine(std::string& out, const std::string& label, const std::string& statement,
                const uint8_t* image, int32_t address, int32_t count) {
    std::string line = LabelField(label);
    line += statement;
    line.resize(std::max(line.size() + 1, kCommentColumn), ' ');
    line += "; ";
    machine::AppendHex(line, static_cast<uint32_t>(address), 3);
    line.append(" ").append(ByteList(image, address, count));
    out.append(line).append("\r\n");
}

// Whether the statement at address is data: a halt byte, or an instruction that does not
// fit before size; its length otherwise.
bool IsData(const std::array<uint8_t, machine::kMemorySize>& memory, int32_t address, int32_t size,
            machine::Instruction& in, const machine::ValueName& values = {}) {
    in = machine::Disassemble(memory, static_cast<uint32_t>(address), values);
    return in.halt || address + in.length > size;
}

// The source of the image's first size bytes. Whatever the assembler cannot place as an
// instruction goes into DB lines of up to kBytesPerDb bytes: the assembler places
// bytes only one after another from address 0, so an erased gap is written out too.
// With names, a label stands at each statement that begins at its address (a DB line
// ends before it) and after the last one when it names the end; an LDX value is written
// as one of these labels, never as one that the text does not define.
std::string ImageSource(const uint8_t* image, int32_t size, const std::string& name,
                        const assembler::AddressNames* names) {
    std::array<uint8_t, machine::kMemorySize> memory;
    std::copy(image, image + machine::kMemorySize, memory.begin());
    // The labels the text defines: at the statements' addresses, which data bytes and
    // instructions alone decide, and at the end.
    std::vector<std::string> labels(static_cast<size_t>(size) + 1);
    if (names) {
        machine::Instruction in;
        for (int32_t address = 0; address < size;) {
            labels[static_cast<size_t>(address)] = names->ExactName(static_cast<uint32_t>(address));
            address += IsData(memory, address, size, in) ? 1 : in.length;
        }
        labels[static_cast<size_t>(size)] = names->ExactName(static_cast<uint32_t>(size));
    }
    const machine::ValueName values = [&labels](uint32_t value) {
        return value < labels.size() ? labels[value] : std::string();
    };
    std::string out = "; " + name + ": " + std::to_string(size) + " bytes\r\n";
    int32_t dataStart = 0, dataCount = 0;
    std::string data;
    const auto flushData = [&] {
        if (dataCount == 0) return;
        AppendLine(out, labels[static_cast<size_t>(dataStart)], "DB " + data, image, dataStart,
                   dataCount);
        data.clear();
        dataCount = 0;
    };
    int32_t address = 0;
    while (address < size) {
        const std::string& label = labels[static_cast<size_t>(address)];
        machine::Instruction in;
        if (IsData(memory, address, size, in, values)) {
            if (!label.empty()) flushData();
            if (dataCount == 0) dataStart = address;
            if (dataCount) data += ',';
            data += machine::AsmHex(image[address], 2);
            if (++dataCount == kBytesPerDb) flushData();
            ++address;
            continue;
        }
        flushData();
        // CLX R0 at address 0 is the restart instruction that ORG places; a label there
        // goes on a line of its own before it.
        if (address == 0 && image[0] == 0x10) {
            if (!label.empty()) out.append(label).append(":\r\n");
            AppendLine(out, {}, "ORG", image, address, in.length);
        } else {
            AppendLine(out, label, in.text, image, address, in.length);
        }
        address += in.length;
    }
    flushData();
    if (!labels[static_cast<size_t>(size)].empty())
        out.append(labels[static_cast<size_t>(size)]).append(":\r\n");
    return out;
}

// The names of --source (assembled without writing a file) or --symbols; false, with
// the reason printed and code set, when they cannot be had.
bool LoadNames(const std::string& source, const std::string& symbols, int32_t size,
               assembler::AddressNames& names, int& code) {
    std::vector<assembler::SymbolRecord> records;
    if (!source.empty()) {
        LoadedSource loaded;
        code = 2;
        if (!LoadSource(source, loaded)) return false;
        machine::Machine m;
        assembler::Assembler a;
        a.ListingAsText = true;
        a.ListingOut = [](std::string_view) {};
        const assembler::CompileResult r =
            assembler::Compile(m, a, loaded.Lines(), loaded.path, false);
        code = 1;
        if (ReportCompileFailure(loaded, r)) return false;
        records = std::move(a.SymbolRecords);
    } else {
        std::string text;
        code = 2;
        try {
            text = machine::ReadWholeFile(symbols);
        } catch (const machine::FileError& e) {
            ReportFileError(e);
            return false;
        }
        int badLine = 0;
        std::string problem;
        if (!ReadSymbolFile(text, records, badLine, problem)) {
            std::fprintf(stderr, "brimsel-cli: %s:%d: Error: %s\n", symbols.c_str(), badLine,
                         problem.c_str());
            return false;
        }
    }
    names = assembler::AddressNames(records, size);
    return true;
}

int DisasmCommand(const Args& args) {
    std::string hexFile, source, symbols;
    const Options options = Options("disasm", DisasmUsage)
                                .Value("--source", source)
                                .Value("--symbols", symbols)
                                .Positional("HEXFILE", hexFile);
    if (const auto done = options.Read(args)) return *done;
    if (!source.empty() && !symbols.empty())
        return options.Fail("--source and --symbols cannot be used together");

    // Standard input for "-", named so in the messages.
    const bool standardInput = IsStandardInput(hexFile);
    const std::string shown = standardInput ? kStandardInputName : hexFile;
    uint8_t image[machine::kMemorySize];
    machine::HexReadStatus status;
    try {
        status = standardInput
                     ? machine::ReadHexText(ReadStandardInput(hexFile), image, machine::kMemorySize)
                     : machine::ReadHexFileStatus(hexFile, image, machine::kMemorySize);
    } catch (const machine::FileError& e) {
        ReportFileError(e);
        return 2;
    }
    if (!status.ok) {
        std::fprintf(stderr, "brimsel-cli: %s:%d: Error: %s\n", shown.c_str(), status.badLine,
                     machine::HexRecordProblem(status).c_str());
        return 1;
    }
    if (status.skipped > 0)
        std::fprintf(stderr, "brimsel-cli: %s: Warning: %d records beyond address FFF left out\n",
                     shown.c_str(), status.skipped);
    if (status.highestEnd <= 0) {
        std::fprintf(stderr, "brimsel-cli: %s holds no bytes\n", shown.c_str());
        return 1;
    }
    // A file cut at a line end passes every checksum; only the missing end record shows it.
    if (!status.endRecord)
        std::fprintf(stderr, "brimsel-cli: %s: Warning: no end record: the file may be cut short\n",
                     shown.c_str());
    assembler::AddressNames names;
    const bool named = !source.empty() || !symbols.empty();
    if (int code = 0; named && !LoadNames(source, symbols, status.highestEnd, names, code))
        return code;
    const std::string text =
        ImageSource(image, status.highestEnd, machine::PrintableName(machine::FileNamePart(shown)),
                    named ? &names : nullptr);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

} // namespace
} // namespace cli
