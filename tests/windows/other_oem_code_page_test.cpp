// to_oem on a system whose ANSI code page is Windows-1251, as the messages
// are, but whose OEM code page is another, as Serbian Cyrillic's 855: there
// CharToOemA would write that other code page, and the report is 866 on
// every system.

#include <windows.h>

#include <gtest/gtest.h>

#include "console/oem_text.h"
#include "tests/windows/every_byte.h"

namespace {

TEST(ToOem, GivesTheTablesBytesWhereTheOemCodePageIsNot866)
{
    ASSERT_EQ(GetACP(), 1251U) << "the ANSI code page is not Windows-1251";
    ASSERT_NE(GetOEMCP(), 866U) << "the OEM code page is 866";
    EXPECT_EQ(to_oem(test::every_byte()), test::every_byte_in_866());
}

}  // namespace
