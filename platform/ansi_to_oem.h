#pragma once

namespace platform {

// Converts the NUL-terminated text `ansi` from the ANSI code page that the
// program's messages are held in, Windows-1251, to the OEM code page of the
// report, 866, and writes it, with its terminating NUL, to `oem`. Both code
// pages are single-byte, so `oem` receives exactly as many bytes as `ansi`
// holds up to and including its NUL.
//
// On Windows this is CharToOemA where the system's own code pages are those
// two, as on a system set for Russian, and the system's conversions named
// with them anywhere else, so the report is the same on every system;
// elsewhere a table of the conversion that CharToOemA performs there.
void ansi_to_oem(const char* ansi, char* oem);

}  // namespace platform
