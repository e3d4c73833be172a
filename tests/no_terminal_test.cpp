// The key wait without a terminal: whatever standard input is, the program
// reads at most one byte of it and never waits beyond the end of input.
// The null device is one input among these, not the scripts' check of the
// report (writes_the_report.cmake): what is checked here is the wait.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "child_process.h"
#include "report_fixture.h"

namespace {

using namespace std::chrono_literals;

const std::string kProgram = VECTOR_DEMO_PATH;

void expect_full_report_and_success(const test::Outcome& outcome)
{
    EXPECT_EQ(outcome.output, test::expected_report());
    EXPECT_EQ(outcome.errors, "");
    ASSERT_TRUE(outcome.status) << "the program was still waiting";
    EXPECT_TRUE(test::exited_with(outcome.status, 0)) << "wait status " << *outcome.status;
}

// Each input makes the descriptor the program gets as its standard input
// (test::kClosed for none) and keeps whatever it opened until the run ends.
struct Input {
    const char* name;
    std::function<int(test::Pipe&)> make;
};

void PrintTo(const Input& input, std::ostream* os)
{
    *os << input.name;
}

class AnyInput : public testing::TestWithParam<Input> {};

TEST_P(AnyInput, EndsTheWaitWithSuccess)
{
    test::Pipe pipe;
    const int input = GetParam().make(pipe);
    expect_full_report_and_success(test::run(kProgram, {}, input, 10s));
    if (input != test::kClosed && input != pipe.read_end) {
        close(input);
    }
}

INSTANTIATE_TEST_SUITE_P(
    NotATerminal, AnyInput,
    testing::Values(Input{"Closed", [](test::Pipe&) { return test::kClosed; }},
                    Input{"DevNull",
                          [](test::Pipe&) { return open("/dev/null", O_RDONLY | O_CLOEXEC); }},
                    Input{"File",
                          [](test::Pipe&) {
                              std::FILE* file = std::tmpfile();
                              std::fputs("two lines\nof input\n", file);
                              EXPECT_EQ(std::fseek(file, 0, SEEK_SET), 0);
                              const int input = dup(fileno(file));
                              std::fclose(file);
                              return input;
                          }},
                    Input{"PipeWithAByte",
                          [](test::Pipe& pipe) {
                              EXPECT_EQ(write(pipe.write_end, "y", 1), 1);
                              return pipe.read_end;
                          }},
                    Input{"PipeClosedByItsWriter",
                          [](test::Pipe& pipe) {
                              pipe.close_write_end();
                              return pipe.read_end;
                          }}),
    [](const testing::TestParamInfo<Input>& param) { return std::string(param.param.name); });

TEST(APipe, IsWaitedOnUntilItsFirstByte)
{
    test::Pipe input;
    test::Pipe output;
    test::ChildSetup setup;
    setup.input = input.read_end;
    setup.output = output.write_end;
    const pid_t child = test::start(kProgram, setup);
    output.close_write_end();

    const std::string report = test::expected_report();
    ASSERT_EQ(test::read_all(output.read_end, 10s, report.size()), report);
    std::this_thread::sleep_for(200ms);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "ended before the byte came";

    ASSERT_EQ(write(input.write_end, "xyz", 3), 3);
    const std::optional<int> ended = test::wait_for_end(child, 10s);
    ASSERT_TRUE(ended) << "the byte did not end the wait";
    EXPECT_TRUE(test::exited_with(ended, 0)) << "wait status " << *ended;

    // One byte was the key; the rest is for whoever reads next.
    input.close_write_end();
    EXPECT_EQ(test::read_all(input.read_end, 1s), "yz");
}

TEST(AFile, HasOneByteReadAndNoMore)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("xyz", file);
    std::fflush(file);
    ASSERT_EQ(std::fseek(file, 0, SEEK_SET), 0);
    // The program's standard input shares this descriptor's offset.
    const int input = fileno(file);
    expect_full_report_and_success(test::run(kProgram, {}, input, 10s));
    EXPECT_EQ(lseek(input, 0, SEEK_CUR), 1);
    std::fclose(file);
}

}  // namespace
