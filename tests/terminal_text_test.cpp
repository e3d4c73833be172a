// The report as the console shows it: the built program at a pseudo-terminal
// under a table of locale settings, where a UTF-8 locale gets UTF-8 and every
// other gets the code page 866 bytes, and under a UTF-8 locale everywhere but
// a terminal, where the bytes stay 866.

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "report_fixture.h"
#include "terminal.h"

namespace {

using namespace std::chrono_literals;

const std::string kProgram = VECTOR_DEMO_PATH;

// Locale variables and their values.
using Variables = std::vector<std::pair<const char*, const char*>>;

// The locale variables a shell hands down, set in this process for the life of
// one object (and so for the children it starts) and put back afterwards.
class Locale {
public:
    // Each pair names a variable and its value; the variables not named are
    // unset, so that the machine's own locale takes no part.
    explicit Locale(const Variables& settings)
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            found_.emplace_back(name, value == nullptr ? std::optional<std::string>()
                                                       : std::optional<std::string>(value));
            unsetenv(name);
        }
        for (const auto& [name, value] : settings) {
            setenv(name, value, 1);
        }
    }
    ~Locale()
    {
        for (const auto& [name, value] : found_) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }
    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;
    Locale(Locale&&) = delete;
    Locale& operator=(Locale&&) = delete;

private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> found_;
};

// What a terminal shows for a text written to it: its output processing
// writes each line feed as carriage return, line feed.
std::string as_the_terminal_writes_it(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        if (c == '\n') {
            shown += '\r';
        }
        shown += c;
    }
    return shown;
}

struct Setting {
    const char* name;
    Variables variables;
    bool utf8;  // whether the terminal is to get UTF-8, not the 866 bytes
};

void PrintTo(const Setting& setting, std::ostream* os)
{
    *os << setting.name;
}

class AtATerminalUnder : public testing::TestWithParam<Setting> {};

// The program at a terminal, as from an interactive shell: the terminal is its
// standard input, standard output and controlling terminal.
TEST_P(AtATerminalUnder, TheReportComesInTheLocalesCharacterSet)
{
    const Locale locale(GetParam().variables);
    int screen = -1;    // the master side, what a terminal emulator shows
    int terminal = -1;  // the slave side, the program's
    ASSERT_EQ(openpty(&screen, &terminal, nullptr, nullptr, nullptr), 0);
    fcntl(screen, F_SETFD, FD_CLOEXEC);
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
    termios found{};
    ASSERT_EQ(tcgetattr(terminal, &found), 0);

    test::Pipe errors;
    test::ChildSetup setup;
    setup.input = terminal;
    setup.output = terminal;
    setup.errors = errors.write_end;
    setup.input_is_controlling_terminal = true;
    const pid_t child = test::start(kProgram, setup);
    errors.close_write_end();

    const std::string expected = as_the_terminal_writes_it(
        GetParam().utf8 ? test::expected_report_utf8() : test::expected_report());
    EXPECT_EQ(test::read_all(screen, 10s, expected.size()), expected);

    // A key ends the wait once the terminal is switched for it.
    EXPECT_TRUE(test::waits_with_echo_off(terminal))
        << "the terminal was never switched for the wait";
    ASSERT_EQ(write(screen, "k", 1), 1);
    const std::optional<int> status = test::wait_for_end(child, 10s);
    EXPECT_TRUE(test::exited_with(status, 0)) << (status ? *status : -1);
    EXPECT_EQ(test::read_all(errors.read_end, 1s), "");
    termios after{};
    ASSERT_EQ(tcgetattr(terminal, &after), 0);
    EXPECT_TRUE(test::same_settings(after, found)) << "the terminal's settings were not put back";
    EXPECT_EQ(test::read_all(screen, 100ms), "") << "more than the report was shown";
    close(screen);
    close(terminal);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, AtATerminalUnder,
    testing::Values(
        Setting{"CUtf8", {{"LANG", "C.UTF-8"}}, true},
        Setting{"UninstalledLocaleInUtf8", {{"LANG", "en_US.UTF-8"}}, true},
        Setting{"LowerCaseUtf8", {{"LC_ALL", "ru_RU.utf8"}}, true},
        Setting{"UpperCaseUtf8WithoutHyphen", {{"LANG", "en_US.UTF8"}}, true},
        Setting{"MixedCaseUtf8", {{"LC_ALL", "de_DE.Utf-8"}}, true},
        Setting{"CtypeOverLang", {{"LC_CTYPE", "C.UTF-8"}, {"LANG", "C"}}, true},
        Setting{"EmptyLcAllIgnored", {{"LC_ALL", ""}, {"LANG", "C.UTF-8"}}, true},
        Setting{"WithAModifier", {{"LANG", "sr_RS.UTF-8@latin"}}, true},
        Setting{"Unset", {}, false}, Setting{"C", {{"LANG", "C"}}, false},
        Setting{"Posix", {{"LC_ALL", "POSIX"}}, false},
        Setting{"LcAllCOverUtf8Lang", {{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}}, false},
        Setting{"LcAllOverUtf8Ctype", {{"LC_ALL", "ru_RU.CP866"}, {"LC_CTYPE", "C.UTF-8"}}, false},
        Setting{"Ibm866", {{"LANG", "ru_RU.IBM866"}}, false},
        Setting{"OtherCodeset", {{"LANG", "ru_RU.KOI8-R"}}, false},
        Setting{"Utf8OnlyInTheModifier", {{"LANG", "ru_RU@UTF-8"}}, false},
        Setting{"Utf8AsTheLanguage", {{"LANG", "UTF-8"}}, false},
        Setting{"LongerCodeset", {{"LANG", "en_US.UTF-8X"}}, false},
        Setting{"LongerCodesetWithoutHyphen", {{"LANG", "en_US.utf8x"}}, false}),
    [](const testing::TestParamInfo<Setting>& param) { return std::string(param.param.name); });

