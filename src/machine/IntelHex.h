#pragma once
// Intel HEX image files: the writer used after a good assembly and the reader used by
// the upload. The reader is deliberately narrow: data records only, with its own
// tolerance rules (see ParseHexRecord); ReadHexText also passes over the address
// records that other tools write where they change nothing (an extended address of 0,
// a start address).

#include <cstdint>
#include <string>
#include <string_view>

#include "machine/Machine.h"

namespace machine {

// The end-of-file record, CR LF included: 13 bytes.
inline constexpr std::string_view HexEndRecord = ":00000001FF\r\n";

// One data record line with its CR LF, or "" when count is not in 1..255.
std::string FormatHexRecord(const uint8_t* data, uint16_t address, int32_t count);

// The name of the image file beside a source: its extension replaced by ".HEX".
std::string HexFileName(std::string_view sourceFileName);

// Replaces the extension (the text from the last "." after the last separator) by ext,
// or appends ext when there is none.
std::string ChangeFileExt(std::string_view fileName, std::string_view ext);

// The text of the image file for addresses 0 to CodeSize - 1. An image longer than
// the memory is written as the memory holds it after the assembler's wrap-around: the
// file covers 4096 bytes, which is exactly what the simulator runs.
std::string HexImageText(const Machine& m);

// Writes HexImageText beside the source. Does nothing when CodeSize <= 0.
// Throws FileError when the file cannot be created.
void WriteHexFile(const std::string& sourceFileName, const Machine& m);

// Result of reading an image file beyond the plain Boolean.
struct HexReadStatus {
    bool ok = true;         // every parsed line passed its checksum
    int32_t highestEnd = 0; // one past the highest address a stored record covered
    int32_t badLine = 0;    // 1-based line of the failing record, 0 when ok
    // Type field of the failing record. A record of another type than data (00) fails:
    // its type is not in the reader's sum. Only the address records of ReadHexText are
    // read as such.
    int32_t badType = 0;
    // For an extended address record (type 02 or 04) that sets a base other than 0: that
    // base (0x10000 for ":020000040001F9"). 0 otherwise.
    uint32_t extendedAddress = 0;
    int32_t skipped = 0; // records that lie beyond the buffer, left out
    // An end record (":", count 00, type 01) was read. The reader goes on after one, as
    // ever; a file without one may have been cut short at a line end, which no
    // checksum shows.
    bool endRecord = false;
};

// Parses one record line into buffer[0..size). See the implementation for the rules.
bool ParseHexRecord(std::string_view line, uint8_t* buffer, int32_t size, int32_t& highestEnd);

// Reads image text into buffer (filled with 0xFF first). Lines end at CR, CR LF or LF;
// every line is parsed, the last one too; Ctrl-Z ends the input. Data records are read
// by ParseHexRecord's rules. A sound record (its checksum right with the type in it) of
// an extended segment or linear address (02, 04) is passed over when its address is 0
// and ends the reading as a failure when it is not (a base beyond the memory); a sound
// start address record (03, 05) is passed over.
HexReadStatus ReadHexText(std::string_view text, uint8_t* buffer, int32_t size);

// Why the reading failed, without the file and the line: "bad checksum", "unsupported
// record type 06", "extended address record (type 04): addresses from 10000 on lie beyond
// the 4096-byte memory". Empty for a status that is ok.
std::string HexRecordProblem(const HexReadStatus& status);

// Reads an image file; throws FileError when it cannot be opened or read.
bool ReadHexFile(const std::string& path, uint8_t* buffer, int32_t size, int32_t& highestEnd);
HexReadStatus ReadHexFileStatus(const std::string& path, uint8_t* buffer, int32_t size);

} // namespace machine
