// The conversion for systems not set for Russian when the system's code page
// conversions fail: this copy of it is compiled with MultiByteToWideChar and
// WideCharToMultiByte named failing_multi_byte_to_wide_char and
// failing_wide_char_to_multi_byte, and calls them through the pointers that
// an import library would hold, defined here. They pass each call on to the
// system's own function, but the one that the test makes fail.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "every_byte.h"
#include "platform/ansi_to_oem_win.h"

namespace {

// Which call of which function fails, 1 for its first; 0 for none.
int g_failing_multi_byte_call = 0;
int g_failing_wide_char_call = 0;
int g_multi_byte_calls = 0;
int g_wide_char_calls = 0;

// The system's own function of that name.
template <typename Function>
Function system_function(const char* name)
{
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name);
    // void (*)() converts to any function type without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

int WINAPI multi_byte_to_wide_char(UINT code_page, DWORD flags, LPCCH text, int size, LPWSTR wide,
                                   int wide_size)
{
    if (++g_multi_byte_calls == g_failing_multi_byte_call) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    static const auto real =
        system_function<decltype(&multi_byte_to_wide_char)>("MultiByteToWideChar");
    return real(code_page, flags, text, size, wide, wide_size);
}

int WINAPI wide_char_to_multi_byte(UINT code_page, DWORD flags, LPCWCH wide, int size, LPSTR text,
                                   int text_size, LPCCH default_char, LPBOOL used_default_char)
{
    if (++g_wide_char_calls == g_failing_wide_char_call) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    static const auto real =
        system_function<decltype(&wide_char_to_multi_byte)>("WideCharToMultiByte");
    return real(code_page, flags, wide, size, text, text_size, default_char, used_default_char);
}

}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier): the names an import library gives.
extern "C" {
decltype(&multi_byte_to_wide_char) __imp_failing_multi_byte_to_wide_char = multi_byte_to_wide_char;
decltype(&wide_char_to_multi_byte) __imp_failing_wide_char_to_multi_byte = wide_char_to_multi_byte;
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

struct Failure {
    const char* name;
    int multi_byte_call;
    int wide_char_call;
    std::size_t block;  // the block of 64 bytes that the failure leaves unconverted
};

void PrintTo(const Failure& failure, std::ostream* os)
{
    *os << failure.name;
}

class AFailedConversion : public testing::TestWithParam<Failure> {};

// The text of every byte, with its terminating NUL in the last of four
// blocks: the failed block's bytes below 0x80 as they were, every other '?',
// the other blocks converted.
TEST_P(AFailedConversion, LeavesQuestionMarksForTheBytesOfItsBlockThatNeedConverting)
{
    g_multi_byte_calls = 0;
    g_wide_char_calls = 0;
    g_failing_multi_byte_call = GetParam().multi_byte_call;
    g_failing_wide_char_call = GetParam().wide_char_call;

    const std::string ansi = test::every_byte();
    std::string expected = test::every_byte_in_866();
    for (std::size_t at = GetParam().block * 64; at < (GetParam().block + 1) * 64; ++at) {
        if (at < ansi.size() && static_cast<unsigned char>(ansi[at]) >= 0x80) {
            expected[at] = '?';
        }
    }
    expected.push_back('\0');
    // One byte more than the text and its NUL, that must stay as it was.
    std::string oem(ansi.size() + 2, '\x01');
    platform::windows_1251_to_866(ansi.c_str(), oem.data());
    g_failing_multi_byte_call = 0;
    g_failing_wide_char_call = 0;

    EXPECT_EQ(g_multi_byte_calls, 4) << "the text was not converted in blocks of 64";
    for (std::size_t at = 0; at < expected.size(); ++at) {
        EXPECT_EQ(static_cast<unsigned char>(oem.at(at)),
                  static_cast<unsigned char>(expected.at(at)))
            << "byte 0x" << std::hex << at + 1;
    }
    EXPECT_EQ(oem.back(), '\x01') << "written past the terminating NUL";
}

INSTANTIATE_TEST_SUITE_P(SystemConversions, AFailedConversion,
                         testing::Values(Failure{"ToWideCharactersInTheFirstBlock", 1, 0, 0},
                                         Failure{"ToWideCharactersInTheLastBlock", 4, 0, 3},
                                         Failure{"To866InTheSecondBlock", 0, 2, 1},
                                         Failure{"To866InTheLastBlock", 0, 4, 3}),
                         [](const testing::TestParamInfo<Failure>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
