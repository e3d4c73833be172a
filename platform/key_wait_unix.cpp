#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/key_wait.h"

namespace platform {

namespace {

// The signals whose default action ends the program and which a process can
// catch, those that Linux, the BSDs and macOS all define (ending_signals adds
// the ones that only some systems define). Each gets the terminal its settings
// back before it ends the program.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                                  SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};

// The signals that stop the program at a terminal (SIGSTOP aside, which cannot
// be caught). Each gets the terminal its settings back before the program stops.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// The terminal's settings as the wait found them and as it sets them for the
// key. g_have_settings says that both have been taken: the program has had the
// terminal as a foreground job, and the handlers may put them back or set them.
termios g_found_settings;
termios g_single_key_settings;
volatile sig_atomic_t g_have_settings = 0;

// The actions every signal handled here had before the wait, by number.
struct sigaction g_found_actions[NSIG];

// Whether the program may change the terminal's settings now: it is the
// terminal's foreground job, or the terminal is not its controlling terminal,
// where job control does not apply. A background job leaves the settings to
// the shell, whose they are then.
bool owns_terminal()
{
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground < 0 || foreground == getpgrp();
}

void put_back_found_settings()
{
    if (g_have_settings != 0 && owns_terminal()) {
        // TCSAFLUSH also discards the rest of a key that sends several bytes
        // (an arrow key, a function key, a letter in UTF-8), so the shell
        // reads none.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_found_settings);
    }
}

// Switches the terminal to single-key mode, taking its settings first when
// the program has not had the terminal before. Does nothing while the program
// is a background job: its read then stops it, and SIGCONT brings it here again
// once it is in the foreground.
void switch_to_single_key()
{
    if (!owns_terminal()) {
        return;
    }
    if (g_have_settings == 0) {
        if (tcgetattr(STDIN_FILENO, &g_found_settings) != 0) {
            return;
        }
        termios raw = g_found_settings;
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO);    // the key is not shown
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);  // no line editing: the key comes at once
        raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);    // Ctrl-C, Ctrl-Z, Ctrl-\ arrive as keys
        raw.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);  // Ctrl-V and Ctrl-O arrive as keys
        raw.c_iflag &= ~static_cast<tcflag_t>(IXON);    // Ctrl-S and Ctrl-Q arrive as keys
        raw.c_cc[VMIN] = 1;                             // a read returns with the first byte,
        raw.c_cc[VTIME] = 0;                            // however long it takes to come
        g_single_key_settings = raw;
        g_have_settings = 1;
    }
    // TCSANOW keeps a key pressed while the report was being written, or while
    // the program was stopped.
    tcsetattr(STDIN_FILENO, TCSANOW, &g_single_key_settings);
}

// The handlers do only async-signal-safe work, and each blocks every signal
// handled here while it runs, so that none of them interrupts another.

extern "C" void restore_terminal_and_end(int signal_number)
{
    const int saved_errno = errno;
    put_back_found_settings();
    // SA_RESETHAND has put back the default action. The signal raised again is
    // blocked until this handler returns, and then ends the program, so the
    // parent sees which signal it was.
    raise(signal_number);
    errno = saved_errno;
}

extern "C" void restore_terminal_and_stop(int signal_number)
{
    const int saved_errno = errno;
    put_back_found_settings();

    // Stops by the default action, as the program would without this handler,
    // so that the shell sees which signal stopped it.
    struct sigaction stop = {};
    stop.sa_handler = SIG_DFL;
    struct sigaction this_handler = {};
    sigaction(signal_number, &stop, &this_handler);
    sigset_t only_this;
    sigemptyset(&only_this);
    sigaddset(&only_this, signal_number);
    sigset_t before;
    sigprocmask(SIG_UNBLOCK, &only_this, &before);
    raise(signal_number);

    // Continued, or never stopped: a process group with no parent in the
    // session outside it (a session leader's own, say) is orphaned, and the
    // stop signals are discarded there. Either way the wait goes on, in
    // single-key mode again.
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaction(signal_number, &this_handler, nullptr);
    switch_to_single_key();
    errno = saved_errno;
}

