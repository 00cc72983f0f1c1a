// Any bytes as an image file, read into buffers of several sizes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "machine/IntelHex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int32_t bufferSize : {4096, 16, 1, 0}) {
        std::array<uint8_t, 4096> buffer;
        const auto status = machine::ReadHexText(text, buffer.data(), bufferSize);
        if (status.highestEnd < 0 || status.highestEnd > bufferSize) __builtin_trap();
        if (status.ok != (status.badLine == 0)) __builtin_trap();
    }
    return 0;
}
