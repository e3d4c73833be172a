#pragma once

namespace platform {

// Waits for one key press on the console and returns when it has come. The
// key is not echoed and is discarded.
//
// When standard input is the console or a terminal, it waits for one key: on
// Windows with _getch; elsewhere with echo and line editing off, the
// terminal's settings restored afterwards, and restored too before a signal
// ends or stops the program during the wait; after a stop, SIGCONT switches
// them again. Otherwise it reads one byte of standard input, end of input or
// an error ending the wait too.
void wait_for_key();

}  // namespace platform
