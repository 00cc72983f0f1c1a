// brimsel-cli: its source assembles back into the image it was read from.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Cli.h"
#include "ProgramRun.h"
#include "SystemReason.h"
#include "TempFolder.h"
#include "machine/FileIo.h"
#include "machine/IntelHex.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Cli;

struct Image {
    bool ok = false;
    int32_t end = 0;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(4096);
};

Image ReadImage(const std::string& text) {
    Image image;
    const machine::HexReadStatus s = machine::ReadHexText(text, image.bytes.data(), 4096);
    image.ok = s.ok;
    image.end = s.highestEnd;
    return image;
}

class CliDisasm : public ::testing::Test {
  protected:
    testsupport::TempFolder folder;
    const fs::path dir = folder.Path();
    std::string Read(const fs::path& p) { return machine::ReadWholeFile(p.string()); }
    void Write(const fs::path& p, const std::string& text) {
        machine::WriteWholeFile(p.string(), text);
    }

    // Disassembles name.HEX into name.dis.s and assembles that; returns the new image
    // file's text, or "" after a failure (reported).
    std::string RoundTrip(const std::string& name) {
        const testsupport::ProgramRun d = Cli(dir, "disasm " + name + ".HEX");
        EXPECT_EQ(d.exitCode, 0) << name << ": " << d.err;
        Write(dir / (name + ".dis.s"), d.out);
        const testsupport::ProgramRun a = Cli(dir, "asm " + name + ".dis.s");
        EXPECT_EQ(a.exitCode, 0) << name << ": " << a.err << "\n" << d.out;
        if (d.exitCode != 0 || a.exitCode != 0) return {};
        return Read(dir / (name + ".dis.HEX"));
    }
};

TEST_F(CliDisasm, ExamplesComeBackAsTheSameHexFile) {
    int examples = 0;
    for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR))
        fs::copy(entry.path(), dir / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".s" || Cli(dir, "asm " + name + ".s").exitCode != 0)
            continue;
        if (!fs::exists(dir / (name + ".HEX"))) continue; // a file of definitions only
        ++examples;
        EXPECT_EQ(RoundTrip(name), Read(dir / (name + ".HEX"))) << name;
    }
    EXPECT_GE(examples, 4);
}

// Images as any tool might write them: records of random lengths at random places, in
// random order, with gaps between them and before the first; random bytes, so halts,
// MLT and LDX (cut off at the end, too) all come up.
TEST_F(CliDisasm, RandomImagesComeBackAsTheSameImage) {
    std::mt19937 random(20261216);
    for (int round = 0; round < 12; ++round) {
        uint8_t bytes[4096];
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        std::vector<std::string> records;
        for (int32_t at = static_cast<int32_t>(random() % 64); at < 4096;) {
            const int32_t count =
                std::min<int32_t>(1 + static_cast<int32_t>(random() % 40), 4096 - at);
            if (random() % 4 != 0)
                records.push_back(
                    machine::FormatHexRecord(bytes + at, static_cast<uint16_t>(at), count));
            at += count + (random() % 3 == 0 ? static_cast<int32_t>(random() % 50) : 0);
            if (random() % 20 == 0) break; // an image that ends early
        }
        std::shuffle(records.begin(), records.end(), random);
        std::string text;
        for (const std::string& r : records)
            text += r;
        text += machine::HexEndRecord;
        const std::string name = "random" + std::to_string(round);
        Write(dir / (name + ".HEX"), text);

        const Image original = ReadImage(text);
        ASSERT_TRUE(original.ok);
        if (original.end == 0) continue;
        const Image back = ReadImage(RoundTrip(name));
        EXPECT_TRUE(back.ok) << name;
        EXPECT_EQ(back.end, original.end) << name;
        EXPECT_EQ(back.bytes, original.bytes) << name;
    }
}

