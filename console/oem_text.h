#pragma once

#include <string>

// Converts a text held in the system's ANSI code page (Windows-1251 for the
// program's Russian messages) to the console's OEM code page (866), ready to be
// written to a character-mode console.
//
// One byte comes out for each byte that goes in, up to the text's first NUL:
// a NUL inside the text ends the result there. The input is only read. An
// allocation failure leaves the call as std::bad_alloc, with nothing leaked.
std::string to_oem(const std::string& text);
