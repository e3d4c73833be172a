// The conversion's own path for systems not set for Russian, which names
// Windows-1251 and 866 instead of taking the system's code pages: on a system
// set for Russian it must agree with CharToOemA there, byte for byte.

#include <windows.h>

#include <gtest/gtest.h>

#include <array>

#include "platform/ansi_to_oem_win.h"

namespace {

TEST(Windows1251To866, GivesCharToOemAsBytesForEveryByte)
{
    ASSERT_EQ(GetACP(), 1251U) << "the ANSI code page is not Windows-1251";
    ASSERT_EQ(GetOEMCP(), 866U) << "the OEM code page is not 866";

    // Every byte but NUL in one text, longer than the blocks it is converted
    // in, with the terminating NUL.
    std::array<char, 256> ansi{};
    for (int byte = 1; byte <= 0xFF; ++byte) {
        ansi.at(static_cast<std::size_t>(byte - 1)) = static_cast<char>(byte);
    }
    std::array<char, 256> expected{};
    ASSERT_TRUE(CharToOemA(ansi.data(), expected.data()));

    // One byte more than the text, that must stay as it was.
    std::array<char, 257> oem{};
    oem.fill('\x01');
    platform::windows_1251_to_866(ansi.data(), oem.data());
    for (std::size_t at = 0; at < expected.size(); ++at) {
        EXPECT_EQ(static_cast<unsigned char>(oem.at(at)),
                  static_cast<unsigned char>(expected.at(at)))
            << "byte 0x" << std::hex
            << static_cast<unsigned>(static_cast<unsigned char>(ansi.at(at)));
    }
    EXPECT_EQ(oem.back(), '\x01') << "written past the terminating NUL";
}

}  // namespace
