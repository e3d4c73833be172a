#pragma once

#include <cstddef>

namespace platform {

// How standard output takes the report's OEM text (code page 866).
enum class OutputForm {
    // The bytes as they are: a pipe, a file, a device, or a terminal whose
    // character set is not UTF-8. Saved reports keep their bytes.
    oem_bytes,
    // The characters the bytes stand for, in the console's own terms: a
    // terminal whose locale's character set is UTF-8 gets UTF-8, a Windows
    // console gets wide characters.
    characters,
};

// Decides, once at start, how standard output takes the text. On Linux:
// characters when it is a terminal and the locale (the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty) names the codeset UTF-8 or
// utf8, in any case; on Windows: characters when it is a console.
OutputForm standard_output_form();

// Writes `size` bytes of OEM text to standard output in `form`, all of them:
// a partial write goes on, an interrupted one is retried, and one that would
// block waits until the output can take more. Returns 0 when everything was
// written, otherwise the errno of the write that failed, read at the moment it
// failed.
int write_standard_output(const char* oem, std::size_t size, OutputForm form);

}  // namespace platform
