#include "platform/ansi_to_oem_win.h"

#include <windows.h>

#include <cstring>

#include "platform/ansi_to_oem.h"

namespace platform {

void windows_1251_to_866(const char* ansi, char* oem)
{
    // Both code pages are single-byte, so a block of n bytes is n characters
    // and n bytes again; the terminating NUL goes through with the last block.
    constexpr std::size_t kBlock = 64;
    wchar_t wide[kBlock];
    std::size_t left = std::strlen(ansi) + 1;
    while (left != 0) {
        const int taken = static_cast<int>(left < kBlock ? left : kBlock);
        // Characters that 866 lacks get the system's nearest choice, as
        // CharToOemA gives them.
        const bool converted =
            MultiByteToWideChar(1251, 0, ansi, taken, wide, taken) == taken &&
            WideCharToMultiByte(866, 0, wide, taken, oem, taken, nullptr, nullptr) == taken;
        if (!converted) {
            // A system that cannot convert the block (a code page missing,
            // say) converts none of it. The bytes below 0x80 are the same
            // characters in both code pages, the terminating NUL among them,
            // and stay; every other becomes '?', as a character that 866
            // lacks and has no nearest choice for does.
            for (int at = 0; at < taken; ++at) {
                oem[at] = static_cast<unsigned char>(ansi[at]) < 0x80 ? ansi[at] : '?';
            }
        }
        ansi += taken;
        oem += taken;
        left -= static_cast<std::size_t>(taken);
    }
}

void ansi_to_oem(const char* ansi, char* oem)
{
    // The messages are Windows-1251 and the report is 866 on every system.
    // Where those are the system's own code pages, CharToOemA converts between
    // them, and with valid pointers it always succeeds; anywhere else it would
    // read the messages in another code page and write another.
    if (GetACP() == 1251 && GetOEMCP() == 866) {
        CharToOemA(ansi, oem);
    } else {
        windows_1251_to_866(ansi, oem);
    }
}

}  // namespace platform
