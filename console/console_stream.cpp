#include "console/console_stream.h"

#include <iostream>

ConsoleStream::ConsoleStream()
    : form_(platform::standard_output_form()), found_(std::cout.rdbuf(this))
{
    setp(pending_, pending_ + sizeof pending_);
}

ConsoleStream::~ConsoleStream()
{
    // Whatever is still held goes out first; std::cout then writes through its
    // own buffer again, and nothing points at this one once it is gone.
    sync();
    std::cout.rdbuf(found_);
}

ConsoleStream::int_type ConsoleStream::overflow(int_type byte)
{
    if (!hand_on()) {
        return traits_type::eof();
    }
    if (traits_type::eq_int_type(byte, traits_type::eof())) {
        return traits_type::not_eof(byte);
    }
    *pptr() = traits_type::to_char_type(byte);
    pbump(1);
    return byte;
}

int ConsoleStream::sync()
{
    return hand_on() ? 0 : -1;
}

// Hands what is held to standard output and empties the buffer. After a failed
// write nothing more goes out: the report is lost from there on anyway, and
// the first failure's reason is the one to tell.
bool ConsoleStream::hand_on()
{
    const auto held = static_cast<std::size_t>(pptr() - pbase());
    setp(pending_, pending_ + sizeof pending_);
    if (error_ == 0 && held != 0) {
        error_ = platform::write_standard_output(pending_, held, form_);
    }
    return error_ == 0;
}
