#pragma once

// What the end-to-end tests read off a pseudo-terminal that the program runs
// at: whether its settings are as found, and whether the program has switched
// it for the key.

#include <termios.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace test {

// Whether two sets of a terminal's settings are the same in every field.
inline bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// Waits at most `limit` for the terminal's echo to go off, as the program
// switches it for the key; whether it did. A terminal whose settings cannot
// be read (one hung up, say) has not been switched.
inline bool waits_with_echo_off(int terminal,
                                std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    using namespace std::chrono_literals;
    for (auto waited = 0ms; waited < limit; waited += 5ms) {
        termios now{};
        if (tcgetattr(terminal, &now) == 0 && (now.c_lflag & ECHO) == 0) {
            return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

}  // namespace test
