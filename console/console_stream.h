#pragma once

#include <streambuf>

#include "platform/standard_output.h"

// The stream buffer std::cout writes through while one of these lives: it
// holds what the report's statements write until the stream is flushed or the
// buffer is full, then hands it to the platform's standard output in the form
// that the console shows (platform/standard_output.h). std::cout's own buffer
// is put back when it ends.
class ConsoleStream final : public std::streambuf {
public:
    ConsoleStream();
    ~ConsoleStream() override;
    ConsoleStream(const ConsoleStream&) = delete;
    ConsoleStream& operator=(const ConsoleStream&) = delete;
    ConsoleStream(ConsoleStream&&) = delete;
    ConsoleStream& operator=(ConsoleStream&&) = delete;

    // The errno of the write that failed, 0 while none has. After a failure
    // std::cout's state is bad and nothing more is written.
    [[nodiscard]] int error() const
    {
        return error_;
    }

protected:
    int_type overflow(int_type byte) override;
    int sync() override;

private:
    bool hand_on();

    char pending_[128]{};
    const platform::OutputForm form_;
    std::streambuf* const found_;
    int error_ = 0;
};
