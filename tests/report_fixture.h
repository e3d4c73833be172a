#pragma once

// The report the program writes, byte for byte, as checked in: eleven lines,
// 282 bytes, headings in code page 866. REPORT_FIXTURE is its path.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace test {

// The fixture's bytes. A fixture that is missing or not 282 bytes long fails
// the test that asked for it: a report compared with nothing proves nothing.
inline std::string expected_report()
{
    std::ifstream file(REPORT_FIXTURE, std::ios::binary);
    if (!file) {
        ADD_FAILURE() << "the report fixture " << REPORT_FIXTURE << " cannot be read";
        return {};
    }
    std::string report{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (report.size() != 282) {
        ADD_FAILURE() << "the report fixture " << REPORT_FIXTURE << " is " << report.size()
                      << " bytes long, not 282";
    }
    return report;
}

}  // namespace test
