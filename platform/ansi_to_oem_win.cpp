#include "platform/ansi_to_oem.h"

#include <windows.h>

namespace platform {

void ansi_to_oem(const char* ansi, char* oem)
{
    // Converts from the system's ANSI code page to its OEM code page; with
    // valid pointers it always succeeds, so its result says nothing.
    CharToOemA(ansi, oem);
}

}  // namespace platform
