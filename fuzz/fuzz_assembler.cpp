// Any text as a whole source: both passes, the listing and the line map.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "asm/Assembler.h"
#include "asm/SourceText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    machine::Machine m;
    assembler::Assembler a;
    const auto r = assembler::Compile(m, a, assembler::SplitSourceLines(text),
                                      "/nonexistent-brimsel-fuzz/main.s", false);
    if (r.outcome == assembler::CompileResult::Outcome::Assembled) {
        // Every line map entry names a listing line (or the one after the last).
        for (int32_t entry : a.LineMap)
            if (entry < 0 || static_cast<size_t>(entry) > a.Listing.size()) __builtin_trap();
        for (const auto& line : a.Listing)
            if (line.size() < assembler::kListingPrefix) __builtin_trap();
    }
    return 0;
}
