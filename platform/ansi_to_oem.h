#pragma once

namespace platform {

// Converts the NUL-terminated text `ansi` from the system's ANSI code page to
// its OEM code page and writes it, with its terminating NUL, to `oem`. Both
// code pages are single-byte, so `oem` receives exactly as many bytes as
// `ansi` holds up to and including its NUL.
//
// On Windows this is CharToOemA; elsewhere a table of the Windows-1251 to 866
// conversion that CharToOemA performs on a system set for Russian.
void ansi_to_oem(const char* ansi, char* oem);

}  // namespace platform
