// The program's failures end it with status 1 and one line on standard error,
// never as a success: a report it could not write, and memory running out.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "child_process.h"
#include "report_fixture.h"

namespace {

using namespace std::chrono_literals;

const std::string kProgram = VECTOR_DEMO_PATH;

struct Output {
    const char* name;
    const char* path;  // nullptr: standard output closed
    const char* error_line;
};

void PrintTo(const Output& output, std::ostream* os)
{
    *os << output.name;
}

class UnwritableOutput : public testing::TestWithParam<Output> {};

TEST_P(UnwritableOutput, SaysSoAndEndsWithoutWaiting)
{
    // Standard input stays open and silent: a program that went on to wait for
    // a key would be killed at the time limit.
    test::Pipe input;
    test::Pipe errors;
    test::ChildSetup setup;
    setup.input = input.read_end;
    setup.errors = errors.write_end;
    const char* path = GetParam().path;
    setup.output = test::kClosed;
    if (path != nullptr) {
        setup.output = open(path, O_WRONLY | O_CLOEXEC);
        ASSERT_GE(setup.output, 0) << path;
    }

    const pid_t child = test::start(kProgram, setup);
    if (setup.output != test::kClosed) {
        close(setup.output);
    }
    errors.close_write_end();
    const std::string said = test::read_all(errors.read_end, 10s);
    const std::optional<int> status = test::wait_for_end(child, 10s);

    EXPECT_TRUE(test::exited_with(status, 1)) << (status ? *status : -1);
    EXPECT_EQ(said, GetParam().error_line);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnwritableOutput,
    testing::Values(Output{"FullDevice", "/dev/full",
                           "vector_demo: cannot write the report: No space left on device\n"},
                    Output{"Closed", nullptr,
                           "vector_demo: cannot write the report: Bad file descriptor\n"}),
    [](const testing::TestParamInfo<Output>& param) { return std::string(param.param.name); });

TEST(AReaderThatGoesAway, EndsTheProgramBySigpipe)
{
    test::Pipe output;
    output.close_read_end();
    test::ChildSetup setup;
    setup.output = output.write_end;
    const pid_t child = test::start(kProgram, setup);
    output.close_write_end();

    const std::optional<int> status = test::wait_for_end(child, 10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGPIPE) << *status;
}

// A copy of the program whose allocations are made to fail, one after another,
// until a run has none left to fail.
TEST(OutOfMemory, EndsTheProgramWithOneLineWhereverItStrikes)
{
    const std::string report = test::expected_report();
    const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(null_input, 0);

    int failing_runs = 0;
    for (int nth = 1;; ++nth) {
        ASSERT_LT(nth, 200) << "the program never ran to its end";
        setenv("VECTOR_DEMO_FAIL_ALLOCATION", std::to_string(nth).c_str(), 1);
        const test::Outcome outcome = test::run(VECTOR_DEMO_FAILING_NEW_PATH, {}, null_input, 10s);
        if (test::exited_with(outcome.status, 0)) {
            EXPECT_EQ(outcome.output, report);
            EXPECT_EQ(outcome.errors, "");
            break;
        }
        ++failing_runs;
        EXPECT_TRUE(test::exited_with(outcome.status, 1))
            << "allocation " << nth << ": " << (outcome.status ? *outcome.status : -1);
        EXPECT_EQ(outcome.errors, "vector_demo: out of memory\n") << "allocation " << nth;
        EXPECT_EQ(outcome.output, report.substr(0, outcome.output.size()))
            << "allocation " << nth << ": what was written is not the report's start";
    }
    unsetenv("VECTOR_DEMO_FAIL_ALLOCATION");
    close(null_input);
    // Otherwise the copy's allocations were never made to fail at all.
    EXPECT_GT(failing_runs, 0);
}

}  // namespace
