#pragma once

namespace platform {

// The code page 866 byte that CharToOemA gives for one Windows-1251 byte on a
// system set for Russian: the same character where 866 has it, the system's
// nearest choice (a plain quote for a curly one, '?' for the euro sign, and so
// on) where it has not. Bytes below 0x80 are the same in both code pages.
unsigned char cp1251_to_cp866(unsigned char ansi);

}  // namespace platform
