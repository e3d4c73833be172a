// Linked into a copy of the program, with -Wl,--wrap=tcgetattr, for the key
// wait's test of a SIGCONT that comes as the wait takes the terminal's
// settings: the program's first tcgetattr raises SIGCONT before it reads
// them, at the one moment that a handler run at once would find no settings
// taken and take them itself. The program's own calls only: the C library's
// own uses of tcgetattr, isatty's among them, are not wrapped in a program
// linked against the shared library.

#include <termios.h>

#include <csignal>

// NOLINTNEXTLINE(bugprone-reserved-identifier): the linker's name for tcgetattr itself
extern "C" int __real_tcgetattr(int descriptor, termios* settings);

// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the linker gives tcgetattr's callers
extern "C" int __wrap_tcgetattr(int descriptor, termios* settings)
{
    static bool raised = false;
    if (!raised) {
        raised = true;
        std::raise(SIGCONT);
    }
    return __real_tcgetattr(descriptor, settings);
}
