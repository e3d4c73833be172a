#pragma once

namespace platform {

// Waits for one key press on the console and returns when it has come. The
// key is not echoed and is discarded.
//
// On Windows this is _getch. Elsewhere it reads standard input: at a terminal,
// one key with echo and line editing off, the terminal's settings restored
// afterwards; otherwise one byte, end of input or an error ending the wait too.
void wait_for_key();

}  // namespace platform
