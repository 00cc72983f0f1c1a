#pragma once
// The symbol file of brimsel-cli asm --symbols, which brimsel-cli disasm --symbols reads:
// the program's labels and EQU names as text, one a line,
//
//     ; symbols of demo.s
//     LOOP      label  $0004  demo.s:5
//     COUNT     EQU    $000A  defs.s:2
//
// the name as written at its definition, its kind ("label" or "EQU"), its value as "$"
// and hex digits (at least four; the 32-bit pattern of a negative EQU value), then the
// file and the line (counted from 1) where it was defined, as the messages name files.
// Fields are separated by blanks; a line that begins with ";" and a blank line are
// skipped. A reader takes the first three fields and leaves the place to the reader's
// eye.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "asm/ProgramNames.h"

namespace cli {

// The file's text, lines ending with CR LF; shownFile names a definition's file.
std::string SymbolFileText(const std::vector<assembler::SymbolRecord>& symbols,
                           const std::string& sourceName,
                           const std::function<std::string(const std::string&)>& shownFile);

// The records of a symbol file's text (name, kind, value; file and line as written).
// False at the first line that does not read, with its number (from 1) and why.
bool ReadSymbolFile(std::string_view text, std::vector<assembler::SymbolRecord>& symbols,
                    int& badLine, std::string& problem);

} // namespace cli
