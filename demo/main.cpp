// vector_demo: shows insertion into and erasure from a growable array of
// characters, with its report headings in Russian on a code page 866 console.

#include <cstdint>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "console/console_stream.h"
#include "console/oem_text.h"
#include "platform/key_wait.h"

namespace {

// The report's messages, in Windows-1251 as the program holds them; each
// word's Russian text stands beside its bytes.

// "Размер = "
constexpr char kInitialSize[] = "\xD0\xE0\xE7\xEC\xE5\xF0 = ";  // Размер

// "Исходное содержимое вектора:\n"
constexpr char kInitialContents[] =
    "\xC8\xF1\xF5\xEE\xE4\xED\xEE\xE5 "          // Исходное
    "\xF1\xEE\xE4\xE5\xF0\xE6\xE8\xEC\xEE\xE5 "  // содержимое
    "\xE2\xE5\xEA\xF2\xEE\xF0\xE0:\n";           // вектора

// "Размер вектора после вставки = "
constexpr char kSizeAfterInsertion[] =
    "\xD0\xE0\xE7\xEC\xE5\xF0 "         // Размер
    "\xE2\xE5\xEA\xF2\xEE\xF0\xE0 "     // вектора
    "\xEF\xEE\xF1\xEB\xE5 "             // после
    "\xE2\xF1\xF2\xE0\xE2\xEA\xE8 = ";  // вставки

// "Содержимое вектора после вставки:\n"
constexpr char kContentsAfterInsertion[] =
    "\xD1\xEE\xE4\xE5\xF0\xE6\xE8\xEC\xEE\xE5 "  // Содержимое
    "\xE2\xE5\xEA\xF2\xEE\xF0\xE0 "              // вектора
    "\xEF\xEE\xF1\xEB\xE5 "                      // после
    "\xE2\xF1\xF2\xE0\xE2\xEA\xE8:\n";           // вставки

// "Размер вектора после удаления символов = "
constexpr char kSizeAfterErasure[] =
    "\xD0\xE0\xE7\xEC\xE5\xF0 "             // Размер
    "\xE2\xE5\xEA\xF2\xEE\xF0\xE0 "         // вектора
    "\xEF\xEE\xF1\xEB\xE5 "                 // после
    "\xF3\xE4\xE0\xEB\xE5\xED\xE8\xFF "     // удаления
    "\xF1\xE8\xEC\xE2\xEE\xEB\xEE\xE2 = ";  // символов

// "Содержимое вектора после удаления символов:\n"
constexpr char kContentsAfterErasure[] =
    "\xD1\xEE\xE4\xE5\xF0\xE6\xE8\xEC\xEE\xE5 "  // Содержимое
    "\xE2\xE5\xEA\xF2\xEE\xF0\xE0 "              // вектора
    "\xEF\xEE\xF1\xEB\xE5 "                      // после
    "\xF3\xE4\xE0\xEB\xE5\xED\xE8\xFF "          // удаления
    "\xF1\xE8\xEC\xE2\xEE\xEB\xEE\xE2:\n";       // символов

// Written after each listed character.
constexpr char kSeparator[] = " ";

// Writes one report: the size line, the heading (its own line feed ends its
// line) and the listing line of every character followed by a separator.
void report(const char* size_message, const char* heading, const std::vector<char>& letters)
{
    const std::vector<char>::size_type size = letters.size();
    std::cout << to_oem(size_message) << size << std::endl;
    std::cout << to_oem(heading);
    // NOLINTNEXTLINE(modernize-loop-convert): the listing counts as the fill does.
    for (std::uint32_t index = 0; index < letters.size(); ++index) {
        std::cout << letters[index] << kSeparator;
    }
    std::cout << std::endl;
}

// The report reaches the console or the program says why it did not: a report
// lost on a full or closed output must not end as a success.
int report_write_failure(int error)
{
    std::cerr << "vector_demo: cannot write the report: " << std::strerror(error) << '\n';
    return 1;
}

}  // namespace

int main()
try {
    // std::cout writes the report through this, in the form the console shows.
    const ConsoleStream console;
    std::vector<char> letters;

    for (std::uint32_t index = 0; index < 10; ++index) {
        // NOLINTNEXTLINE(performance-inefficient-vector-operation): it grows as it is filled.
        letters.push_back(static_cast<char>(0x41 + (index & 0xFFU)));
    }

    report(kInitialSize, kInitialContents, letters);
    std::cout << std::endl;

    const auto insert_at = letters.begin() + 2;
    // GCC 14 at -O3 follows this insertion into libstdc++'s fill of the new
    // characters on a path where the array has no storage, which it has here
    // (ten characters are in it), and reports that fill as out of bounds and
    // as overflowing: only GCC's two reports, and only for this statement.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
    letters.insert(insert_at, 10, 'X');
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

    report(kSizeAfterInsertion, kContentsAfterInsertion, letters);
    std::cout << std::endl;

    const auto erase_from = letters.begin() + 2;
    letters.erase(erase_from, erase_from + 10);

    report(kSizeAfterErasure, kContentsAfterErasure, letters);

    // Every line has been flushed, so a write that failed has set the stream's
    // state; the console stream kept that write's reason when it failed.
    if (!std::cout) {
        return report_write_failure(console.error());
    }

    platform::wait_for_key();
    return 0;
} catch (const std::bad_alloc&) {
    std::cerr << "vector_demo: out of memory\n";
    return 1;
}
