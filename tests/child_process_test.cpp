// The child-process helper itself: a child starts as a shell would start it
// whatever the test process has set, and a child that cannot be set up fails
// the test instead of running with something else.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "child_process.h"

namespace {

using namespace std::chrono_literals;

// The line of /proc/self/status that `name` begins, as cat, started by the
// helper, reads its own.
std::string own_status_line(const test::ChildSetup& given, const std::string& name)
{
    test::Pipe output;
    test::ChildSetup setup = given;
    setup.arguments = {"/proc/self/status"};
    setup.output = output.write_end;
    const pid_t child = test::start("/bin/cat", setup);
    output.close_write_end();
    const std::string status = test::read_all(output.read_end, 10s);
    EXPECT_TRUE(test::exited_with(test::wait_for_end(child, 10s), 0));
    const std::size_t at = status.find("\n" + name + ":\t");
    if (at == std::string::npos) {
        return "no " + name;
    }
    return status.substr(at + 1, status.find('\n', at + 1) - at - 1);
}

// As when the tests are started from nohup, or as a background job of a
// shell without job control: signals ignored and blocked that the program
// must not inherit.
class IgnoringAndBlockingSignals : public testing::Test {
protected:
    void SetUp() override
    {
        found_interrupt_ = signal(SIGINT, SIG_IGN);
        found_hang_up_ = signal(SIGHUP, SIG_IGN);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        sigaddset(&blocked, SIGUSR1);
        sigprocmask(SIG_BLOCK, &blocked, &found_mask_);
    }

    void TearDown() override
    {
        sigprocmask(SIG_SETMASK, &found_mask_, nullptr);
        signal(SIGHUP, found_hang_up_);
        signal(SIGINT, found_interrupt_);
    }

    sighandler_t found_interrupt_ = SIG_DFL;
    sighandler_t found_hang_up_ = SIG_DFL;
    sigset_t found_mask_{};
};

TEST_F(IgnoringAndBlockingSignals, TheChildStartsWithDefaultActionsAndNoneBlocked)
{
    EXPECT_EQ(own_status_line({}, "SigIgn"), "SigIgn:\t0000000000000000");
    EXPECT_EQ(own_status_line({}, "SigBlk"), "SigBlk:\t0000000000000000");
}

TEST_F(IgnoringAndBlockingSignals, TheChildIgnoresOnlyWhatTheTestAsksFor)
{
    test::ChildSetup setup;
    setup.ignored_signals = {SIGINT, SIGTERM};
    // Bit n - 1 for signal n: SIGINT is 2, SIGTERM 15.
    EXPECT_EQ(own_status_line(setup, "SigIgn"), "SigIgn:\t0000000000004002");
}

TEST(AChildThatCannotBeSetUp, FailsTheStart)
{
    // Far above what the helper opens for itself on the way.
    const int unused = 1000;
    ASSERT_EQ(fcntl(unused, F_GETFD), -1) << "descriptor " << unused << " is open";
    test::ChildSetup setup;
    setup.input = unused;
    EXPECT_THROW(test::start("/bin/true", setup), std::runtime_error);
    EXPECT_THROW(test::start("/nonexistent/program", {}), std::runtime_error);
}

// A test that is killed, or ends without waiting for its child: the child,
// which would wait for a minute, is killed with it. Here the test is a process
// of its own that starts the child, sends its ID and exits.
TEST(AChildOfATestThatEnds, EndsWithIt)
{
    test::Pipe output;
    const pid_t test_process = fork();
    ASSERT_GE(test_process, 0);
    if (test_process == 0) {
        output.close_read_end();
        test::ChildSetup setup;
        setup.arguments = {"60"};
        setup.output = output.write_end;
        try {
            const pid_t child = test::start("/bin/sleep", setup);
            _exit(write(output.write_end, &child, sizeof child) == sizeof child ? 0 : 1);
        } catch (const std::exception&) {
            _exit(1);
        }
    }
    output.close_write_end();
    ASSERT_TRUE(test::exited_with(test::wait_for_end(test_process, 10s), 0));

    pid_t child = -1;
    const std::string sent = test::read_all(output.read_end, 10s, sizeof child);
    ASSERT_EQ(sent.size(), sizeof child);
    std::memcpy(&child, sent.data(), sizeof child);
    // The child's output closes as it ends.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(test::read_all(output.read_end, 10s), "");
    if (std::chrono::steady_clock::now() - started >= 10s) {
        ADD_FAILURE() << "the child outlived the test that started it";
        kill(child, SIGKILL);
    }
}

}  // namespace
