// Fuzz target for to_oem: holds every input against the properties of the
// conversion rather than against a second copy of it, and aborts on the first
// input that breaks one, so that libFuzzer keeps it as a crash.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/oem_text.h"

namespace {

// Reports which property an input broke and ends the run there.
void require(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "to_oem: %s\n", property);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The fuzzer's own bytes stay as they are, so they tell whether to_oem
    // changed its copy.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string text(input);

    const std::string whole = to_oem(text);
    require(text == input, "the input was changed");

    // The text ends at its first NUL, or with its last byte when it has none.
    const std::size_t length = std::min(text.find('\0'), text.size());
    require(whole.size() == length, "the result's length is not the text's up to its first NUL");

    std::string byte_by_byte;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            require(whole[i] == text[i], "a byte below 0x80 was changed");
        }
        byte_by_byte += to_oem(std::string(1, text[i]));
    }
    require(byte_by_byte == whole, "converting byte by byte differs from converting whole");
    return 0;
}
