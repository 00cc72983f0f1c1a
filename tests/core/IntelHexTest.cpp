/*
 * Checks both directions of the Intel HEX code: a machine's memory turned into records and files,
 * and such text read back into a buffer. Most reading tests go through Read, which runs
 * ReadHexText on a memory-sized buffer and returns the status with the bytes, so that both can be
 * compared. kRecord is the known good record; the tables join it to other lines or cut off its
 * checksum to make bad input. The tests share no state that changes, and those that write files
 * successfully do so in a TempFolder of their own.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "TempFolder.h"
#include "machine/FileIo.h"
#include "machine/IntelHex.h"

using namespace machine;

namespace {

struct Loaded {
    HexReadStatus status;
    std::array<uint8_t, kMemorySize> buffer;
};

// The buffer is not initialised here, so the 0xFF that tests expect at untouched addresses has to
// come from ReadHexText itself.
Loaded Read(std::string_view text) {
    Loaded l;
    l.status = ReadHexText(text, l.buffer.data(), kMemorySize);
    return l;
}

// The checksum brings the sum of all bytes to 0 modulo 256: 03+00+10+00+12+34+56 is AF, and 100-AF
// is 51. The first 15 characters are the record without it, which is what substr(0, 15) takes
// below.
const std::string kRecord = ":0300100012345651"; // 12 34 56 at 0x0010

TEST(FormatHexRecord, WorkedExample) {
    const uint8_t data[] = {0x12, 0x34, 0x56};
    EXPECT_EQ(FormatHexRecord(data, 0x0010, 3), kRecord + "\r\n");
}

// The count field is one byte, so 256 does not fit. A count of 0 is refused too, although the
// format has such a record: the end record is not made through this call with a count of 0.
TEST(FormatHexRecord, CountOutsideOneTo255GivesNothing) {
    std::array<uint8_t, 256> data{};
    EXPECT_EQ(FormatHexRecord(data.data(), 0, 0), "");
    EXPECT_EQ(FormatHexRecord(data.data(), 0, 256), "");
    EXPECT_EQ(FormatHexRecord(data.data(), 0, -1), "");
    const std::string full = FormatHexRecord(data.data(), 0xABCD, 255);
    EXPECT_EQ(full.substr(0, 9), ":FFABCD00");
    // Colon, 8 digits of count, address and type, two digits for each of 255 bytes, two of
    // checksum, then CR LF: 523 characters.
    EXPECT_EQ(full.size(), 1 + 8 + 2 * 255 + 2 + 2u);
}

// 17 bytes is the smallest size that needs a second record, whose address is 0010. A size of 0 or
// less gives no text at all, not even an end record.
TEST(HexImageText, RecordsOfSixteenAndTheRest) {
    Machine m;
    for (int i = 0; i < 17; ++i)
        m.CodeMemory[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    struct Case {
        int32_t size;
        std::string text;
    };
    for (const Case& c : {
             Case{0, ""},
             Case{-5, ""},
             Case{1, ":0100000000FF\r\n:00000001FF\r\n"},
             Case{16, ":10000000000102030405060708090A0B0C0D0E0F78\r\n:00000001FF\r\n"},
             Case{17, ":10000000000102030405060708090A0B0C0D0E0F78\r\n:0100100010DF\r\n"
                      ":00000001FF\r\n"},
         }) {
        m.CodeSize = c.size;
        EXPECT_EQ(HexImageText(m), c.text) << "CodeSize " << c.size;
    }
}

// CodeSize 5000 is past the 4096 bytes of memory. The fill of 0x42 differs from the 0xFF the
// reader leaves in gaps, so a record left out would show in the comparison.
TEST(HexImageText, ImageLongerThanMemoryIsWrittenAsTheMemoryHoldsIt) {
    Machine m;
    m.CodeMemory.fill(0x42);
    m.CodeSize = 5000;
    const Loaded l = Read(HexImageText(m));
    EXPECT_TRUE(l.status.ok);
    EXPECT_EQ(l.status.highestEnd, kMemorySize);
    EXPECT_EQ(l.buffer, m.CodeMemory);
}

TEST(HexFileName, ReplacesOrAppendsTheExtension) {
    EXPECT_EQ(HexFileName("/work/demo.s"), "/work/demo.HEX");
    EXPECT_EQ(HexFileName("/prog.old/demo"), "/prog.old/demo.HEX");
    EXPECT_EQ(HexFileName("/a/b.c.txt"), "/a/b.c.HEX");
    EXPECT_EQ(ChangeFileExt("/a/demo.s", ".l"), "/a/demo.l");
    EXPECT_EQ(ChangeFileExt("", ".hex"), ".hex");
}

TEST(ReadHexText, RoundTripThroughAFile) {
    const testsupport::TempFolder dir;
    const std::string source = dir / "prog.s";
    Machine m;
    // 300 bytes make 18 full records and one of 12, and run past address 0xFF, so both bytes of
    // the address field are used.
    for (int i = 0; i < 300; ++i)
        m.CodeMemory[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + 3);
    m.CodeSize = 300;
    WriteHexFile(source, m);
    // Zeros to begin with, so that the 0xFF expected from 300 on can only have been put there by
    // the reader.
    std::array<uint8_t, kMemorySize> buffer{};
    int32_t highest = -1;
    EXPECT_TRUE(ReadHexFile(dir / "prog.HEX", buffer.data(), kMemorySize, highest));
    EXPECT_EQ(highest, 300);
    for (size_t i = 0; i < kMemorySize; ++i)
        ASSERT_EQ(buffer[i], i < 300 ? m.CodeMemory[i] : 0xFF) << i;
}

// No code means no text, and the file must then not be opened for writing at all: replacing it
// with nothing would lose the "old" image.
TEST(WriteHexFile, EmptyImageLeavesAnExistingFileAlone) {
    const testsupport::TempFolder dir;
    WriteWholeFile(dir / "p.HEX", "old");
    Machine m;
    WriteHexFile(dir / "p.s", m);
    EXPECT_EQ(ReadWholeFile(dir / "p.HEX"), "old");
}

TEST(WriteHexFile, UncreatableFileRaisesTheCreateMessage) {
    Machine m;
    // An empty image is not written and so could not fail; one byte is enough to reach the file.
    // The message names the .HEX file, not the source passed in.
    m.CodeSize = 1;
    try {
        WriteHexFile("/nonexistent-folder/x.s", m);
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file /nonexistent-folder/x.HEX");
    }
}

TEST(ReadHexFile, MissingFileRaises) {
    std::array<uint8_t, 16> buffer{};
    int32_t highest = 0;
    EXPECT_THROW(ReadHexFile("/nonexistent/x.hex", buffer.data(), 16, highest), FileError);
}

// One input and the status it must give. highestEnd is one past the last byte stored, 0x13 for
// kRecord (0x10 + 3), and 0 when nothing was stored. badLine counts from 1, empty lines included,
// and is 0 when no record failed.
struct ReadCase {
    const char* what;
    std::string text;
    bool ok;
    int32_t highestEnd;
    int32_t badLine;
    int storedAt; // address expected to hold 0x12; -1: buffer all 0xFF; -2: not checked
};

class ReadHexCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadHexCases, Result) {
    const ReadCase& c = GetParam();
    const Loaded l = Read(c.text);
    EXPECT_EQ(l.status.ok, c.ok);
    EXPECT_EQ(l.status.highestEnd, c.highestEnd);
    EXPECT_EQ(l.status.badLine, c.badLine);
    if (c.storedAt >= 0) {
        EXPECT_EQ(l.buffer[static_cast<size_t>(c.storedAt)], 0x12);
    } else if (c.storedAt == -1) {
        for (uint8_t b : l.buffer)
            ASSERT_EQ(b, 0xFF);
    }
}

// A failing record ends the reading but its bytes are already stored, hence highestEnd 0x13 beside
// ok false; the sound record for 0x20 after it would have made it 0x21. A record beyond the buffer
// is passed over without a look at its checksum: 02+FF+FF+12+34 would need BA, and
// :02FFFF0012345651 has 56 there, yet ok stays true. Text without a colon and records of count 00
// are passed over too.
INSTANTIATE_TEST_SUITE_P(
    IntelHex, ReadHexCases,
    ::testing::Values(
        ReadCase{"empty file", "", true, 0, 0, -1},
        ReadCase{"record then end", kRecord + "\r\n:00000001FF\r\n", true, 0x13, 0, 0x10},
        ReadCase{"lower-case digits", ":03001000123456511\r\n", true, 0x13, 0, 0x10},
        // A file without an end record keeps its last record, line end or not.
        ReadCase{"last line without line end", kRecord, true, 0x13, 0, 0x10},
        ReadCase{"last line with CR LF", kRecord + "\r\n", true, 0x13, 0, 0x10},
        // Files from Linux tools end their lines with LF alone.
        ReadCase{"LF line ends", ":00000001FF\n" + kRecord + "\n", true, 0x13, 0, 0x10},
        ReadCase{"CR line ends", kRecord + "\r:00000001FF\r", true, 0x13, 0, 0x10},
        ReadCase{"text, empty lines, count 00", "hello\r\n\r\n:00123400\r\n", true, 0, 0, -1},
        ReadCase{"record beyond the buffer skipped", ":02FFFF0012345651\r\n", true, 0, 0, -1},
        ReadCase{"data after the end record", ":00000001FF\r\n" + kRecord + "\r\n", true, 0x13, 0,
                 0x10},
        ReadCase{"bad checksum stops", kRecord.substr(0, 15) + "52\r\n:0100200012CD\r\n", false,
                 0x13, 1, 0x10},
        ReadCase{"bad checksum on line 2", "\r\n" + kRecord.substr(0, 15) + "00\r\n", false, 0x13,
                 2, 0x10},
        ReadCase{"extended address record of 0 passed over", ":020000040000FA\r\n", true, 0, 0, -1},
        ReadCase{"extended address record beyond fails", ":020000040001F9\r\n", false, 0, 1, -1},
        ReadCase{"Ctrl-Z ends the input", kRecord + "\x1A" + ":01002000FFE0\r\n", true, 0x13, 0,
                 0x10},
        ReadCase{"Ctrl-Z before a record", "\x1A" + kRecord, true, 0, 0, -1}));

TEST(ReadHexText, NamesTheTypeOfTheFailingRecordAndCountsTheSkippedOnes) {
    // Before, an extended-address record could only be told as a bad checksum, and
    // records beyond the buffer went without a trace.
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        // badType is 0 both for a failing data record and when nothing failed, so it means
        // something only together with ok or badLine. A record counts as skipped if its end passes
        // the buffer: 4 bytes at 0FFE would end at 1002, though two of them would fit, while one
        // byte at 0FFF ends at exactly 1000 and is stored.
        int32_t badLine, badType, skipped;
    } cases[] = {
        {"extended linear address", ":020000040001F9\r\n" + kRecord + "\r\n", false, 1, 4, 0},
        {"extended segment address", kRecord + "\r\n:020000021000EC\r\n", false, 2, 2, 0},
        {"data record, bad checksum", kRecord.substr(0, 15) + "52\r\n", false, 1, 0, 0},
        {"two beyond the buffer", ":02FFFF0012345651\r\n" + kRecord + "\r\n:040FFE0011223344E3\r\n",
         true, 0, 0, 2},
        {"the last byte at the end", ":010FFF00AA47\r\n", true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Loaded l = Read(c.text);
        EXPECT_EQ(l.status.ok, c.ok) << c.what;
        EXPECT_EQ(l.status.badLine, c.badLine) << c.what;
        EXPECT_EQ(l.status.badType, c.badType) << c.what;
        EXPECT_EQ(l.status.skipped, c.skipped) << c.what;
    }
}

TEST(ReadHexText, TellsWhetherAnEndRecordWasRead) {
    // A file cut at a line end passes every checksum: only its missing end record shows it.
    struct Case {
        const char* what;
        std::string text;
        bool endRecord;
        int32_t highestEnd;
    } cases[] = {
        {"as written", kRecord + "\r\n:00000001FF\r\n", true, 0x13},
        {"cut after a record", kRecord + "\r\n", false, 0x13},
        {"empty", "", false, 0},
        {"in the middle, records after it loaded", ":00000001FF\r\n" + kRecord, true, 0x13},
        {"lower-case digits, other checksum", kRecord + "\r\n:00000001ff", true, 0x13},
        {"no colon", kRecord + "\r\n00000001FF\r\n", false, 0x13},
        {"type 02 with count 00", kRecord + "\r\n:00000002FE\r\n", false, 0x13},
        {"after Ctrl-Z", kRecord + "\r\n\x1A:00000001FF\r\n", false, 0x13},
    };
    // ok is expected true in every case: a missing end record is no failure, and a caller who
    // cares has to look at endRecord. Reading does not stop at an end record either, so data after
    // it still loads.
    for (const Case& c : cases) {
        const Loaded l = Read(c.text);
        EXPECT_TRUE(l.status.ok) << c.what;
        EXPECT_EQ(l.status.endRecord, c.endRecord) << c.what;
        EXPECT_EQ(l.status.highestEnd, c.highestEnd) << c.what;
    }
}

// Before, the address records of other tools failed as bad checksums: srec_cat begins
// with an extended linear address of 0, objcopy ends with the start address.
TEST(ReadHexText, AddressRecordsOfOtherToolsWhereTheyChangeNothing) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        int32_t badLine, badType;
        // The address the record sets: its value times 0x10000 for type 04, times 16 for type 02.
        // So 0100 in a type 02 record gives 0x1000, the first address past the 4096 bytes. It
        // stays 0 when the failing record was not a sound address record.
        uint32_t extendedAddress;
    } cases[] = {
        {"srec_cat's extended linear address 0", ":020000040000FA\n" + kRecord + "\n", true, 0, 0,
         0},
        {"extended segment address 0", ":020000020000FC\r\n" + kRecord + "\r\n", true, 0, 0, 0},
        {"objcopy's start linear address", kRecord + "\r\n:0400000500000010E7\r\n", true, 0, 0, 0},
        {"start segment address", kRecord + "\r\n:0400000300000010E9\r\n", true, 0, 0, 0},
        {"lower-case digits", ":020000040000fa\r\n" + kRecord + "\r\n", true, 0, 0, 0},
        {"linear address 1: beyond the memory", kRecord + "\r\n:020000040001F9\r\n", false, 2, 4,
         0x10000},
        {"segment address 0100", ":020000020100FB\r\n", false, 1, 2, 0x1000},
        // Not sound as an address record: read as data, whose sum lacks the type.
        {"extended address, bad checksum", ":020000040000FB\r\n", false, 1, 4, 0},
        {"extended address with 4 bytes", ":0400000400000000F8\r\n", false, 1, 4, 0},
        {"start address with 2 bytes", ":020000050000F9\r\n", false, 1, 5, 0},
        {"unknown type 06", ":020000060000F8\r\n", false, 1, 6, 0},
    };
    // The type missing from the sum is why :020000060000F8 fails: 02+06 is 08 and F8 completes it,
    // but read as data the sum is 02 and would need FE.
    for (const Case& c : cases) {
        const Loaded l = Read(c.text);
        EXPECT_EQ(l.status.ok, c.ok) << c.what;
        EXPECT_EQ(l.status.badLine, c.badLine) << c.what;
        EXPECT_EQ(l.status.badType, c.badType) << c.what;
        EXPECT_EQ(l.status.extendedAddress, c.extendedAddress) << c.what;
        // The cases that pass all hold kRecord, which must land at 0x10 as if the address record
        // were not there.
        if (c.ok) {
            EXPECT_EQ(l.status.highestEnd, 0x13) << c.what;
            EXPECT_EQ(l.buffer[0x10], 0x12) << c.what;
        }
    }
    // One message for each kind of failure, chosen from the status alone: an address out of reach,
    // a type the reader does not know, and a data record whose sum is wrong (01 needs FF, not FE).
    EXPECT_EQ(HexRecordProblem(Read(":020000040001F9\r\n").status),
              "extended address record (type 04): addresses from 10000 on lie beyond the "
              "4096-byte memory");
    EXPECT_EQ(HexRecordProblem(Read(":020000060000F8\r\n").status), "unsupported record type 06");
    EXPECT_EQ(HexRecordProblem(Read(":0100000000FE\r\n").status), "bad checksum");
}

TEST(ParseHexRecord, StoresBeforeTheChecksumTestAndLaterRecordsOverwrite) {
    std::array<uint8_t, 64> buffer;
    buffer.fill(0xFF);
    int32_t highest = 0;
    // 01+05+99 is 9F and needs 61, not AA. The byte is stored all the same, and highest moves to 5
    // + 1, so a caller must not take the buffer as unchanged after false.
    EXPECT_FALSE(ParseHexRecord(":0100050099AA", buffer.data(), 64, highest));
    EXPECT_EQ(buffer[5], 0x99);
    EXPECT_EQ(highest, 6);
    EXPECT_TRUE(ParseHexRecord(":010005001CDE", buffer.data(), 64, highest));
    EXPECT_EQ(buffer[5], 0x1C);
    // The text ends before the data and checksum. 01+05 would need FA, and the missing checksum
    // counts as 0, so a cut record fails instead of passing.
    EXPECT_FALSE(ParseHexRecord(":0100050", buffer.data(), 64, highest)) << "missing fields read 0";
}

} // namespace
