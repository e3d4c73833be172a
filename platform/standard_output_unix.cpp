#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/cp866_to_unicode.h"
#include "platform/standard_output.h"

namespace platform {

namespace {

// The locale that decides the character set, named as POSIX orders the
// variables: the first of them that is set and not empty.
const char* locale_name()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "";
}

// Whether a locale name, language[_territory][.codeset][@modifier], names the
// codeset UTF-8 (or utf8), in any case. The locale need not be installed: the
// terminal speaks what the name says.
bool names_utf8(const char* locale)
{
    const char* codeset = std::strchr(locale, '.');
    if (codeset == nullptr) {
        return false;
    }
    ++codeset;
    const char* modifier = std::strchr(codeset, '@');
    const std::size_t length =
        modifier == nullptr ? std::strlen(codeset) : static_cast<std::size_t>(modifier - codeset);
    return (length == 5 && strncasecmp(codeset, "UTF-8", 5) == 0) ||
           (length == 4 && strncasecmp(codeset, "utf8", 4) == 0);
}

// Writes all `size` bytes to standard output; 0, or the failed write's errno.
int write_all(const char* bytes, std::size_t size)
{
    while (size != 0) {
        const ssize_t written = write(STDOUT_FILENO, bytes, size);
        if (written >= 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        const int error = errno;
        if (error == EINTR) {
            continue;  // a signal that does not end the program
        }
        if (error != EAGAIN && error != EWOULDBLOCK) {
            return error;
        }
        // Standard output was handed to us non-blocking and is full for now.
        // Its flags are shared with the processes around us, so wait until it
        // can take more instead of changing them.
        pollfd output{STDOUT_FILENO, POLLOUT, 0};
        if (poll(&output, 1, -1) < 0 && errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Appends the UTF-8 form of one code page 866 byte: one byte for ASCII, two
// for the letters and signs below U+0800, three for the box drawing.
char* append_utf8(unsigned char oem, char* out)
{
    const char16_t c = cp866_to_unicode(oem);
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Writes OEM text as UTF-8, a small block at a time.
int write_utf8(const char* oem, std::size_t size)
{
    constexpr std::size_t kBlock = 64;  // OEM bytes converted at a time
    char utf8[kBlock * 3];
    while (size != 0) {
        const std::size_t taken = size < kBlock ? size : kBlock;
        char* end = utf8;
        for (std::size_t i = 0; i < taken; ++i) {
            end = append_utf8(static_cast<unsigned char>(oem[i]), end);
        }
        if (const int error = write_all(utf8, static_cast<std::size_t>(end - utf8))) {
            return error;
        }
        oem += taken;
        size -= taken;
    }
    return 0;
}

}  // namespace

OutputForm standard_output_form()
{
    return isatty(STDOUT_FILENO) == 1 && names_utf8(locale_name()) ? OutputForm::characters
                                                                   : OutputForm::oem_bytes;
}

int write_standard_output(const char* oem, std::size_t size, OutputForm form)
{
    return form == OutputForm::characters ? write_utf8(oem, size) : write_all(oem, size);
}

}  // namespace platform
