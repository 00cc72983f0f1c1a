// brimsel-cli side by side with GNU tools: reports into standard output, "-" for
// standard input and output, -o, the options' GNU forms, and one line for a bad one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ProgramRun.h"
#include "TempFolder.h"
#include "machine/FileIo.h"

namespace fs = std::filesystem;
using testsupport::ProgramRun;
using testsupport::TempFolder;

namespace {

const char kShort[] = " ORG\r\n INX A\r\n";
const char kListing[] = " 000 10          ORG\r\n 001 81          INX A\r\n";
const char kHex[] = ":0200000010816D\r\n:00000001FF\r\n";
const char kSummary[] = "2 bytes, 2 listing lines, short.HEX\n";
const char kTests[] = "[[test]]\nname = \"one\"\nexpect = { R1 = 1 }\n";

ProgramRun Cli(const TempFolder& dir, std::vector<std::string> args,
               const std::string& outputTo = {}, const std::string& inputFrom = {}) {
    return testsupport::RunProgram(BRIMSEL_CLI, args, dir.Path(), outputTo, inputFrom);
}

ino_t Inode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

// Before: a report into /dev/stdout, with standard output appended to a file (>>),
// replaced that file by a rename: what it held and the command's own output after the
// report were gone.
TEST(CliConventions, ReportsIntoStandardOutputAreWrittenInPlace) {
    TempFolder dir;
    dir.Write("short.s", kShort);
    dir.Write("t.toml", kTests);
    ASSERT_EQ(::symlink("/dev/stdout", (dir / "link").c_str()), 0);
    ASSERT_EQ(::symlink("/proc/self/fd", (dir / "fds").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        std::string out; // after "earlier\n"
    } cases[] = {
        {{"asm", "short.s", "--listing", "/dev/stdout"}, std::string(kListing) + kSummary},
        {{"asm", "short.s", "--listing", "-"}, std::string(kListing) + kSummary},
        {{"asm", "short.s", "--listing=/dev/fd/1"}, std::string(kListing) + kSummary},
        {{"asm", "short.s", "--listing", "/proc/self/fd/1"}, std::string(kListing) + kSummary},
        {{"asm", "short.s", "--listing", "link"}, std::string(kListing) + kSummary},
        {{"asm", "short.s", "--listing", "fds/1"}, std::string(kListing) + kSummary},
        {{"asm", "short.s", "--symbols", "/dev/stdout"},
         "; symbols of short.s\r\n" + std::string(kSummary)},
        {{"asm", "short.s", "-o", "-"}, kHex},
        {{"run", "short.s", "--profile", "/dev/stdout", "--steps", "1"},
         "R0=1 R1=1 R2=0 R3=0 R4=0 R5=0 R6=0 R7=0 R8=0 R9=0 RA=0 RB=0 RC=0 RD=0 RE=0 RF=0\n"
         "P0=0 P1=0 P2=0 P3=0 P4=0 P5=0 P6=0 P7=0 P8=0 P9=0 PA=0 PB=0 PC=0 PD=0 PE=0 PF=0\n"
         "halt=0\nstopped: step limit after 001 INX R1\n"
         "address,line,count,text\r\n000,1,0,ORG\r\n001,2,1,INX A\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[2] + " " + c.args.back());
        dir.Write("out.txt", "earlier\n");
        const ino_t before = Inode(dir / "out.txt");
        const ProgramRun r = Cli(dir, c.args, dir / "out.txt");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(machine::ReadWholeFile(dir / "out.txt"), "earlier\n" + c.out);
        EXPECT_EQ(Inode(dir / "out.txt"), before) << "replaced";
    }
    // Two reports into standard output, one after the other: no "same file" refusal.
    dir.Write("out.txt", "");
    const ProgramRun both =
        Cli(dir, {"test", "short.s", "t.toml", "--json", "/dev/stdout", "--junit", "-"},
            dir / "out.txt");
    EXPECT_EQ(both.exitCode, 0) << both.err;
    const std::string out = machine::ReadWholeFile(dir / "out.txt");
    EXPECT_EQ(out.rfind("PASS one\n1 of 1 passed\n{", 0), 0u) << out;
    EXPECT_NE(out.find("<testsuite"), std::string::npos) << out;
}

// Before: through a pipe, "Cannot create file /dev/stdout" (the link of descriptor 1
// names no file there, "pipe:[...]").
TEST(CliConventions, AReportIntoStandardOutputThroughAPipe) {
    TempFolder dir;
    dir.Write("short.s", kShort);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<size_t>(got));
    });
    // The tool's standard output is the pipe's end, opened through this process's link.
    const ProgramRun r = Cli(dir, {"asm", "short.s", "--listing", "/dev/stdout"},
                             "/proc/self/fd/" + std::to_string(ends[1]));
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(received, std::string(kListing) + kSummary);
}

