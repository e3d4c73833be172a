#include "console/oem_text.h"

#include <memory>

#include "platform/ansi_to_oem.h"

std::string to_oem(const std::string& text)
{
    const std::size_t length = text.size();

    // The conversion writes the converted text and its terminating NUL, at
    // most one byte more than the input's length. The owner releases the
    // buffer on every way out, when building the result throws too.
    const std::unique_ptr<char[]> buffer(new char[length + 1]);
    platform::ansi_to_oem(text.c_str(), buffer.get());

    // The buffer's text ends at its first NUL, so does the result.
    return {buffer.get()};
}
