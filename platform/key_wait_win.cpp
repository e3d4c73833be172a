#include "platform/key_wait.h"

#include <conio.h>
#include <windows.h>

namespace platform {

void wait_for_key()
{
    // _getch reads the console itself (CONIN$), not standard input: with
    // standard input redirected from a pipe, a file or NUL it would still wait
    // for a key at the console window, and under Wine at the terminal Wine was
    // started from. So it is used only when standard input is the console;
    // GetConsoleMode fails on any other handle, a missing one included.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode)) {
        // One key without echo; which key does not matter.
        _getch();
        return;
    }

    // Not a console: read and discard one byte, waiting for it. End of input,
    // a closed pipe or no standard input at all ends the wait as well.
    char byte = 0;
    DWORD count = 0;
    ReadFile(input, &byte, 1, &count, nullptr);
}

}  // namespace platform
