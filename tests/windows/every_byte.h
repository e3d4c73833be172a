#pragma once

// A text of every byte but NUL, longer than the blocks the Windows conversion
// works in, and the same text as the Windows-1251 to 866 table converts it.

#include <string>

#include "platform/cp1251_to_cp866.h"

namespace test {

// The bytes 0x01 to 0xFF, in order.
inline std::string every_byte()
{
    std::string text;
    for (int byte = 1; byte <= 0xFF; ++byte) {
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

// every_byte() in code page 866, byte for byte by the table.
inline std::string every_byte_in_866()
{
    std::string text;
    for (const char byte : every_byte()) {
        text.push_back(
            static_cast<char>(platform::cp1251_to_cp866(static_cast<unsigned char>(byte))));
    }
    return text;
}

}  // namespace test