TEST_F(CliDisasm, SourceReadsLikeAListing) {
    // ORG, an LDX, a halt and an erased gap after a record that begins at 0, an MLT, and
    // an LDX cut off by the end of the image: its opcode byte is data, and the byte after
    // it an instruction of its own.
    const uint8_t first[] = {0x10, 0x01, 0x00, 0x11, 0xD3, 0xF0};
    const uint8_t second[] = {0xF3, 0x02, 0xAB};
    Write(dir / "small.HEX", machine::FormatHexRecord(first, 0, 6) +
                                 machine::FormatHexRecord(second, 9, 3) +
                                 std::string(machine::HexEndRecord));
    const testsupport::ProgramRun r = Cli(dir, "disasm small.HEX");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "; small.HEX: 12 bytes\r\n"
                     "        ORG                     ; 000 10\r\n"
                     "        LDX R1,0011H            ; 001 01 00 11\r\n"
                     "        RDX P3                  ; 004 D3\r\n"
                     "        DB 0F0H,0FFH,0FFH,0FFH  ; 005 F0 FF FF FF\r\n"
                     "        MLT                     ; 009 F3\r\n"
                     "        DB 02H                  ; 00A 02\r\n"
                     "        NGX RB                  ; 00B AB\r\n");
}

// The examples with their names: from a symbol file of asm --symbols and from the
// source alike, the labels come back, and the text still assembles into the same image.
TEST_F(CliDisasm, ExamplesComeBackWithTheirLabels) {
    int labelled = 0;
    for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR))
        fs::copy(entry.path(), dir / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".s" ||
            Cli(dir, "asm " + name + ".s --symbols " + name + ".sym").exitCode != 0 ||
            !fs::exists(dir / (name + ".HEX")))
            continue;
        SCOPED_TRACE(name);
        const testsupport::ProgramRun bySymbols =
            Cli(dir, "disasm " + name + ".HEX --symbols " + name + ".sym");
        const testsupport::ProgramRun bySource =
            Cli(dir, "disasm " + name + ".HEX --source " + name + ".s");
        EXPECT_EQ(bySymbols.exitCode, 0) << bySymbols.err;
        EXPECT_EQ(bySymbols.out, bySource.out);
        labelled += bySymbols.out.find(":   ") != std::string::npos;
        Write(dir / (name + ".named.s"), bySymbols.out);
        EXPECT_EQ(Cli(dir, "asm " + name + ".named.s").exitCode, 0) << bySymbols.out;
        EXPECT_EQ(Read(dir / (name + ".named.HEX")), Read(dir / (name + ".HEX")));
    }
    EXPECT_GE(labelled, 4);
}

TEST_F(CliDisasm, LabelsStandAtTheirStatementsAndNameLdxValues) {
    // A label at 0 before ORG, one inside a run of data (the DB line ends before it), one
    // at the end, and one that the image's decoding puts inside an LDX (01 00 09): no
    // statement begins there, so it is left out and an LDX of its address is a number.
    Write(dir / "names.s", "ZERO:\n        ORG\nGO:     LDX R0,DATA\nDATA:   DB 0F0H,0F1H\n"
                           "MID:    DB 0F2H\n        DB 01H\nINSIDE: DB 00H,09H\n"
                           "        LDX R2,INSIDE\nEND:\n");
    ASSERT_EQ(Cli(dir, "asm names.s --symbols names.sym").exitCode, 0);
    EXPECT_EQ(Read(dir / "names.sym"), "; symbols of names.s\r\n"
                                       "ZERO      label  $0000  names.s:1\r\n"
                                       "GO        label  $0001  names.s:3\r\n"
                                       "DATA      label  $0004  names.s:4\r\n"
                                       "MID       label  $0006  names.s:5\r\n"
                                       "INSIDE    label  $0008  names.s:7\r\n"
                                       "END       label  $000D  names.s:9\r\n");
    const testsupport::ProgramRun r = Cli(dir, "disasm names.HEX --symbols names.sym");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "; names.HEX: 13 bytes\r\n"
                     "ZERO:\r\n"
                     "        ORG                     ; 000 10\r\n"
                     "GO:     LDX R0,DATA             ; 001 00 00 04\r\n"
                     "DATA:   DB 0F0H,0F1H            ; 004 F0 F1\r\n"
                     "MID:    DB 0F2H                 ; 006 F2\r\n"
                     "        LDX R1,0009H            ; 007 01 00 09\r\n"
                     "        LDX R2,0008H            ; 00A 02 00 08\r\n"
                     "END:\r\n");
    Write(dir / "back.s", r.out);
    ASSERT_EQ(Cli(dir, "asm back.s").exitCode, 0);
    EXPECT_EQ(Read(dir / "back.HEX"), Read(dir / "names.HEX"));
}

