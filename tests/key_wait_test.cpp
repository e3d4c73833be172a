// The key wait at a terminal: the built program run with a pseudo-terminal as
// its standard input and controlling terminal, as a shell runs it, and a pipe
// as its standard output, so that the report's bytes stay exact.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "report_fixture.h"
#include "terminal.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

const std::string kProgram = VECTOR_DEMO_PATH;

using test::same_settings;

// The signal's name without its SIG, as the tests are named.
std::string signal_name(int signal_number)
{
    if (signal_number >= SIGRTMIN) {
        return "RTMIN_plus_" + std::to_string(signal_number - SIGRTMIN);
    }
    return sigabbrev_np(signal_number);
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

    // Starts the program with the terminal as its controlling terminal and
    // returns once its report is in.
    void start_and_read_report_only(const std::vector<int>& ignored_signals = {})
    {
        test::ChildSetup setup = new_run();
        setup.input_is_controlling_terminal = true;
        setup.ignored_signals = ignored_signals;
        start_and_read_report_only(setup);
    }

    // Starts the program as set up for a new run and returns once its report
    // is in.
    void start_and_read_report_only(const test::ChildSetup& setup)
    {
        child_ = test::start(program_, setup);
        ended_ = false;
        read_report();
    }

    // Starts the program and returns once its report is in and it waits.
    void start_and_read_report(const std::vector<int>& ignored_signals = {})
    {
        ASSERT_NO_FATAL_FAILURE(start_and_read_report_only(ignored_signals));
        ASSERT_TRUE(waits_with_echo_off()) << "the terminal was never switched for the wait";
    }

    // The program's standard streams for a new run: the terminal as its input,
    // new pipes for its report and its errors.
    test::ChildSetup new_run()
    {
        report_.emplace();
        errors_.emplace();
        test::ChildSetup setup;
        setup.input = terminal_;
        setup.output = report_->write_end;
        setup.errors = errors_->write_end;
        return setup;
    }

    // Once the program has its copies of the pipes' write ends.
    void read_report()
    {
        report_->close_write_end();
        errors_->close_write_end();
        // The whole report arrives before the wait begins.
        const std::string report = test::expected_report();
        ASSERT_EQ(test::read_all(report_->read_end, 10s, report.size()), report);
    }

    // Whether the program has not ended yet; it is left for wait_for_end.
    [[nodiscard]] bool still_waits() const
    {
        siginfo_t state{};
        return waitid(P_PID, static_cast<id_t>(child_), &state, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               state.si_pid == 0;
    }

    // How the program ended, for a test that finds it ended too soon.
    [[nodiscard]] std::string how_it_ended() const
    {
        siginfo_t state{};
        if (waitid(P_PID, static_cast<id_t>(child_), &state, WEXITED | WNOHANG | WNOWAIT) != 0) {
            return std::string(": waitid failed: ") + std::strerror(errno);
        }
        if (state.si_pid == 0) {
            return ": it has not ended";
        }
        if (state.si_code == CLD_EXITED) {
            return ": it exited with " + std::to_string(state.si_status);
        }
        return ": it was killed by " + signal_name(state.si_status);
    }

    [[nodiscard]] bool waits_with_echo_off() const
    {
        return test::waits_with_echo_off(terminal_);
    }

    std::optional<int> wait_for_end(rusage* usage = nullptr)
    {
        ended_ = true;
        return test::wait_for_end(child_, 10s, usage);
    }

    // The key ends the run with status 0, unechoed, the terminal as found.
    void expect_key_to_end_the_run(const std::string& key = "k")
    {
        ASSERT_EQ(write(keyboard_, key.data(), key.size()), static_cast<ssize_t>(key.size()));
        const std::optional<int> status = next_status();
        ASSERT_TRUE(status) << "the key did not end the wait";
        EXPECT_TRUE(test::exited_with(status, 0)) << "wait status " << *status;
        expect_terminal_as_found();
    }

    // The program's next wait status: here, once it has ended.
    virtual std::optional<int> next_status()
    {
        return wait_for_end();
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
        EXPECT_EQ(test::program_errors(test::read_all(errors_->read_end, 1s)), "");
    }

    std::string program_ = kProgram;
    int keyboard_ = -1;  // the master side, where a terminal emulator types
    int terminal_ = -1;  // the slave side, the program's standard input
    termios found_{};
    // The program's standard output and errors, new for each run.
    std::optional<test::Pipe> report_;
    std::optional<test::Pipe> errors_;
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
    ASSERT_NO_FATAL_FAILURE(start_and_read_report());
    expect_key_to_end_the_run(GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AnyKey,
    testing::Values(Key{"Letter", "q"}, Key{"Enter", "\r"}, Key{"Backspace", "\x7F"},
                    Key{"EscapeAlone", "\x1B"}, Key{"CtrlC", "\x03"}, Key{"CtrlZ", "\x1A"},
                    Key{"CtrlBackslash", "\x1C"}, Key{"CtrlS", "\x13"}, Key{"CtrlD", "\x04"},
                    Key{"ArrowUp", "\x1B[A"}, Key{"F5", "\x1B[15~"},
                    Key{"CyrillicLetterInUtf8", "\xD0\xAF"}),
    [](const testing::TestParamInfo<Key>& param) { return std::string(param.param.name); });

// Non-blocking input the program cannot read from yet: it sleeps until the key
// comes rather than trying again and again.
TEST_F(AtATerminal, NonBlockingInputStillWaitsIdleAndKeepsItsFlags)
{
    const int found_flags = fcntl(terminal_, F_GETFL);
    ASSERT_EQ(fcntl(terminal_, F_SETFL, found_flags | O_NONBLOCK), 0);

    ASSERT_NO_FATAL_FAILURE(start_and_read_report());
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(still_waits()) << "ended without a key" << how_it_ended();

    ASSERT_EQ(write(keyboard_, "k", 1), 1);
    rusage usage{};
    const std::optional<int> ended = wait_for_end(&usage);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(test::exited_with(ended, 0)) << "wait status " << *ended;
    // The whole run, start-up included, takes a few milliseconds of processor
    // time (a little more under the sanitizers); trying again for a second
    // takes all of it.
    EXPECT_LT(test::processor_seconds(usage), 0.25) << "the wait kept the processor busy";
    EXPECT_EQ(fcntl(terminal_, F_GETFL), found_flags | O_NONBLOCK);
    expect_terminal_as_found();
}

// Typed ahead while the report was written: the wait does not throw it away.
TEST_F(AtATerminal, AKeyTypedBeforeTheWaitEndsItAtOnce)
{
    ASSERT_EQ(write(keyboard_, "q", 1), 1);
    // A terminal echoes what is typed ahead as it comes, as it would here.
    ASSERT_EQ(test::read_all(keyboard_, 1s, 1), "q");

    start_and_read_report_only();
    const std::optional<int> status = wait_for_end();
    ASSERT_TRUE(status) << "the key typed ahead was lost: the program still waited";
    EXPECT_TRUE(test::exited_with(status, 0)) << "wait status " << *status;
    expect_terminal_as_found();
}

// A SIGCONT as the wait takes the terminal's settings, before it has them:
// its handler does not run then, and so cannot take the single-key settings
// for the found ones, which the key would then leave the terminal in.
TEST_F(AtATerminal, AContinueSignalAsTheSettingsAreTakenLeavesThemAsFound)
{
    program_ = VECTOR_DEMO_CONTINUE_IN_TCGETATTR_PATH;
    ASSERT_NO_FATAL_FAILURE(start_and_read_report());
    expect_key_to_end_the_run();
}

// vector_demo </dev/pts/N: standard input is a terminal, but not the
// program's controlling terminal, where job control does not apply. The
// program has it as its own all the same and waits for one key.
TEST_F(AtATerminal, NotTheControllingTerminalStillWaitsForOneKey)
{
    // In the test's session, with whatever controlling terminal it has.
    ASSERT_NO_FATAL_FAILURE(start_and_read_report_only(new_run()));
    ASSERT_TRUE(waits_with_echo_off()) << "the wait kept echo on";
    termios waiting{};
    ASSERT_EQ(tcgetattr(terminal_, &waiting), 0);
    EXPECT_EQ(waiting.c_lflag & ICANON, 0U) << "the wait kept line editing on";
    expect_key_to_end_the_run();
}

class EndingSignal : public AtATerminal, public testing::WithParamInterface<int> {};

TEST_P(EndingSignal, RestoresTheTerminalAndEndsByThatSignal)
{
    ASSERT_NO_FATAL_FAILURE(start_and_read_report());
    const int sent = kill(child_, GetParam());
    if (sent != 0 && errno == EINVAL && test::emulated()) {
        GTEST_SKIP() << "qemu-user has no host signal to carry signal " << GetParam()
                     << " to the program";
    }
    ASSERT_EQ(sent, 0);

    const std::optional<int> status = wait_for_end();
    ASSERT_TRUE(status) << "the signal did not end the program";
    ASSERT_TRUE(WIFSIGNALED(*status)) << "wait status " << *status;
    EXPECT_EQ(WTERMSIG(*status), GetParam());
    expect_terminal_as_found();
}

// Every signal a process can catch whose default action ends it: all of them
// but those that stop or continue it, those ignored by default, SIGKILL and
// the numbers between the standard and the real-time signals that glibc keeps
// for itself. Under AddressSanitizer too, with no options of the sanitize
// build's own: during the wait the program's handlers of SIGSEGV, SIGBUS and
// SIGFPE take the place of the sanitizer's, and put them back after it.
std::vector<int> catchable_ending_signals()
{
    const int not_ending[] = {SIGKILL, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU,
                              SIGCONT, SIGCHLD, SIGURG,  SIGWINCH};
    std::vector<int> ending;
    for (int signal_number = 1; signal_number <= SIGRTMAX; ++signal_number) {
        const bool kept_by_glibc = signal_number > 31 && signal_number < SIGRTMIN;
        if (!kept_by_glibc && std::find(std::begin(not_ending), std::end(not_ending),
                                        signal_number) == std::end(not_ending)) {
            ending.push_back(signal_number);
        }
    }
    return ending;
}

INSTANTIATE_TEST_SUITE_P(FromAnotherProcess, EndingSignal,
                         testing::ValuesIn(catchable_ending_signals()),
                         [](const testing::TestParamInfo<int>& param) {
                             return signal_name(param.param);
                         });

// Whoever started the program with these ignored wants them so: they neither
// end the wait nor change how it ends.
TEST_F(AtATerminal, SignalsIgnoredAtStartStayIgnored)
{
    start_and_read_report({SIGINT, SIGTERM});
    ASSERT_EQ(kill(child_, SIGINT), 0);
    ASSERT_EQ(kill(child_, SIGTERM), 0);
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(still_waits()) << "an ignored signal ended the wait" << how_it_ended();
    expect_key_to_end_the_run();
}

// LeakSanitizer's check as a sanitized program exits stops the program's
// threads, and a SIGCONT that comes then can keep it from ever finishing; the
// programs started while this lives run without it. It changes nothing for a
// program built without the sanitizers.
class LeakCheckOff {
public:
    LeakCheckOff()
    {
        const char* found = std::getenv("ASAN_OPTIONS");
        found_ = found == nullptr ? std::nullopt : std::optional<std::string>(found);
        const std::string off = "detect_leaks=0";
        setenv("ASAN_OPTIONS",
               found_ && !found_->empty() ? (*found_ + ":" + off).c_str() : off.c_str(), 1);
    }
    ~LeakCheckOff()
    {
        if (found_) {
            setenv("ASAN_OPTIONS", found_->c_str(), 1);
        } else {
            unsetenv("ASAN_OPTIONS");
        }
    }
    LeakCheckOff(const LeakCheckOff&) = delete;
    LeakCheckOff& operator=(const LeakCheckOff&) = delete;

private:
    std::optional<std::string> found_;
};

// SIGCONT switches the terminal for the key again; once the key has ended the
// wait, one that comes while the settings are put back must not switch it
// once more. The signals come as fast as they can to hit that moment.
TEST_F(AtATerminal, ContinueSignalsAsTheWaitEndsLeaveTheTerminalAsFound)
{
    // One run in three or so hits it when the settings and the actions are put
    // back one after the other.
    const LeakCheckOff leak_check_off;
    for (int run = 0; run < 12 && !HasFailure(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_NO_FATAL_FAILURE(start_and_read_report());
        ASSERT_EQ(write(keyboard_, "k", 1), 1);
        // The moment comes within milliseconds of the key.
        const auto flood_ends = std::chrono::steady_clock::now() + 50ms;
        while (std::chrono::steady_clock::now() < flood_ends && still_waits()) {
            kill(child_, SIGCONT);
        }
        const std::optional<int> status = wait_for_end();
        ASSERT_TRUE(status) << "the program did not end";
        EXPECT_TRUE(test::exited_with(status, 0)) << "wait status " << *status;
        expect_terminal_as_found();
    }
}

// The test as a shell with job control runs the program as its job. A process
// group whose members all have their parents in the same group or outside the
// session is orphaned, and the terminal's stop signals do not stop it; so the
// shell is a process of its own, the leader of a session that has the
// terminal as its controlling terminal, with the program its child in a
// process group of its own. The shell tells the test the job's process ID and
// each change of its state (a wait status) on `events`, and takes `fg` ('f')
// and `bg` ('b') from the test on `commands`.
[[noreturn]] void act_as_shell(int terminal, const test::ChildSetup& job_setup, int events,
                               int commands)
{
    // The shell takes the terminal back while it is in the background.
    signal(SIGTTOU, SIG_IGN);
    if (setsid() < 0 || ioctl(terminal, TIOCSCTTY, 0) < 0) {
        _exit(120);
    }
    pid_t job = -1;
    try {
        job = test::start(kProgram, job_setup);
    } catch (const std::exception&) {
        _exit(121);
    }
    // As the job does on its side, whichever of the two comes first.
    setpgid(job, job);
    if (job_setup.foreground_job) {
        tcsetpgrp(terminal, job);
    }
    close(job_setup.output);
    close(job_setup.errors);
    if (write(events, &job, sizeof job) != sizeof job) {
        _exit(122);
    }

    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (;;) {
        pollfd command{commands, POLLIN, 0};
        if (poll(&command, 1, 5) > 0) {
            char what = 0;
            if (read(commands, &what, 1) != 1) {
                kill(job, SIGKILL);  // the test has gone
                _exit(0);
            }
            // fg: the job has the terminal, then goes on; bg: it goes on in
            // the background, the terminal still the shell's.
            if (what == 'f') {
                tcsetpgrp(terminal, job);
            }
            kill(-job, SIGCONT);
        }
        int status = 0;
        if (waitpid(job, &status, WNOHANG | WUNTRACED | WCONTINUED) == job) {
            if (write(events, &status, sizeof status) != sizeof status) {
                _exit(122);
            }
            if (WIFSTOPPED(status)) {
                tcsetpgrp(terminal, getpgrp());
            } else if (!WIFCONTINUED(status)) {
                _exit(0);
            }
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(job, SIGKILL);
            _exit(123);
        }
    }
}

class AsAJob : public AtATerminal {
protected:
    void TearDown() override
    {
        commands_.close_write_end();  // the shell ends, and its job with it
        if (shell_ > 0) {
            test::wait_for_end(shell_, 10s);
        }
        ended_ = true;  // the job is the shell's child, not the test's
        AtATerminal::TearDown();
    }

    // Starts the program as the shell's job, in the foreground or in the
    // background, and returns once its report is in.
    void start_job(bool foreground)
    {
        test::ChildSetup setup = new_run();
        setup.own_process_group = true;
        setup.foreground_job = foreground;
        const pid_t test_process = getpid();
        shell_ = fork();
        ASSERT_GE(shell_, 0);
        if (shell_ == 0) {
            test::die_with(test_process);  // and its job with it
            act_as_shell(terminal_, setup, events_.write_end, commands_.read_end);
        }
        events_.close_write_end();
        commands_.close_read_end();

        const std::string job = test::read_all(events_.read_end, 10s, sizeof child_);
        ASSERT_EQ(job.size(), sizeof child_) << "the shell could not start the job";
        std::memcpy(&child_, job.data(), sizeof child_);
        read_report();
    }

    // The job's next change of state, as the shell saw it.
    [[nodiscard]] std::optional<int> next_event() const
    {
        int status = 0;
        const std::string event = test::read_all(events_.read_end, 10s, sizeof status);
        if (event.size() != sizeof status) {
            return std::nullopt;
        }
        std::memcpy(&status, event.data(), sizeof status);
        return status;
    }

    void fg()
    {
        ASSERT_EQ(write(commands_.write_end, "f", 1), 1);
        const std::optional<int> continued = next_event();
        ASSERT_TRUE(continued && WIFCONTINUED(*continued)) << "fg did not continue the job";
    }

    // The shell's next event: the job stopped, by `signal`.
    void expect_stop_by(int signal) const
    {
        const std::optional<int> stopped = next_event();
        ASSERT_TRUE(stopped && WIFSTOPPED(*stopped)) << "the job did not stop";
        EXPECT_EQ(WSTOPSIG(*stopped), signal);
    }

    // bg: the job goes on in the background, and the next time it reads it
    // stops again, by SIGTTIN.
    void bg_until_it_reads()
    {
        ASSERT_EQ(write(commands_.write_end, "b", 1), 1);
        std::optional<int> event = next_event();
        // The shell may see the job stopped again before it sees it continued.
        if (event && WIFCONTINUED(*event)) {
            event = next_event();
        }
        ASSERT_TRUE(event && WIFSTOPPED(*event)) << "the job did not stop at its read";
        EXPECT_EQ(WSTOPSIG(*event), SIGTTIN);
    }

    // A line typed at the shell's prompt, and echoed as it comes.
    void type_a_line() const
    {
        ASSERT_EQ(write(keyboard_, "ls\r", 3), 3);
        ASSERT_EQ(test::read_all(keyboard_, 10s, 4), "ls\r\n");
    }

    // The typed line is there for the shell still, all of it, and the shell
    // reads it.
    void expect_the_line_unread() const
    {
        int pending = -1;
        ASSERT_EQ(ioctl(terminal_, FIONREAD, &pending), 0);
        EXPECT_EQ(pending, 3) << "the line typed for the shell was not left to it";
        if (pending > 0) {
            EXPECT_EQ(test::read_all(terminal_, 10s, static_cast<std::size_t>(pending)), "ls\n");
        }
    }

    // After fg: single-key mode again, and the key ends the run as usual.
    void expect_a_key_to_end_it()
    {
        ASSERT_TRUE(waits_with_echo_off()) << "the terminal was not switched again after fg";
        expect_key_to_end_the_run();
    }

    std::optional<int> next_status() override
    {
        return next_event();
    }

    [[nodiscard]] bool settings_as_found() const
    {
        termios now{};
        return tcgetattr(terminal_, &now) == 0 && same_settings(now, found_);
    }

    pid_t shell_ = -1;
    test::Pipe events_;
    test::Pipe commands_;
};

class StopSignal : public AsAJob, public testing::WithParamInterface<int> {};

// Stopped and continued twice in one wait: the handler that stopped the job
// once is there for the next stop.
TEST_P(StopSignal, StopsTheJobEachTimeAndFgSwitchesTheTerminalAgain)
{
    ASSERT_NO_FATAL_FAILURE(start_job(true));
    ASSERT_TRUE(waits_with_echo_off()) << "the terminal was never switched for the wait";
    for (int stop = 1; stop <= 2; ++stop) {
        SCOPED_TRACE("stop " + std::to_string(stop));
        ASSERT_EQ(kill(child_, GetParam()), 0);
        ASSERT_NO_FATAL_FAILURE(expect_stop_by(GetParam()));
        if (GetParam() == SIGSTOP) {
            // It cannot be caught: the shell puts its own settings back, as found.
            ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &found_), 0);
        }
        EXPECT_TRUE(settings_as_found()) << "the job stopped with the terminal still switched";

        ASSERT_NO_FATAL_FAILURE(fg());
        ASSERT_TRUE(waits_with_echo_off()) << "the terminal was not switched again after fg";
    }
    expect_key_to_end_the_run();
}

INSTANTIATE_TEST_SUITE_P(FromAnotherProcess, StopSignal,
                         testing::Values(SIGTSTP, SIGTTIN, SIGTTOU, SIGSTOP),
                         [](const testing::TestParamInfo<int>& param) {
                             return signal_name(param.param);
                         });

// A session leader's own process group, as the program is at a terminal here,
// is orphaned: the stop signals are discarded there, and the wait goes on.
class StopSignalInAnOrphanedGroup : public AtATerminal, public testing::WithParamInterface<int> {};

TEST_P(StopSignalInAnOrphanedGroup, LeavesTheWaitAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(start_and_read_report());
    ASSERT_EQ(kill(child_, GetParam()), 0);
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(still_waits()) << "the signal ended the wait" << how_it_ended();
    ASSERT_TRUE(waits_with_echo_off()) << "the terminal was left switched back";
    expect_key_to_end_the_run();
}

INSTANTIATE_TEST_SUITE_P(FromAnotherProcess, StopSignalInAnOrphanedGroup,
                         testing::Values(SIGTSTP, SIGTTIN, SIGTTOU),
                         [](const testing::TestParamInfo<int>& param) {
                             return signal_name(param.param);
                         });

// vector_demo &: the job leaves the terminal to the shell, a line typed ahead
// for the shell included, and stops when it wants to read, then waits for its
// key after fg.
TEST_F(AsAJob, InTheBackgroundStopsAtTheTerminalAndWaitsAfterFg)
{
    ASSERT_NO_FATAL_FAILURE(type_a_line());
    ASSERT_NO_FATAL_FAILURE(start_job(false));
    ASSERT_NO_FATAL_FAILURE(expect_stop_by(SIGTTIN));
    EXPECT_TRUE(settings_as_found()) << "a background job changed the terminal";
    ASSERT_NO_FATAL_FAILURE(expect_the_line_unread());

    ASSERT_NO_FATAL_FAILURE(fg());
    expect_a_key_to_end_it();
}

// Stopped, then bg: the job that had the terminal before goes on without it,
// and stops again at its read, leaving the shell's own settings and a line
// typed for the shell as they are.
TEST_F(AsAJob, AfterBgLeavesTheShellsSettingsAndTypedLineAlone)
{
    ASSERT_NO_FATAL_FAILURE(start_job(true));
    ASSERT_TRUE(waits_with_echo_off()) << "the terminal was never switched for the wait";
    ASSERT_EQ(kill(child_, SIGTSTP), 0);
    ASSERT_NO_FATAL_FAILURE(expect_stop_by(SIGTSTP));
    ASSERT_TRUE(settings_as_found()) << "the job stopped with the terminal still switched";

    // The shell's settings at its prompt differ from those the job found.
    termios shells = found_;
    shells.c_cc[VERASE] = '\b';
    ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &shells), 0);
    ASSERT_NO_FATAL_FAILURE(type_a_line());
    ASSERT_NO_FATAL_FAILURE(bg_until_it_reads());
    termios now{};
    ASSERT_EQ(tcgetattr(terminal_, &now), 0);
    EXPECT_TRUE(same_settings(now, shells)) << "a background job changed the shell's settings";
    ASSERT_NO_FATAL_FAILURE(expect_the_line_unread());

    ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &found_), 0);
    ASSERT_NO_FATAL_FAILURE(fg());
    expect_a_key_to_end_it();
}

}  // namespace