// Before: a source read from /dev/stdin wrote /dev/stdin.HEX, and "-" was an unknown
// option.
TEST(CliConventions, StandardInputAsSourceAndHexFile) {
    TempFolder dir;
    dir.Write("short.s", kShort);
    dir.Write("short.HEX", kHex);
    dir.Write("bad.s", " ORG\r\n FOO\r\n");
    const std::string source = dir / "short.s";

    const ProgramRun noOutput = Cli(dir, {"asm", "-"}, {}, source);
    EXPECT_EQ(noOutput.exitCode, 2);
    EXPECT_EQ(noOutput.err, "brimsel-cli: a SOURCE read from standard input needs -o FILE for "
                            "its HEX file; see brimsel-cli asm --help\n");

    const ProgramRun assembled = Cli(dir, {"asm", "-", "-o", "in.hex"}, {}, source);
    EXPECT_EQ(assembled.exitCode, 0) << assembled.err;
    EXPECT_EQ(assembled.out, "2 bytes, 2 listing lines, in.hex\n");
    EXPECT_EQ(machine::ReadWholeFile(dir / "in.hex"), kHex);
    const ProgramRun fromDevice = Cli(dir, {"asm", "/dev/stdin", "-oin2.hex"}, {}, source);
    EXPECT_EQ(fromDevice.exitCode, 0) << fromDevice.err;
    EXPECT_EQ(machine::ReadWholeFile(dir / "in2.hex"), kHex);

    const ProgramRun failed = Cli(dir, {"asm", "-", "-o", "bad.hex"}, {}, dir / "bad.s");
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "brimsel-cli: <stdin>:2: Error: Unknown Command\n");

    const ProgramRun run = Cli(dir, {"run", "-", "--steps", "1"}, {}, source);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 9), "R0=1 R1=1");

    const ProgramRun disasm = Cli(dir, {"disasm", "-"}, {}, dir / "short.HEX");
    EXPECT_EQ(disasm.exitCode, 0) << disasm.err;
    EXPECT_EQ(disasm.out.substr(0, 20), "; <stdin>: 2 bytes\r\n");

    const ProgramRun test = Cli(dir, {"test", "-", "t.toml"}, {}, source);
    EXPECT_EQ(test.exitCode, 2);
    EXPECT_EQ(test.err, "brimsel-cli: SOURCE must be a file, not standard input; see "
                        "brimsel-cli test --help\n");
}

