// The key wait at a terminal: the built program run with a pseudo-terminal as
// its standard input and controlling terminal, as a shell runs it, and a pipe
// as its standard output, so that the report's bytes stay exact.

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "child_process.h"
#include "report_fixture.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

const std::string kProgram = VECTOR_DEMO_PATH;

bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// A terminal as a shell leaves it (echo, line editing and signal keys on), with
// the program started on it and its report read.
class AtATerminal : public testing::Test {
protected:
    void SetUp() override
    {
        // SIGQUIT would leave a core file behind.
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);

        ASSERT_EQ(openpty(&keyboard_, &terminal_, nullptr, nullptr, nullptr), 0);
        fcntl(keyboard_, F_SETFD, FD_CLOEXEC);
        fcntl(terminal_, F_SETFD, FD_CLOEXEC);
        ASSERT_EQ(tcgetattr(terminal_, &found_), 0);
        ASSERT_NE(found_.c_lflag & ECHO, 0U);
        ASSERT_NE(found_.c_lflag & ICANON, 0U);
        ASSERT_NE(found_.c_lflag & ISIG, 0U);
    }

    void TearDown() override
    {
        if (child_ > 0 && !ended_) {
            test::wait_for_end(child_, 0ms);
        }
        close(keyboard_);
        close(terminal_);
    }

    // Starts the program and returns once its report is in and it waits.
    void start_and_read_report()
    {
        test::ChildSetup setup;
        setup.input = terminal_;
        setup.output = report_.write_end;
        setup.errors = errors_.write_end;
        setup.input_is_controlling_terminal = true;
        child_ = test::start(kProgram, setup);
        report_.close_write_end();
        errors_.close_write_end();

        // The whole report arrives before the wait begins.
        const std::string report = test::expected_report();
        ASSERT_EQ(test::read_all(report_.read_end, 10s, report.size()), report);
        ASSERT_TRUE(waits_with_echo_off()) << "the terminal was never switched for the wait";
    }

    [[nodiscard]] bool waits_with_echo_off() const
    {
        for (auto waited = 0ms; waited < 10s; waited += 5ms) {
            termios now{};
            tcgetattr(terminal_, &now);
            if ((now.c_lflag & ECHO) == 0) {
                return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    std::optional<int> wait_for_end()
    {
        ended_ = true;
        return test::wait_for_end(child_, 10s);
    }

    void expect_terminal_as_found() const
    {
        termios after{};
        ASSERT_EQ(tcgetattr(terminal_, &after), 0);
        EXPECT_TRUE(same_settings(after, found_)) << "the terminal's settings were changed";

        int pending = -1;
        ASSERT_EQ(ioctl(terminal_, FIONREAD, &pending), 0);
        EXPECT_EQ(pending, 0) << "bytes were left for the shell to read";

        // Whatever the terminal echoed would come back on the keyboard's side.
        EXPECT_EQ(test::read_all(keyboard_, 100ms), "") << "the key was echoed";
        EXPECT_EQ(test::read_all(errors_.read_end, 1s), "");
    }

    int keyboard_ = -1;  // the master side, where a terminal emulator types
    int terminal_ = -1;  // the slave side, the program's standard input
    termios found_{};
    test::Pipe report_;
    test::Pipe errors_;
    pid_t child_ = -1;
    bool ended_ = false;
};

struct Key {
    const char* name;
    std::string bytes;
};

void PrintTo(const Key& key, std::ostream* os)
{
    *os << key.name;
}

class AnyKey : public AtATerminal, public testing::WithParamInterface<Key> {};

TEST_P(AnyKey, EndsTheWaitUnechoedAndLeavesTheTerminalAsFound)
{
    start_and_read_report();
    const std::string& key = GetParam().bytes;
    ASSERT_EQ(write(keyboard_, key.data(), key.size()), static_cast<ssize_t>(key.size()));

    const std::optional<int> status = wait_for_end();
    ASSERT_TRUE(status) << "the key did not end the wait";
    ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    expect_terminal_as_found();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AnyKey,
    testing::Values(Key{"Letter", "q"}, Key{"Enter", "\r"}, Key{"Backspace", "\x7F"},
                    Key{"EscapeAlone", "\x1B"}, Key{"CtrlC", "\x03"}, Key{"CtrlZ", "\x1A"},
                    Key{"CtrlBackslash", "\x1C"}, Key{"CtrlS", "\x13"}, Key{"CtrlD", "\x04"},
                    Key{"ArrowUp", "\x1B[A"}, Key{"F5", "\x1B[15~"},
                    Key{"CyrillicLetterInUtf8", "\xD0\xAF"}),
    [](const testing::TestParamInfo<Key>& param) { return std::string(param.param.name); });

TEST_F(AtATerminal, NonBlockingInputStillWaitsAndKeepsItsFlags)
{
    const int found_flags = fcntl(terminal_, F_GETFL);
    ASSERT_EQ(fcntl(terminal_, F_SETFL, found_flags | O_NONBLOCK), 0);

    start_and_read_report();
    std::this_thread::sleep_for(200ms);
    int status = 0;
    ASSERT_EQ(waitpid(child_, &status, WNOHANG), 0) << "ended without a key";

    ASSERT_EQ(write(keyboard_, "k", 1), 1);
    const std::optional<int> ended = wait_for_end();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(test::exited_with(ended, 0)) << "wait status " << *ended;
    EXPECT_EQ(fcntl(terminal_, F_GETFL), found_flags | O_NONBLOCK);
    expect_terminal_as_found();
}

class EndingSignal : public AtATerminal, public testing::WithParamInterface<int> {};

TEST_P(EndingSignal, RestoresTheTerminalAndEndsByThatSignal)
{
    start_and_read_report();
    ASSERT_EQ(kill(child_, GetParam()), 0);

    const std::optional<int> status = wait_for_end();
    ASSERT_TRUE(status) << "the signal did not end the program";
    ASSERT_TRUE(WIFSIGNALED(*status)) << "wait status " << *status;
    EXPECT_EQ(WTERMSIG(*status), GetParam());
    expect_terminal_as_found();
}

INSTANTIATE_TEST_SUITE_P(FromAnotherProcess, EndingSignal,
                         testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::string(sigabbrev_np(param.param));
                         });

}  // namespace
