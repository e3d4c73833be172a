#include "platform/ansi_to_oem.h"
#include "platform/cp1251_to_cp866.h"

namespace platform {

// The program's messages are Windows-1251 and its console is 866, the pair of
// a system set for Russian; this converts as CharToOemA does there.
void ansi_to_oem(const char* ansi, char* oem)
{
    do {
        *oem++ = static_cast<char>(cp1251_to_cp866(static_cast<unsigned char>(*ansi)));
    } while (*ansi++ != '\0');
}

}  // namespace platform