TEST_F(CliDisasm, NamesThatCannotBeHad) {
    Write(dir / "p.s", "        ORG\n        INX R1\n");
    ASSERT_EQ(Cli(dir, "asm p.s").exitCode, 0);
    Write(dir / "bad.sym", "; fine\nLOOP label $0004 p.s:2\nEND lable $0005 p.s:3\n");
    Write(dir / "novalue.sym", "LOOP label 4H p.s:2\n");
    // Before: taken, and the disassembly then failed to assemble ("Double Def").
    Write(dir / "predefined.sym", "R2 label $0002 p.s:2\n");
    Write(dir / "noname.sym", "LO+OP label $0002 p.s:2\n");
    Write(dir / "wrong.s", "        FOO\n");
    struct Case {
        const char* args;
        int exitCode;
        const char* err;
    };
    const Case cases[] = {
        {"disasm p.HEX --symbols bad.sym", 2,
         "brimsel-cli: bad.sym:3: Error: expected label or EQU after END\n"},
        {"disasm p.HEX --symbols novalue.sym", 2,
         "brimsel-cli: novalue.sym:1: Error: expected a value such as $0004 after label\n"},
        {"disasm p.HEX --symbols predefined.sym", 2,
         "brimsel-cli: predefined.sym:1: Error: R2 cannot name a place: it is a predefined name\n"},
        {"disasm p.HEX --symbols noname.sym", 2,
         "brimsel-cli: noname.sym:1: Error: LO+OP cannot name a place: it is no name\n"},
        {"disasm p.HEX --symbols missing.sym", 2, "brimsel-cli: Cannot open file "},
        {"disasm p.HEX --source missing.s", 2, "brimsel-cli: cannot read source file missing.s"},
        {"disasm p.HEX --source wrong.s", 1, "brimsel-cli: wrong.s:1: Error: Unknown Command\n"},
        {"disasm p.HEX --source p.s --symbols bad.sym", 2,
         "brimsel-cli: --source and --symbols cannot be used together; see brimsel-cli disasm "
         "--help\n"},
    };
    for (const Case& c : cases) {
        const testsupport::ProgramRun r = Cli(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
        EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

TEST_F(CliDisasm, AFileWithoutItsEndRecordIsShownWithAWarning) {
    // Before, the first lines of a HEX file showed as a whole program without a word.
    Write(dir / "cut.HEX", ":0100000001FE\r\n");
    const testsupport::ProgramRun r = Cli(dir, "disasm cut.HEX");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "brimsel-cli: cut.HEX: Warning: no end record: the file may be cut short\n");
    EXPECT_EQ(r.out.substr(0, 21), "; cut.HEX: 1 bytes\r\n ") << r.out;
}

TEST_F(CliDisasm, FailuresAndTheirExitCodes) {
    Write(dir / "bad.HEX", ":0300100012345650\r\n:00000001FF\r\n");
    Write(dir / "empty.HEX", ":00000001FF\r\n");
    struct Case {
        const char* args;
        int exitCode;
        std::string err; // the first line of standard error
    };
    const Case cases[] = {
        {"disasm bad.HEX", 1, "brimsel-cli: bad.HEX:1: Error: bad checksum\n"},
        {"disasm empty.HEX", 1, "brimsel-cli: empty.HEX holds no bytes\n"},
        {"disasm missing.HEX", 2,
         "brimsel-cli: Cannot open file missing.HEX: " +
             testsupport::SystemReason(testsupport::Failure::NoSuchFile) + "\n"},
        {"disasm", 2, "brimsel-cli: no HEXFILE given; see brimsel-cli disasm --help\n"},
        {"disasm a.HEX b.HEX", 2,
         "brimsel-cli: more than one HEXFILE; see brimsel-cli disasm --help\n"},
        {"disasm --labels a.HEX", 2,
         "brimsel-cli: unknown option --labels; see brimsel-cli disasm --help\n"},
    };
    for (const Case& c : cases) {
        const testsupport::ProgramRun r = Cli(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
        EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

} // namespace
