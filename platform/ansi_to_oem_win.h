#pragma once

namespace platform {

// The Windows conversion's own path for a system that is not set for Russian:
// the NUL-terminated text `ansi` decoded from Windows-1251 and encoded in code
// page 866 by the system's code page conversions, named explicitly, one byte
// for each byte, written with its terminating NUL to `oem`. On a system set
// for Russian it gives what CharToOemA gives there; ansi_to_oem uses
// CharToOemA itself on such a system. The text goes in blocks; where the
// system cannot convert one, its bytes below 0x80, which both code pages
// share, stay as they are and every other becomes '?'.
void windows_1251_to_866(const char* ansi, char* oem);

}  // namespace platform
