#pragma once

// Runs the built program as a child process for the end-to-end tests, with
// its standard streams set up as each test needs, and never waits on it
// without a time limit.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace test {

// What the child's standard descriptors are: kClosed leaves the descriptor
// closed in the child; any other value is a descriptor of the parent's that is
// duplicated onto it.
inline constexpr int kClosed = -1;

struct ChildSetup {
    std::vector<std::string> arguments;  // after the program's own name
    int input = kClosed;
    int output = kClosed;
    int errors = kClosed;
    // Starts the child in a session of its own with `input`, a terminal, as its
    // controlling terminal, as a shell does for a program run at a terminal.
    bool input_is_controlling_terminal = false;
    // Starts the child in a process group of its own in the caller's session,
    // as a shell starts a job; with `foreground_job`, it is made the foreground
    // job of `input`, the caller's controlling terminal, before it runs.
    bool own_process_group = false;
    bool foreground_job = false;
    // The child starts with every signal's default action and none blocked,
    // whatever the caller has; these are ignored instead.
    std::vector<int> ignored_signals;
};

// Whether the programs of this build start through an emulator: a build for
// another processor, run under qemu's user-mode emulator.
bool emulated();

// What the program wrote to its standard errors, `errors`, without the
// emulator's own words there: qemu's line for a signal that ended the program
// with a core dump.
std::string program_errors(const std::string& errors);

// Starts `program` as set up; the caller's descriptors are not changed. Throws
// std::runtime_error when the child cannot be set up or `program` not run.
// The child dies with the caller, however the caller ends: a test that is
// killed leaves nothing running.
pid_t start(const std::string& program, const ChildSetup& setup);

// In a process just forked from `parent` (the process that called fork, by
// its ID taken before the call): has it killed when the thread that forked it
// ends, and ends it at once should `parent` have ended already. Only
// async-signal-safe calls.
void die_with(pid_t parent);

// Waits at most `limit` for the child to end and returns its wait status; a
// child that has not ended by then is killed and nothing is returned. `usage`,
// when given, receives the processor time the child used.
std::optional<int> wait_for_end(pid_t child, std::chrono::milliseconds limit,
                                rusage* usage = nullptr);

// Waits at most `limit` for the child to sleep in a write to `descriptor`, as
// Linux shows its system call in /proc (under an emulator, the host's call
// that it makes for the program); whether it came to that.
bool waits_in_write(pid_t child, int descriptor, std::chrono::milliseconds limit);

// The processor time, user and system, that `usage` counts, in seconds.
double processor_seconds(const rusage& usage);

// Whether the child ended by exiting, with `code`; false for no status at all.
bool exited_with(const std::optional<int>& status, int code);

// Reads `descriptor` until end of input, until `most` bytes have come or
// until `limit` has passed, whichever is first.
std::string read_all(int descriptor, std::chrono::milliseconds limit,
                     std::size_t most = std::string::npos);

// `text` converted from the character set `from` to `to` by the iconv
// program `iconv`, a program of the host's; nothing when it cannot convert all
// of it. For the tests of a cross-build, which find no character set modules
// for the system they run on.
std::optional<std::string> iconv_program_convert(const std::string& iconv, const std::string& from,
                                                 const std::string& to, const std::string& text);

// Both ends of a pipe, closed on destruction unless taken.
struct Pipe {
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void close_read_end();
    void close_write_end();
    int read_end = -1;
    int write_end = -1;
};

// The program run to its end with its output and errors collected.
struct Outcome {
    std::optional<int> status;  // the wait status; empty when it had to be killed
    std::string output;
    std::string errors;
};

// Runs `program` with `input` as its standard input (kClosed for none) and
// pipes for its output and errors, for at most `limit`.
Outcome run(const std::string& program, const std::vector<std::string>& arguments, int input,
            std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace test
