#pragma once
// Warnings for a program that assembled: the slips a beginner makes that the assembler
// accepts without an error. They are found by reading the source again after a good
// Compile and never change a byte, the listing, the image file or an error.

#include <cstdint>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "machine/Machine.h"

namespace assembler {

struct Warning {
    std::string file; // the file the line is in (the main source or an INCLUDE file)
    int32_t line = 0; // 0-based line in that file
    int32_t topLine =
        0; // 0-based line of the main source: the line itself, or the INCLUDE line that leads to it
    std::string message; // e.g. "register operand LOOP is a label (value 3)"
};

// The warnings for a text that has just assembled without error into m with a's tables,
// in source order (an included file's lines after its INCLUDE line). Where reading the
// text again cannot tell what the assembler did, no warning is given. m is not changed;
// a keeps its tables and its FinalPass and ErrorCode.
std::vector<Warning> FindWarnings(const std::vector<std::string>& lines,
                                  const std::string& sourceFileName, const machine::Machine& m,
                                  Assembler& a);
std::vector<Warning> FindWarnings(const SourceLines& lines, const std::string& sourceFileName,
                                  const machine::Machine& m, Assembler& a);

} // namespace assembler
