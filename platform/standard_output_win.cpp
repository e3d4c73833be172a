#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/standard_output.h"

namespace platform {

namespace {

// The errno of a write through the runtime that has just failed. A write to a
// pipe whose reader has gone fails with ERROR_NO_DATA (a Windows pipe),
// ERROR_PIPE_NOT_CONNECTED (a Unix pipe under Wine) or ERROR_BROKEN_PIPE, and
// the runtime maps only the last to EPIPE, the others to EINVAL. It keeps the
// system's error of the failed call in _doserrno: all three are EPIPE here.
int failed_write_error()
{
    switch (_doserrno) {
        case ERROR_NO_DATA:
        case ERROR_BROKEN_PIPE:
        case ERROR_PIPE_NOT_CONNECTED:
            return EPIPE;
        default:
            return errno;
    }
}

// Writes all `size` bytes to standard output through the runtime, which in
// text mode writes each line feed as carriage return, line feed, as Windows
// text has it; 0, or the failed write's errno.
int write_bytes(const char* bytes, std::size_t size)
{
    while (size != 0) {
        const unsigned int block = size < 0x4000 ? static_cast<unsigned int>(size) : 0x4000U;
        _doserrno = 0;  // a failure the runtime finds itself names no system error
        const int written = _write(1, bytes, block);
        if (written < 0) {
            return failed_write_error();
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Writes OEM text to the console as characters: decoded from code page 866,
// the code page the report is written in, whatever the system's OEM code page
// or the console's output code page, and written with WriteConsoleW, so the
// console shows the characters themselves.
int write_characters(const char* oem, std::size_t size)
{
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    constexpr std::size_t kBlock = 64;  // bytes decoded at a time
    wchar_t wide[kBlock];
    while (size != 0) {
        const int taken = static_cast<int>(size < kBlock ? size : kBlock);
        // One character for each byte: every byte of 866 stands for one.
        const int decoded = MultiByteToWideChar(866, 0, oem, taken, wide, taken);
        if (decoded <= 0) {
            return EILSEQ;
        }
        for (int at = 0; at < decoded;) {
            DWORD written = 0;
            if (!WriteConsoleW(console, wide + at, static_cast<DWORD>(decoded - at), &written,
                               nullptr) ||
                written == 0) {
                return EIO;
            }
            at += static_cast<int>(written);
        }
        oem += taken;
        size -= static_cast<std::size_t>(taken);
    }
    return 0;
}

}  // namespace

OutputForm standard_output_form()
{
    // GetConsoleMode fails on any handle but a console's: a file, a pipe, NUL
    // or no standard output at all.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) ? OutputForm::characters
                                                                  : OutputForm::oem_bytes;
}

int write_standard_output(const char* oem, std::size_t size, OutputForm form)
{
    return form == OutputForm::characters ? write_characters(oem, size) : write_bytes(oem, size);
}

}  // namespace platform
