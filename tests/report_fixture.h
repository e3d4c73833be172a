#pragma once

// The report the program writes, byte for byte, as checked in: eleven lines,
// 282 bytes, headings in code page 866. REPORT_FIXTURE is its path.

#include <fstream>
#include <iterator>
#include <string>

namespace test {

inline std::string expected_report()
{
    std::ifstream file(REPORT_FIXTURE, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace test