// Before: the HEX file always went beside the source, which fails for the installed
// examples in a read-only folder.
TEST(CliConventions, TheHexFileWhereMinusOSays) {
    TempFolder dir;
    fs::create_directories(dir.Path() / "src");
    fs::create_directories(dir.Path() / "out");
    dir.Write("src/short.s", kShort);
    const ProgramRun r = Cli(dir, {"asm", "src/short.s", "-o", "out/s.hex", "--listing=out/s.l"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "2 bytes, 2 listing lines, s.hex\n");
    EXPECT_EQ(machine::ReadWholeFile(dir / "out/s.hex"), kHex);
    EXPECT_EQ(machine::ReadWholeFile(dir / "out/s.l"), kListing);
    EXPECT_FALSE(fs::exists(dir / "src/short.HEX"));
    // The HEX file on standard output: the summary goes to standard error.
    const ProgramRun out = Cli(dir, {"asm", "src/short.s", "-o", "-"});
    EXPECT_EQ(out.out, kHex);
    EXPECT_EQ(out.err, "2 bytes, 2 listing lines, HEX file on standard output\n");
    // -o names an output like any other: never the source.
    const ProgramRun over = Cli(dir, {"asm", "src/short.s", "-o", "src/short.s"});
    EXPECT_EQ(over.exitCode, 2);
    EXPECT_EQ(machine::ReadWholeFile(dir / "src/short.s"), kShort);
}

TEST(CliConventions, OptionsAsGnuToolsReadThem) {
    TempFolder dir;
    dir.Write("-odd.s", kShort);
    dir.Write("short.s", kShort);
    // "--" ends the options: a file whose name begins with "-".
    const ProgramRun odd = Cli(dir, {"asm", "--", "-odd.s"});
    EXPECT_EQ(odd.exitCode, 0) << odd.err;
    EXPECT_TRUE(fs::exists(dir / "-odd.HEX"));
    // Help and version after the command, on standard output.
    for (const char* help : {"--help", "-h"}) {
        const ProgramRun r = Cli(dir, {"asm", "short.s", help});
        EXPECT_EQ(r.exitCode, 0) << help;
        EXPECT_EQ(r.out.rfind("brimsel-cli asm SOURCE [-o FILE]", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "") << help;
    }
    const ProgramRun version = Cli(dir, {"grade", "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("brimsel-cli ", 0), 0u) << version.out;
    const ProgramRun helpOf = Cli(dir, {"help", "run"});
    EXPECT_EQ(helpOf.exitCode, 0);
    EXPECT_EQ(helpOf.out.rfind("brimsel-cli run SOURCE", 0), 0u) << helpOf.out;
    // A bad argument: one line that points to the help. Before, no arguments printed
    // the whole usage, some 100 lines, to standard error.
    struct Bad {
        std::vector<std::string> args;
        const char* err;
    } bad[] = {
        {{}, "brimsel-cli: no command given; see brimsel-cli --help\n"},
        {{"frob"}, "brimsel-cli: unknown command frob; see brimsel-cli --help\n"},
        {{"--bogus"}, "brimsel-cli: unknown option --bogus; see brimsel-cli --help\n"},
        {{"asm", "short.s", "--bogus"},
         "brimsel-cli: unknown option --bogus; see brimsel-cli asm --help\n"},
        {{"asm", "short.s", "--listing"},
         "brimsel-cli: option --listing needs a value; see brimsel-cli asm --help\n"},
        {{"upload", "x.hex", "--port"},
         "brimsel-cli: option --port needs a value; see brimsel-cli upload --help\n"},
        {{"run", "short.s", "--trace=yes"},
         "brimsel-cli: option --trace takes no value; see brimsel-cli run --help\n"},
    };
    for (const Bad& b : bad) {
        const ProgramRun r = Cli(dir, b.args);
        EXPECT_EQ(r.exitCode, 2) << b.err;
        EXPECT_EQ(r.err, b.err);
        EXPECT_EQ(r.out, "") << b.err;
    }
}

} // namespace

namespace {

bool HasTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The HEX files of objcopy and srec_cat hold the same image as brimsel-cli's: disasm
// reads them back into the same source. Before, objcopy's start address record and
// srec_cat's first record, an extended linear address of 0, were refused.
TEST(CliConventions, HexFilesOfObjcopyAndSrecCat) {
    if (!HasTool("objcopy")) GTEST_SKIP() << "no objcopy here";
    TempFolder dir;
    dir.Write("p.s", " ORG\r\nLOOP: INX A\r\n WRX P1\r\n LDX R0,LOOP\r\n");
    ASSERT_EQ(Cli(dir, {"asm", "p.s"}).exitCode, 0);
    const std::string d = dir.Path().string();
    ASSERT_EQ(std::system(("cd '" + d + "' && objcopy -I ihex -O binary p.HEX p.bin && " +
                           "objcopy -I binary -O ihex --set-start 0x10 p.bin objcopy.hex")
                              .c_str()),
              0);
    std::vector<std::string> files = {"objcopy.hex"};
    if (HasTool("srec_cat")) {
        ASSERT_EQ(
            std::system(("cd '" + d + "' && srec_cat p.bin -binary -o srec.hex -intel").c_str()),
            0);
        EXPECT_EQ(machine::ReadWholeFile(dir / "srec.hex").substr(0, 15), ":020000040000FA");
        files.push_back("srec.hex");
    }
    const ProgramRun ours = Cli(dir, {"disasm", "p.HEX"});
    ASSERT_EQ(ours.exitCode, 0) << ours.err;
    const std::string body = ours.out.substr(ours.out.find('\n'));
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const ProgramRun theirs = Cli(dir, {"disasm", file});
        EXPECT_EQ(theirs.exitCode, 0) << theirs.err;
        EXPECT_EQ(theirs.out.substr(std::min(theirs.out.find('\n'), theirs.out.size())), body);
        const ProgramRun upload = Cli(dir, {"upload", file, "--port", "sim"});
        EXPECT_EQ(upload.exitCode, 0) << upload.err;
        EXPECT_EQ(upload.out, "6 bytes written, verified\n");
    }
    // And the other way: objcopy reads brimsel-cli's HEX file into the same bytes.
    EXPECT_EQ(std::system(("cd '" + d + "' && objcopy -I ihex -O binary p.HEX back.bin && " +
                           "cmp -s p.bin back.bin")
                              .c_str()),
              0);
}

} // namespace
