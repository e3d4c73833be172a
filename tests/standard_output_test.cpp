// Standard output as the platform layer writes it: the code page 866 table
// that the UTF-8 form is made from, held against glibc's iconv; both forms of
// every byte; and the whole report reaching a non-blocking pipe that is full
// when the program starts.

#include <fcntl.h>
#include <iconv.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "child_process.h"
#include "console/console_stream.h"
#include "platform/cp866_to_unicode.h"
#include "platform/standard_output.h"
#include "report_fixture.h"

// This test is linked with --wrap=write: every call of its own code to write,
// the platform layer's among them, comes here. Those to standard output that
// came back short or interrupted are counted, so that a test of how they are
// handled knows that they happened.
std::atomic<int> g_short_or_interrupted_writes{0};

// NOLINTNEXTLINE(bugprone-reserved-identifier): the linker's name for write itself
extern "C" ssize_t __real_write(int descriptor, const void* bytes, std::size_t size);

// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the linker gives write's callers
extern "C" ssize_t __wrap_write(int descriptor, const void* bytes, std::size_t size)
{
    const ssize_t written = __real_write(descriptor, bytes, size);
    if (descriptor == STDOUT_FILENO &&
        (written < 0 ? errno == EINTR : static_cast<std::size_t>(written) < size)) {
        ++g_short_or_interrupted_writes;
    }
    return written;
}

namespace {

using namespace std::chrono_literals;

// `text` converted by glibc's iconv from one character set to another, or
// nothing when iconv cannot convert all of it.
std::optional<std::string> iconv_convert(const char* from, const char* to, const std::string& text)
{
#ifdef VECTOR_DEMO_ICONV_PROGRAM
    return test::iconv_program_convert(VECTOR_DEMO_ICONV_PROGRAM, from, to, text);
#else
    const iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv cannot convert " << from << " to " << to << " here";
        return std::nullopt;
    }
    std::string in = text;
    std::string out(text.size() * 4, '\0');
    char* in_at = in.data();
    char* out_at = out.data();
    std::size_t in_left = in.size();
    std::size_t out_left = out.size();
    const std::size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    if (done == static_cast<std::size_t>(-1) || in_left != 0) {
        return std::nullopt;
    }
    out.resize(out.size() - out_left);
    return out;
#endif
}

TEST(Cp866ToUnicode, EveryByteIsTheCharacterIconvNames)
{
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const std::optional<std::string> utf16 =
            iconv_convert("CP866", "UTF-16BE", std::string(1, static_cast<char>(byte)));
        ASSERT_TRUE(utf16 && utf16->size() == 2) << "byte 0x" << std::hex << byte;
        const auto expected = static_cast<char16_t>(static_cast<unsigned char>((*utf16)[0]) << 8 |
                                                    static_cast<unsigned char>((*utf16)[1]));
        EXPECT_EQ(platform::cp866_to_unicode(static_cast<unsigned char>(byte)), expected)
            << "byte 0x" << std::hex << byte;
    }
}

// Standard output replaced by `descriptor` for the life of one object, and put
// back afterwards; what this process had buffered for it goes out first.
class StandardOutputOnto {
public:
    explicit StandardOutputOnto(int descriptor) : found_(dup(STDOUT_FILENO))
    {
        std::cout.flush();
        std::fflush(stdout);
        dup2(descriptor, STDOUT_FILENO);
    }
    ~StandardOutputOnto()
    {
        dup2(found_, STDOUT_FILENO);
        close(found_);
    }
    StandardOutputOnto(const StandardOutputOnto&) = delete;
    StandardOutputOnto& operator=(const StandardOutputOnto&) = delete;
    StandardOutputOnto(StandardOutputOnto&&) = delete;
    StandardOutputOnto& operator=(StandardOutputOnto&&) = delete;

private:
    const int found_;
};

// What write_standard_output writes for `oem` in `form`, caught on a pipe put
// in the place of standard output for the call.
std::string written(const std::string& oem, platform::OutputForm form)
{
    test::Pipe pipe;
    int error = 0;
    {
        const StandardOutputOnto onto(pipe.write_end);
        error = platform::write_standard_output(oem.data(), oem.size(), form);
    }
    pipe.close_write_end();
    EXPECT_EQ(error, 0);
    return test::read_all(pipe.read_end, 1s);
}

extern "C" void interrupt(int /*signal_number*/) {}

