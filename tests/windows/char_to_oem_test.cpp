// The conversion to the console's code page on Windows: CharToOemA itself
// held against the portable Windows-1251 to 866 table for every byte, and
// to_oem, which calls it, giving one byte of the table's for each byte.

#include <windows.h>

#include <gtest/gtest.h>

#include "console/oem_text.h"
#include "platform/cp1251_to_cp866.h"
#include "tests/best_fit_bytes.h"
#include "tests/windows/every_byte.h"

namespace {

// The table is the conversion of a system set for Russian; on any other the
// bytes would differ for a reason that has nothing to do with the table.
void expect_russian_code_pages()
{
    ASSERT_EQ(GetACP(), 1251U) << "the ANSI code page is not Windows-1251";
    ASSERT_EQ(GetOEMCP(), 866U) << "the OEM code page is not 866";
}

TEST(CharToOemA, GivesTheTablesByteForEveryByte)
{
    ASSERT_NO_FATAL_FAILURE(expect_russian_code_pages());
    for (int byte = 1; byte <= 0xFF; ++byte) {
        const char ansi[2] = {static_cast<char>(byte), '\0'};
        char oem[2] = {'\0', '\x01'};
        ASSERT_TRUE(CharToOemA(ansi, oem));
        EXPECT_EQ(static_cast<unsigned char>(oem[0]),
                  platform::cp1251_to_cp866(static_cast<unsigned char>(byte)))
            << "byte 0x" << std::hex << byte;
        EXPECT_EQ(oem[1], '\0') << "byte 0x" << std::hex << byte << ": no terminating NUL";
    }
}

// The list the Linux tests hold the table against where iconv has nothing.
TEST(CharToOemA, GivesTheListedByteForEveryByteWithoutACounterpart)
{
    ASSERT_NO_FATAL_FAILURE(expect_russian_code_pages());
    for (const test::BestFit& best_fit : test::kBestFitBytes) {
        const char ansi[2] = {static_cast<char>(best_fit.ansi), '\0'};
        char oem[2] = {};
        ASSERT_TRUE(CharToOemA(ansi, oem));
        EXPECT_EQ(static_cast<unsigned char>(oem[0]), best_fit.oem)
            << "byte 0x" << std::hex << int{best_fit.ansi};
    }
}

TEST(ToOem, ConvertsEveryByteOfALongTextAsTheTable)
{
    ASSERT_NO_FATAL_FAILURE(expect_russian_code_pages());
    EXPECT_EQ(to_oem(test::every_byte()), test::every_byte_in_866());
}

}  // namespace
