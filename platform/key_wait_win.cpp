#include "platform/key_wait.h"

#include <conio.h>

namespace platform {

void wait_for_key()
{
    // Reads one key from the console without echo; which key does not matter.
    _getch();
}

}  // namespace platform