// A slow reader and signals that interrupt the writes (no SA_RESTART): writes
// come back short or fail with EINTR, and the text still arrives whole.
TEST(WriteStandardOutput, GoesOnAfterShortAndInterruptedWrites)
{
    std::string text(std::size_t{64} * 1024, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>('A' + i % 23);
    }
    // A pipe that holds far less than the text: writes wait for the reader,
    // and the signals cut them short.
    test::Pipe pipe;
    ASSERT_EQ(fcntl(pipe.write_end, F_SETPIPE_SZ, 4096), 4096) << "the pipe kept its size";
    struct sigaction action = {};
    action.sa_handler = interrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction found_action = {};
    ASSERT_EQ(sigaction(SIGALRM, &action, &found_action), 0);
    const itimerval every_millisecond{{0, 1000}, {0, 1000}};
    ASSERT_EQ(setitimer(ITIMER_REAL, &every_millisecond, nullptr), 0);

    std::string got;
    std::atomic<bool> written{false};
    std::thread reader([&pipe, &got, &written] {
        // A little at a time, so that the writer keeps finding the pipe full,
        // until the writer is done and the pipe is empty.
        for (;;) {
            std::this_thread::sleep_for(2ms);
            const bool last = written;
            const std::string block = test::read_all(pipe.read_end, 20ms, 1000);
            got += block;
            if (last && block.empty()) {
                return;
            }
        }
    });
    int error = 0;
    g_short_or_interrupted_writes = 0;
    {
        const StandardOutputOnto onto(pipe.write_end);
        error = platform::write_standard_output(text.data(), text.size(),
                                                platform::OutputForm::oem_bytes);
    }
    const int cut_short = g_short_or_interrupted_writes;
    written = true;
    const itimerval stop{};
    setitimer(ITIMER_REAL, &stop, nullptr);
    sigaction(SIGALRM, &found_action, nullptr);
    pipe.close_write_end();
    reader.join();

    EXPECT_EQ(error, 0) << std::strerror(error);
    EXPECT_TRUE(got == text) << got.size() << " bytes of " << text.size() << " came";
    EXPECT_GT(cut_short, 0)
        << "no write was short or interrupted: there was nothing to go on after";
}

TEST(WriteStandardOutput, WritesEveryByteInEitherForm)
{
    std::string all;
    for (int byte = 1; byte <= 0xFF; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(written(all, platform::OutputForm::oem_bytes), all);
    // One, two and three bytes of UTF-8: ASCII, the letters, the box drawing.
    EXPECT_EQ(written(all, platform::OutputForm::characters), iconv_convert("CP866", "UTF-8", all));
}

// std::cout through a console stream: more than its buffer holds between two
// flushes, and what is left at its end, reach standard output in order, and
// std::cout has its own buffer back afterwards.
TEST(ConsoleStream, HandsOnEverythingStdCoutWrites)
{
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text.push_back(static_cast<char>('a' + i % 26));
    }
    std::streambuf* const own = std::cout.rdbuf();
    test::Pipe pipe;
    {
        const StandardOutputOnto onto(pipe.write_end);
        const ConsoleStream console;
        EXPECT_NE(std::cout.rdbuf(), own);
        std::cout << text << std::flush << text;
        EXPECT_TRUE(std::cout.good());
        EXPECT_EQ(console.error(), 0);
    }
    pipe.close_write_end();
    EXPECT_EQ(std::cout.rdbuf(), own);
    EXPECT_EQ(test::read_all(pipe.read_end, 1s), text + text);
}

// Another process left standard output non-blocking, and the pipe is full:
// the program sleeps until its reader takes some, rather than trying again and
// again, and then goes on writing.
TEST(ANonBlockingPipe, FullWhenTheProgramStartsWaitsIdleAndGetsTheWholeReport)
{
    test::Pipe output;
    const int found_flags = fcntl(output.write_end, F_GETFL);
    ASSERT_EQ(fcntl(output.write_end, F_SETFL, found_flags | O_NONBLOCK), 0);
    const int capacity = fcntl(output.write_end, F_GETPIPE_SZ);
    ASSERT_GT(capacity, 100);
    // All but a few bytes: the first line still fits, the rest does not.
    const std::string earlier(static_cast<std::size_t>(capacity) - 20, '.');
    ASSERT_EQ(write(output.write_end, earlier.data(), earlier.size()),
              static_cast<ssize_t>(earlier.size()));

    const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(null_input, 0);
    test::Pipe errors;
    test::ChildSetup setup;
    setup.input = null_input;
    setup.output = output.write_end;
    setup.errors = errors.write_end;
    const pid_t child = test::start(VECTOR_DEMO_PATH, setup);
    close(null_input);
    errors.close_write_end();

    // The reader takes nothing for a second.
    std::this_thread::sleep_for(1s);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WNOHANG), 0)
        << "ended while its output was full: " << test::read_all(errors.read_end, 1s);
    const std::string expected = test::expected_report();
    ASSERT_EQ(expected.size(), 282U);

    output.close_write_end();
    EXPECT_EQ(test::read_all(output.read_end, 10s), earlier + expected);
    rusage usage{};
    const std::optional<int> ended = test::wait_for_end(child, 10s, &usage);
    EXPECT_TRUE(test::exited_with(ended, 0)) << (ended ? *ended : -1);
    EXPECT_EQ(test::read_all(errors.read_end, 1s), "");
    // The whole run takes a few milliseconds of processor time (a little more
    // under the sanitizers); trying again for that second takes all of it.
    EXPECT_LT(test::processor_seconds(usage), 0.25) << "the wait kept the processor busy";
}

}  // namespace
