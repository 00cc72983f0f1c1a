#include "machine/IntelHex.h"

#include <algorithm>
#include <cstring>

#include "machine/FileIo.h"
#include "machine/FileNames.h"
#include "machine/HexText.h"

namespace machine {
namespace {

// The characters from 1-based position p on, at most k of them, as a hexadecimal
// number; 0 when there is none or any of them is not a hex digit.
uint32_t HexField(std::string_view line, size_t p, size_t k) {
    if (p < 1 || p > line.size()) return 0;
    // substr shortens a field that the line's end cuts off, so a lone "A" read with k = 2 gives
    // 0x0A.
    const std::string_view field = line.substr(p - 1, k);
    uint32_t value = 0;
    for (char c : field) {
        const int d = HexDigitValue(c);
        if (d < 0) return 0;
        value = value << 4 | static_cast<uint32_t>(d);
    }
    return value;
}

// Whether the record on line lies, wholly or in part, beyond a buffer of size bytes.
bool BeyondBuffer(std::string_view line, int32_t size, int32_t& count, int32_t& address) {
    // Positions in a record: 1 the colon, 2 the count, 4 the address, 8 the type, 10 the first
    // data byte. Both outputs are set whatever the result, and ParseHexRecord goes on with them.
    // With size 4096, 16 bytes at 0FF8 would end at 4104, so that record counts as beyond.
    count = static_cast<int32_t>(HexField(line, 2, 2));
    address = static_cast<int32_t>(HexField(line, 4, 4));
    return count != 0 && address + count > size;
}

// Whether line is a record with count data bytes whose checksum is right as Intel HEX
// counts it, with the type byte in the sum, every field made of hex digits.
bool StandardRecord(std::string_view line, int32_t count) {
    const size_t digits = 11 + 2 * static_cast<size_t>(count); // the checksum's last digit
    if (line.size() < digits || line[0] != ':') return false;
    unsigned sum = 0;
    for (size_t p = 2; p + 1 <= digits; p += 2) {
        if (HexDigitValue(line[p - 1]) < 0 || HexDigitValue(line[p]) < 0) return false;
        sum += HexField(line, p, 2);
    }
    return (sum & 0xFFu) == 0;
}

// An address record of another tool, which carries no data: an extended segment (02)
// or linear (04) address, a start address (03, 05). Its type, or 0 for any other line.
uint32_t AddressRecordType(std::string_view line) {
    const uint32_t count = HexField(line, 2, 2), type = HexField(line, 8, 2);
    const bool extended = (type == 2 || type == 4) && count == 2;
    const bool start = (type == 3 || type == 5) && count == 4;
    if ((!extended && !start) || HexField(line, 4, 4) != 0) return 0;
    return StandardRecord(line, static_cast<int32_t>(count)) ? type : 0;
}

// Gives the index just after the last separator, or 0 without one, not the separator's own index.
size_t LastSeparator(std::string_view name) {
    return FileNameStart(name);
}

} // namespace

namespace {
// Appends one data record line with its CR LF; count is 1..255.
void AppendHexRecord(std::string& line, const uint8_t* data, uint16_t address, int32_t count) {
    line += ':';
    AppendHex(line, static_cast<uint32_t>(count), 2);
    AppendHex(line, address, 4);
    line += "00";
    unsigned sum = static_cast<unsigned>(count) + (address >> 8u) + (address & 0xFFu);
    for (int32_t i = 0; i < count; ++i) {
        AppendHex(line, data[i], 2);
        sum += data[i];
    }
    // The checksum brings the sum of the record's bytes to 0 modulo 256. One byte FF at address
    // 0010 sums to 0x110, so F0 is written. Type 00 adds nothing.
    AppendHex(line, (0u - sum) & 0xFFu, 2);
    line += "\r\n";
}
} // namespace

std::string FormatHexRecord(const uint8_t* data, uint16_t address, int32_t count) {
    // The count field has two digits, so 255 is the largest count it can hold.
    if (count <= 0 || count >= 256) return {};
    std::string line;
    // 13 is the colon, count (2), address (4), type (2), checksum (2) and CR LF (2).
    line.reserve(13 + 2 * static_cast<size_t>(count));
    AppendHexRecord(line, data, address, count);
    return line;
}

std::string ChangeFileExt(std::string_view fileName, std::string_view ext) {
    const size_t base = LastSeparator(fileName);
    const size_t dot = fileName.find_last_of('.');
    // A dot before base belongs to a folder: lib.d/demo becomes lib.d/demo.HEX. A name that starts
    // with its only dot is replaced whole.
    const size_t end = (dot != std::string_view::npos && dot >= base) ? dot : fileName.size();
    std::string result(fileName.substr(0, end));
    result += ext;
    return result;
}

std::string HexFileName(std::string_view sourceFileName) {
    return ChangeFileExt(sourceFileName, ".HEX");
}

std::string HexImageText(const Machine& m) {
    std::string text;
    const int32_t size = std::min(m.CodeSize, kMemorySize);
    if (size <= 0) return text;
    // A full line takes 45 characters: 13 and two for each of its 16 bytes.
    text.reserve(static_cast<size_t>(size / 16 + 1) * 45 + HexEndRecord.size());
    int32_t offset = 0;
    do {
        // The last record takes what is left: 20 bytes give one record of 16 and one of 4.
        const int32_t n = offset + 16 <= size ? 16 : size - offset;
        AppendHexRecord(text, &m.CodeMemory[static_cast<size_t>(offset)],
                        static_cast<uint16_t>(offset), n);
        offset += n;
    } while (offset < size);
    text += HexEndRecord;
    return text;
}

void WriteHexFile(const std::string& sourceFileName, const Machine& m) {
    // Returning here leaves an image file from an earlier run as it was.
    if (m.CodeSize <= 0) return;
    WriteWholeFile(HexFileName(sourceFileName), HexImageText(m), false);
}

// True means "no checksum failure", which covers stored, skipped and empty records alike. A record
// is stored whole or not at all, so buffer needs just size bytes. highestEnd is only ever raised,
// so the caller sets its start value; like the buffer, it changes even when the checksum then
// fails.
bool ParseHexRecord(std::string_view line, uint8_t* buffer, int32_t size, int32_t& highestEnd) {
    int32_t count = 0, address = 0;
    if (BeyondBuffer(line, size, count, address)) return true; // skipped
    if (count == 0) return true; // end record, empty line, text: no effect
    highestEnd = std::max(highestEnd, address + count);
    unsigned sum = static_cast<unsigned>(count) + (static_cast<unsigned>(address) >> 8) +
                   (static_cast<unsigned>(address) & 0xFFu);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t b = HexField(line, 10 + 2 * static_cast<size_t>(i), 2);
        buffer[address + i] = static_cast<uint8_t>(b); // stored before the checksum test
        sum += b;
    }
    const uint32_t checksum = HexField(line, 10 + 2 * static_cast<size_t>(count), 2);
    return ((sum + checksum) & 0xFFu) == 0;
}

