// to_oem: its contract on chosen texts, and the Windows-1251 to 866 table it
// uses here held against glibc's iconv for every byte that iconv converts.

#include <gtest/gtest.h>
#include <iconv.h>

#include <iterator>
#include <optional>
#include <string>

#include "console/oem_text.h"
#include "tests/best_fit_bytes.h"
#include "tests/child_process.h"

namespace {

using namespace std::string_literals;

struct Case {
    const char* name;
    std::string ansi;
    std::string oem;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ToOem : public testing::TestWithParam<Case> {};

TEST_P(ToOem, ConvertsAsTheConsoleExpects)
{
    const Case& c = GetParam();
    // Not const itself: a conversion that wrote through its reference to a
    // constant would then be well-defined, and this check would see the change.
    std::string input = c.ansi;
    const std::string& text = input;

    EXPECT_EQ(to_oem(text), c.oem);
    EXPECT_EQ(input, c.ansi) << "the input must be left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ToOem,
    testing::Values(
        Case{"Empty", "", ""}, Case{"AsciiUnchanged", " !09:=AZaz~\t\x7F", " !09:=AZaz~\t\x7F"},
        Case{"EndsAtFirstNul", "ab\0\xD0\xE0"s, "ab"}, Case{"LeadingNulGivesEmpty", "\0abc"s, ""},
        Case{"LineFeedStaysLast", "\xC8\xF1:\n", "\x88\xE1:\n"},
        Case{"SizeMessage", "\xD0\xE0\xE7\xEC\xE5\xF0 = ", "\x90\xA0\xA7\xAC\xA5\xE0 = "},
        Case{"LetterRanges", "\xC0\xDF\xE0\xEF\xF0\xFF\xA8\xB8",
             "\x80\x9F\xA0\xAF\xE0\xEF\xF0\xF1"},
        Case{"LongerThanAShortString",
             "\xD1\xEE\xE4\xE5\xF0\xE6\xE8\xEC\xEE\xE5 \xE2\xE5\xEA\xF2\xEE\xF0\xE0:\n",
             "\x91\xAE\xA4\xA5\xE0\xA6\xA8\xAC\xAE\xA5 \xA2\xA5\xAA\xE2\xAE\xE0\xA0:\n"}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// What glibc's iconv makes of one Windows-1251 byte in code page 866, or
// nothing where 866 has no such character.
std::optional<unsigned char> iconv_cp1251_to_cp866(unsigned char ansi)
{
#ifdef VECTOR_DEMO_ICONV_PROGRAM
    const std::optional<std::string> converted = test::iconv_program_convert(
        VECTOR_DEMO_ICONV_PROGRAM, "CP1251", "CP866", std::string(1, static_cast<char>(ansi)));
    if (!converted || converted->size() != 1) {
        return std::nullopt;
    }
    return static_cast<unsigned char>((*converted)[0]);
#else
    const iconv_t converter = iconv_open("CP866", "CP1251");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv cannot convert CP1251 to CP866 here";
        return std::nullopt;
    }
    char in[1] = {static_cast<char>(ansi)};
    char out[4] = {};
    char* in_at = in;
    char* out_at = out;
    std::size_t in_left = sizeof in;
    std::size_t out_left = sizeof out;
    const std::size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    if (done == static_cast<std::size_t>(-1) || out_at - out != 1) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(out[0]);
#endif
}

TEST(ToOemAgainstIconv, EveryByteThatHasACounterpartMapsToIt)
{
    int counterparts_in_upper_half = 0;
    for (int byte = 1; byte <= 0xFF; ++byte) {
        const auto ansi = static_cast<unsigned char>(byte);
        const std::optional<unsigned char> expected = iconv_cp1251_to_cp866(ansi);
        if (!expected) {
            continue;
        }
        counterparts_in_upper_half += byte >= 0x80 ? 1 : 0;
        const std::string converted = to_oem(std::string(1, static_cast<char>(ansi)));
        ASSERT_EQ(converted.size(), 1U) << "byte 0x" << std::hex << byte;
        EXPECT_EQ(static_cast<unsigned char>(converted[0]), *expected)
            << "byte 0x" << std::hex << byte;
    }
    // The 64 letters, Ё ё, Є є, Ї ї, Ў ў, №, °, ·, ¤ and the no-break space.
    EXPECT_EQ(counterparts_in_upper_half, 77);
}

// The bytes iconv refuses are exactly the listed ones, and each gives the byte
// that the Windows tests measure from CharToOemA.
TEST(ToOemAgainstIconv, EveryByteWithoutACounterpartGivesCharToOemAsChoice)
{
    int previous = 0x7F;
    for (const test::BestFit& best_fit : test::kBestFitBytes) {
        EXPECT_GT(best_fit.ansi, previous) << "the list is in order, each byte once";
        previous = best_fit.ansi;
        EXPECT_FALSE(iconv_cp1251_to_cp866(best_fit.ansi))
            << "byte 0x" << std::hex << int{best_fit.ansi} << " has a counterpart";
        const std::string converted = to_oem(std::string(1, static_cast<char>(best_fit.ansi)));
        ASSERT_EQ(converted.size(), 1U);
        EXPECT_EQ(static_cast<unsigned char>(converted[0]), best_fit.oem)
            << "byte 0x" << std::hex << int{best_fit.ansi};
    }
    // With the 77 that have a counterpart, the whole upper half.
    EXPECT_EQ(std::size(test::kBestFitBytes), 51U);
}

TEST(ToOemAgainstIconv, EveryByteGivesExactlyOneByte)
{
    std::string all;
    for (int byte = 1; byte <= 0xFF; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(to_oem(all).size(), all.size());
}

}  // namespace
