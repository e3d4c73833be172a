#pragma once

namespace platform {

// The Unicode character that one code page 866 byte stands for. Bytes below
// 0x80 are ASCII; every byte of the upper half stands for a character.
char16_t cp866_to_unicode(unsigned char oem);

}  // namespace platform