// Under a UTF-8 locale the report that goes anywhere but a terminal keeps its
// bytes, so that saved reports and scripts are the same under any locale.
TEST(NotATerminalUnderAUtf8Locale, KeepsTheCodePage866Bytes)
{
    const Locale locale(Variables{{"LC_ALL", "C.UTF-8"}});
    const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(null_input, 0);

    const test::Outcome piped = test::run(kProgram, {}, null_input);
    EXPECT_EQ(piped.output, test::expected_report());
    EXPECT_TRUE(test::exited_with(piped.status, 0));

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    test::ChildSetup setup;
    setup.input = null_input;
    setup.output = fileno(file);
    const std::optional<int> status = test::wait_for_end(test::start(kProgram, setup), 10s);
    EXPECT_TRUE(test::exited_with(status, 0));
    ASSERT_EQ(std::fseek(file, 0, SEEK_SET), 0);
    std::string saved;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        saved += static_cast<char>(c);
    }
    std::fclose(file);
    EXPECT_EQ(saved, test::expected_report());
    close(null_input);
}

// A terminal that goes away (its emulator closed) while the report is written
// takes no more output: the program says why, as for any output it cannot
// write, in either form. The terminal's output is stopped (as by Ctrl-S), so
// that the program finds a terminal, takes the form its locale names, and
// sleeps in its first write until the terminal is gone.
TEST(AHungUpTerminal, EndsTheProgramWithTheReason)
{
    for (const char* locale_name : {"C", "C.UTF-8"}) {
        const Locale locale(Variables{{"LC_ALL", locale_name}});
        int screen = -1;
        int terminal = -1;
        ASSERT_EQ(openpty(&screen, &terminal, nullptr, nullptr, nullptr), 0);
        fcntl(screen, F_SETFD, FD_CLOEXEC);
        fcntl(terminal, F_SETFD, FD_CLOEXEC);
        ASSERT_EQ(tcflow(terminal, TCOOFF), 0);

        test::Pipe input;
        test::Pipe errors;
        test::ChildSetup setup;
        setup.input = input.read_end;  // open and silent: no waiting for it
        setup.output = terminal;
        setup.errors = errors.write_end;
        const pid_t child = test::start(kProgram, setup);
        errors.close_write_end();
        close(terminal);
        EXPECT_TRUE(test::waits_in_write(child, STDOUT_FILENO, 10s))
            << locale_name << ": the program never came to write to the stopped terminal";
        close(screen);

        EXPECT_EQ(test::read_all(errors.read_end, 10s),
                  "vector_demo: cannot write the report: Input/output error\n")
            << locale_name;
        const std::optional<int> status = test::wait_for_end(child, 10s);
        EXPECT_TRUE(test::exited_with(status, 1)) << locale_name;
    }
}

}  // namespace
