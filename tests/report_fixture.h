#pragma once

// The report the program writes, byte for byte, as checked in: eleven lines,
// 282 bytes, headings in code page 866. REPORT_FIXTURE is its path, and
// REPORT_UTF8_FIXTURE that of its text in UTF-8.

#include <fstream>
#include <iterator>
#include <string>

namespace test {

inline std::string read_fixture(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string expected_report()
{
    return read_fixture(REPORT_FIXTURE);
}

// The same report in UTF-8, as a UTF-8 terminal is to show it.
inline std::string expected_report_utf8()
{
    return read_fixture(REPORT_UTF8_FIXTURE);
}

}  // namespace test