HexReadStatus ReadHexText(std::string_view text, uint8_t* buffer, int32_t size) {
    HexReadStatus status;
    if (size > 0) std::memset(buffer, kErased, static_cast<size_t>(size));
    // Ctrl-Z ends the input wherever it stands.
    if (const size_t eof = text.find('\x1A'); eof != std::string_view::npos)
        text = text.substr(0, eof);
    size_t pos = 0;
    int32_t lineNumber = 0;
    while (pos < text.size()) {
        const size_t end = text.find_first_of("\r\n", pos);
        const std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        ++lineNumber;
        int32_t count = 0, address = 0;
        // An extended address of 0 (srec_cat writes one first) and a start address
        // (objcopy's entry point) leave the image as it is; an extended address beyond
        // it ends the reading, as a record it cannot take.
        if (const uint32_t type = AddressRecordType(line); type != 0) {
            const uint32_t value = HexField(line, 10, 4);
            if ((type == 2 || type == 4) && value != 0) {
                status.ok = false;
                status.badLine = lineNumber;
                status.badType = static_cast<int32_t>(type);
                status.extendedAddress = type == 2 ? value << 4 : value << 16;
                break;
            }
        } else if (BeyondBuffer(line, size, count, address)) {
            ++status.skipped;
        }
        if (line.size() >= 9 && line[0] == ':' && line.compare(1, 2, "00") == 0 &&
            line.compare(7, 2, "01") == 0)
            status.endRecord = true;
        if (AddressRecordType(line) == 0 &&
            !ParseHexRecord(line, buffer, size, status.highestEnd)) {
            status.ok = false;
            status.badLine = lineNumber;
            status.badType = static_cast<int32_t>(HexField(line, 8, 2));
            break;
        }
        if (end == std::string_view::npos) break;
        pos = end + 1;
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    return status;
}

std::string HexRecordProblem(const HexReadStatus& status) {
    if (status.ok) return {};
    if (status.extendedAddress != 0)
        return "extended address record (type " + Hex(static_cast<uint32_t>(status.badType), 2) +
               "): addresses from " + Hex(status.extendedAddress, 5) + " on lie beyond the " +
               std::to_string(kMemorySize) + "-byte memory";
    if (status.badType != 0)
        return "unsupported record type " + Hex(static_cast<uint32_t>(status.badType), 2);
    return "bad checksum";
}

HexReadStatus ReadHexFileStatus(const std::string& path, uint8_t* buffer, int32_t size) {
    // The file is read in full before the buffer is filled, so a FileError leaves buffer
    // untouched.
    return ReadHexText(ReadWholeFile(path), buffer, size);
}

bool ReadHexFile(const std::string& path, uint8_t* buffer, int32_t size, int32_t& highestEnd) {
    const HexReadStatus status = ReadHexFileStatus(path, buffer, size);
    // Replaces the caller's value, where ParseHexRecord would only raise it.
    highestEnd = status.highestEnd;
    return status.ok;
}

} // namespace machine
