#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

#include "platform/key_wait.h"

namespace platform {

namespace {

// The signals by which another process may end the program while it waits.
// Each gets the terminal its settings back before it ends the program.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// The terminal's settings as the wait found them (the signal handler puts them
// back), and the actions the ending signals had before the wait.
termios g_found_settings;
struct sigaction g_found_actions[std::size(kEndingSignals)];

extern "C" void restore_terminal_and_end(int signal_number)
{
    // Only async-signal-safe calls. SA_RESETHAND has already put back the
    // default action, so the signal raised again here ends the program once
    // the handler returns, and the parent sees which signal it was.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_found_settings);
    raise(signal_number);
}

void restore_terminal_on_ending_signals()
{
    struct sigaction action {};
    action.sa_handler = restore_terminal_and_end;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        sigaction(kEndingSignals[i], nullptr, &g_found_actions[i]);
        // A signal that the program was started with ignored stays ignored.
        if (g_found_actions[i].sa_handler != SIG_IGN) {
            sigaction(kEndingSignals[i], &action, nullptr);
        }
    }
}

void put_back_found_signal_actions()
{
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        sigaction(kEndingSignals[i], &g_found_actions[i], nullptr);
    }
}

// Reads and discards one byte of standard input, waiting for it. End of input,
// or an error other than an interruption, ends the wait as well.
void read_one_byte()
{
    for (;;) {
        char byte = 0;
        if (read(STDIN_FILENO, &byte, 1) >= 0) {
            return;  // the byte, or end of input
        }
        if (errno == EINTR) {
            continue;  // a signal that does not end the program
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return;  // closed or unreadable: there is nothing to wait for
        }
        // Standard input was handed to us non-blocking. Its flags are shared
        // with the processes around us, so wait for it to become readable
        // instead of changing them.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, -1) < 0 && errno != EINTR) {
            return;
        }
    }
}

}  // namespace

void wait_for_key()
{
    termios raw{};
    if (tcgetattr(STDIN_FILENO, &raw) != 0) {
        read_one_byte();  // not a terminal: a pipe, a file, /dev/null or closed
        return;
    }
    g_found_settings = raw;
    restore_terminal_on_ending_signals();

    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO);    // the key is not shown
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);  // no line editing: the key comes at once
    raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);    // Ctrl-C, Ctrl-Z, Ctrl-\ arrive as keys
    raw.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);  // Ctrl-V and Ctrl-O arrive as keys
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON);    // Ctrl-S and Ctrl-Q arrive as keys
    raw.c_cc[VMIN] = 1;                             // a read returns with the first byte,
    raw.c_cc[VTIME] = 0;                            // however long it takes to come
    // TCSANOW keeps a key pressed while the report was being written.
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);

    read_one_byte();

    // TCSAFLUSH also discards the rest of a key that sends several bytes (an
    // arrow key, a function key, a letter in UTF-8), so the shell reads none.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_found_settings);
    put_back_found_signal_actions();
}

}  // namespace platform
