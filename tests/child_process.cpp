#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <thread>

#include "emulator.h"

namespace test {

namespace {

using Clock = std::chrono::steady_clock;

// What a child that could not become the program tells its parent: the step
// that failed and its errno.
struct SetupFailure {
    int step;
    int error;
};

enum SetupStep {
    kSession,
    kControllingTerminal,
    kProcessGroup,
    kForegroundJob,
    kDescriptor,
    kSignalMask,
    kExec
};
constexpr const char* kSetupSteps[] = {"a session of its own",
                                       "the controlling terminal",
                                       "a process group of its own",
                                       "the terminal's foreground job",
                                       "a descriptor copy",
                                       "the signal mask",
                                       "exec"};

[[noreturn]] void fail_setup(int report, SetupStep step)
{
    const SetupFailure failure{step, errno};
    if (write(report, &failure, sizeof failure) != sizeof failure) {
        _exit(126);  // the parent reads end of input; this status tells instead
    }
    _exit(127);
}

// In the child, after fork: only async-signal-safe calls until exec. A step
// that fails is reported on `report`, which exec closes.
[[noreturn]] void become(const ChildSetup& setup, char* const argv[], int report, pid_t parent)
{
    die_with(parent);
    // Above the standard numbers, where no descriptor below replaces it.
    report = fcntl(report, F_DUPFD_CLOEXEC, 10);
    if (report < 0) {
        _exit(127);
    }
    // Nothing is delivered until exec: a job made the terminal's foreground job
    // from the background is not stopped for it.
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, nullptr);
    if (setup.input_is_controlling_terminal) {
        if (setsid() < 0) {
            fail_setup(report, kSession);
        }
        if (ioctl(setup.input, TIOCSCTTY, 0) < 0) {
            fail_setup(report, kControllingTerminal);
        }
    }
    // As a shell starts a job; the shell does the same on its side, whichever
    // of the two runs first.
    if (setup.own_process_group && setpgid(0, 0) != 0) {
        fail_setup(report, kProcessGroup);
    }
    if (setup.foreground_job && tcsetpgrp(setup.input, getpgrp()) != 0) {
        fail_setup(report, kForegroundJob);
    }
    // As a shell starts a program, whoever started the test: every signal's
    // default action (a reader that goes away ends it by SIGPIPE, SIGINT and
    // SIGTERM end it), unless the test ignores one on purpose, and none blocked.
    // SIGKILL and SIGSTOP cannot be changed. The two that glibc keeps for
    // itself (32 and 33), which its signal() refuses, are set by the system
    // call itself: a program that Debian 12's glibc (2.36) started by
    // posix_spawn, as make starts debian/rules' commands, has them ignored,
    // and so would every child. The kernel's action of all zeros is the
    // default one, with no flags and no mask, in every processor's layout of
    // it (these words hold any); its set of signals is 64 bits.
    const unsigned long long default_action[4] = {};
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        syscall(SYS_rt_sigaction, signal_number, default_action, nullptr, 64 / 8);
    }
    for (const int signal_number : setup.ignored_signals) {
        signal(signal_number, SIG_IGN);
    }
    // Moved above the standard numbers first, so that duplicating one onto
    // its place cannot close another before it is used.
    const int wanted[3] = {setup.input, setup.output, setup.errors};
    int moved[3];
    for (int i = 0; i < 3; ++i) {
        moved[i] = kClosed;
        if (wanted[i] != kClosed) {
            moved[i] = fcntl(wanted[i], F_DUPFD_CLOEXEC, 10);
            if (moved[i] < 0) {
                fail_setup(report, kDescriptor);
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (moved[i] == kClosed) {
            close(i);
        } else if (dup2(moved[i], i) < 0) {
            fail_setup(report, kDescriptor);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    if (sigprocmask(SIG_SETMASK, &none, nullptr) != 0) {
        fail_setup(report, kSignalMask);
    }
    execv(argv[0], argv);
    fail_setup(report, kExec);
}

}  // namespace

bool emulated()
{
    return !kEmulator.empty();
}

std::string program_errors(const std::string& errors)
{
    if (!emulated()) {
        return errors;
    }
    static const std::regex emulator_line(
        "qemu: uncaught target signal [0-9]+ \\([^)\n]*\\) - "
        "core dumped\n");
    return std::regex_replace(errors, emulator_line, "");
}

void die_with(pid_t parent)
{
    // Kept across exec. A parent that ended before the call left the child to
    // another, and no signal would come: getppid tells.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
        _exit(127);
    }
}

pid_t start(const std::string& program, const ChildSetup& setup)
{
    // A program of this build, cross-built, runs under the build's emulator;
    // the system's own, such as /bin/cat, and every program of a native build
    // run as they are.
    std::vector<std::string> words;
    if (program.rfind(kBuildFolder + "/", 0) == 0) {
        words = kEmulator;
    }
    words.push_back(program);
    words.insert(words.end(), setup.arguments.begin(), setup.arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        become(setup, argv.data(), report[1], parent);
    }
    close(report[1]);

    // Nothing comes but end of input once exec has closed the child's end.
    SetupFailure failure{};
    ssize_t got = 0;
    do {
        got = read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got != 0) {
        waitpid(child, nullptr, 0);
        const bool known = got == sizeof failure && failure.step >= 0 &&
                           failure.step < static_cast<int>(std::size(kSetupSteps));
        throw std::runtime_error(
            "the child could not be set up for " + program + ": " +
            (known ? std::string(kSetupSteps[failure.step]) + ": " + std::strerror(failure.error)
                   : std::string("no reason given")));
    }
    return child;
}

std::optional<int> wait_for_end(pid_t child, std::chrono::milliseconds limit, rusage* usage)
{
    const auto deadline = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t ended = wait4(child, &status, WNOHANG, usage);
        if (ended == child) {
            return status;
        }
        if (ended < 0 && errno != EINTR) {
            return std::nullopt;
        }
        if (Clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool waits_in_write(pid_t child, int descriptor, std::chrono::milliseconds limit)
{
    // "running" while it runs; otherwise the call's number and its arguments.
    const std::string path = "/proc/" + std::to_string(child) + "/syscall";
    const long write_call = emulated() ? kHostWriteCall : SYS_write;
    const auto deadline = Clock::now() + limit;
    for (;;) {
        std::ifstream file(path);
        long call = -1;
        unsigned long first_argument = 0;
        if (file >> call >> std::hex >> first_argument && call == write_call &&
            first_argument == static_cast<unsigned long>(descriptor)) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

double processor_seconds(const rusage& usage)
{
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool exited_with(const std::optional<int>& status, int code)
{
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

std::string read_all(int descriptor, std::chrono::milliseconds limit, std::size_t most)
{
    const auto deadline = Clock::now() + limit;
    std::string text;
    while (text.size() < most) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return text;
        }
        pollfd ready{descriptor, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            return text;
        }
        char block[4096];
        const ssize_t got = read(descriptor, block, std::min(sizeof block, most - text.size()));
        if (got <= 0) {
            return text;
        }
        text.append(block, static_cast<std::size_t>(got));
    }
    return text;
}

Pipe::Pipe()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    read_end = ends[0];
    write_end = ends[1];
}

Pipe::~Pipe()
{
    close_read_end();
    close_write_end();
}

void Pipe::close_read_end()
{
    if (read_end >= 0) {
        close(read_end);
        read_end = -1;
    }
}

void Pipe::close_write_end()
{
    if (write_end >= 0) {
        close(write_end);
        write_end = -1;
    }
}

Outcome run(const std::string& program, const std::vector<std::string>& arguments, int input,
            std::chrono::milliseconds limit)
{
    Pipe output;
    Pipe errors;
    ChildSetup setup;
    setup.arguments = arguments;
    setup.input = input;
    setup.output = output.write_end;
    setup.errors = errors.write_end;
    const pid_t child = start(program, setup);
    output.close_write_end();
    errors.close_write_end();

    // The report is far smaller than a pipe holds, so reading one stream to its
    // end before the other cannot stall the child.
    Outcome outcome;
    outcome.output = read_all(output.read_end, limit);
    outcome.errors = read_all(errors.read_end, limit);
    outcome.status = wait_for_end(child, limit);
    return outcome;
}

std::optional<std::string> iconv_program_convert(const std::string& iconv, const std::string& from,
                                                 const std::string& to, const std::string& text)
{
    // The text is far smaller than a pipe holds: it is all there before the
    // program starts.
    Pipe input;
    if (write(input.write_end, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        throw std::runtime_error("cannot write the text for iconv");
    }
    input.close_write_end();
    const Outcome outcome = run(iconv, {"-f", from, "-t", to}, input.read_end);
    if (!exited_with(outcome.status, 0)) {
        return std::nullopt;
    }
    return outcome.output;
}

}  // namespace test
