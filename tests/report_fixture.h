#pragma once

// The report the program writes, byte for byte, as checked in: eleven lines,
// 282 bytes, headings in code page 866. REPORT_FIXTURE is its path, and
// REPORT_UTF8_FIXTURE that of its text in UTF-8.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

namespace test {

// The fixture's bytes. A fixture that is missing or not `size` bytes long
// fails the test that asked for it: a report compared with nothing proves
// nothing.
inline std::string read_fixture(const char* path, std::size_t size)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ADD_FAILURE() << "the report fixture " << path << " cannot be read";
        return {};
    }
    std::string report{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (report.size() != size) {
        ADD_FAILURE() << "the report fixture " << path << " is " << report.size()
                      << " bytes long, not " << size;
    }
    return report;
}

inline std::string expected_report()
{
    return read_fixture(REPORT_FIXTURE, 282);
}

// The same report in UTF-8, as a UTF-8 terminal is to show it: each of its 157
// Cyrillic letters takes two bytes there.
inline std::string expected_report_utf8()
{
    return read_fixture(REPORT_UTF8_FIXTURE, 439);
}

}  // namespace test
