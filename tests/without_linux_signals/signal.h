// <signal.h> as on a POSIX system that is not Linux: the system's own, without
// Linux's SIGSTKFLT and SIGPWR and without the real-time range that glibc
// gives at run time. Found before the system's by an include path.
#pragma once

#include_next <signal.h>

#undef SIGSTKFLT
#undef SIGPWR
#undef SIGRTMIN
#undef SIGRTMAX
