// The built program end to end: the report it writes, byte for byte, and how
// it ends, with standard input that is not a terminal.
// The scripts' runs of a built, installed or unpacked program share one check
// of its report (writes_the_report.cmake); this suite holds the report under
// other command lines too, and tells a signal from an exit status.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "report_fixture.h"

namespace {

const std::string kProgram = VECTOR_DEMO_PATH;

class Report : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(Report, IsTheFixedReportWhateverTheCommandLine)
{
    const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(null_input, 0);
    const test::Outcome outcome = test::run(kProgram, GetParam(), null_input);
    close(null_input);

    const std::string expected = test::expected_report();
    ASSERT_EQ(expected.size(), 282U) << "the fixture itself is damaged";
    EXPECT_EQ(outcome.output, expected);
    EXPECT_EQ(outcome.errors, "");
    ASSERT_TRUE(outcome.status) << "did not end by itself";
    ASSERT_TRUE(WIFEXITED(*outcome.status)) << "wait status " << *outcome.status;
    EXPECT_EQ(WEXITSTATUS(*outcome.status), 0);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, Report,
                         testing::Values(std::vector<std::string>{},
                                         std::vector<std::string>{"--help"},
                                         std::vector<std::string>{"-", "x y", "\xD0\xE0", ""}));

TEST(ReportFixture, HoldsElevenLinesOfTheirLengths)
{
    const std::string report = test::expected_report();
    std::vector<std::size_t> lengths;
    std::size_t start = 0;
    for (std::size_t end = report.find('\n'); end != std::string::npos;
         start = end + 1, end = report.find('\n', start)) {
        lengths.push_back(end + 1 - start);
    }
    EXPECT_EQ(start, report.size()) << "the report ends with a line feed";
    EXPECT_EQ(lengths, (std::vector<std::size_t>{12, 29, 21, 1, 34, 34, 41, 1, 44, 44, 21}));
}

}  // namespace