extern "C" void switch_again_on_continue(int /*signal_number*/)
{
    // The shell has put its own settings back while the program was stopped,
    // whether by one of the signals above or by SIGSTOP, which cannot be caught.
    const int saved_errno = errno;
    switch_to_single_key();
    errno = saved_errno;
}

// The signals that end the program: the listed ones, and those that only some
// systems define, where this one does: Linux's SIGSTKFLT and SIGPWR, and the
// real-time signals from SIGRTMIN to SIGRTMAX (glibc gives those two only at
// run time).
sigset_t ending_signals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : kEndingSignals) {
        sigaddset(&set, signal_number);
    }
#ifdef SIGSTKFLT
    sigaddset(&set, SIGSTKFLT);
#endif
#ifdef SIGPWR
    sigaddset(&set, SIGPWR);
#endif
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        sigaddset(&set, signal_number);
    }
#endif
    return set;
}

// Every signal handled during the wait.
sigset_t handled_signals(const sigset_t& ending)
{
    sigset_t set = ending;
    for (const int signal_number : kStopSignals) {
        sigaddset(&set, signal_number);
    }
    sigaddset(&set, SIGCONT);
    return set;
}

// Takes the signal's action as found and installs `handler` in its place,
// unless the program was started with the signal ignored: that stays so.
void handle(int signal_number, void (*handler)(int), int flags, const sigset_t& blocked)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    action.sa_mask = blocked;
    sigaction(signal_number, nullptr, &g_found_actions[signal_number]);
    if (g_found_actions[signal_number].sa_handler != SIG_IGN) {
        sigaction(signal_number, &action, nullptr);
    }
}

void handle_signals_for_the_wait(const sigset_t& ending, const sigset_t& handled)
{
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (sigismember(&ending, signal_number) == 1) {
            handle(signal_number, restore_terminal_and_end, static_cast<int>(SA_RESETHAND),
                   handled);
        }
    }
    // SA_RESTART: a read that a stop and continue interrupted goes on waiting.
    const int restarting = SA_RESTART;
    for (const int signal_number : kStopSignals) {
        handle(signal_number, restore_terminal_and_stop, restarting, handled);
    }
    // SIGCONT continues the program whatever its action; the handler is what
    // gives it the terminal back.
    struct sigaction on_continue = {};
    on_continue.sa_handler = switch_again_on_continue;
    on_continue.sa_flags = restarting;
    on_continue.sa_mask = handled;
    sigaction(SIGCONT, &on_continue, &g_found_actions[SIGCONT]);
}

void put_back_found_signal_actions(const sigset_t& handled)
{
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (sigismember(&handled, signal_number) == 1) {
            sigaction(signal_number, &g_found_actions[signal_number], nullptr);
        }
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
    if (isatty(STDIN_FILENO) == 0) {
        read_one_byte();  // not a terminal: a pipe, a file, /dev/null or closed
        return;
    }

    // The handlers are installed and the terminal switched as one step, and
    // put back as one: no signal comes in between. A SIGCONT between putting
    // back the settings and the actions would otherwise switch the terminal
    // again, and leave it so.
    const sigset_t ending = ending_signals();
    const sigset_t handled = handled_signals(ending);
    sigset_t found_mask;
    sigprocmask(SIG_BLOCK, &handled, &found_mask);
    handle_signals_for_the_wait(ending, handled);
    switch_to_single_key();
    sigprocmask(SIG_SETMASK, &found_mask, nullptr);

    read_one_byte();

    sigprocmask(SIG_BLOCK, &handled, nullptr);
    put_back_found_settings();
    put_back_found_signal_actions(handled);
    sigprocmask(SIG_SETMASK, &found_mask, nullptr);
}

}  // namespace platform
