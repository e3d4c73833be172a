// The floor of the cost benchmark: the least a program can do to give
// vector_demo's report, its 282 bytes in code page 866 written by one write
// call. The benchmark checks that both programs write the same bytes.

#include <unistd.h>

// The report, line by line; each Russian line's text stands above its bytes.
static const char kReport[] =
    // Размер = 10
    "\x90\xA0\xA7\xAC\xA5\xE0 = 10\n"
    // Исходное содержимое вектора:
    "\x88\xE1\xE5\xAE\xA4\xAD\xAE\xA5 "
    "\xE1\xAE\xA4\xA5\xE0\xA6\xA8\xAC\xAE\xA5 "
    "\xA2\xA5\xAA\xE2\xAE\xE0\xA0:\n"
    "A B C D E F G H I J \n"
    "\n"
    // Размер вектора после вставки = 20
    "\x90\xA0\xA7\xAC\xA5\xE0 "
    "\xA2\xA5\xAA\xE2\xAE\xE0\xA0 "
    "\xAF\xAE\xE1\xAB\xA5 "
    "\xA2\xE1\xE2\xA0\xA2\xAA\xA8 = 20\n"
    // Содержимое вектора после вставки:
    "\x91\xAE\xA4\xA5\xE0\xA6\xA8\xAC\xAE\xA5 "
    "\xA2\xA5\xAA\xE2\xAE\xE0\xA0 "
    "\xAF\xAE\xE1\xAB\xA5 "
    "\xA2\xE1\xE2\xA0\xA2\xAA\xA8:\n"
    "A B X X X X X X X X X X C D E F G H I J \n"
    "\n"
    // Размер вектора после удаления символов = 10
    "\x90\xA0\xA7\xAC\xA5\xE0 "
    "\xA2\xA5\xAA\xE2\xAE\xE0\xA0 "
    "\xAF\xAE\xE1\xAB\xA5 "
    "\xE3\xA4\xA0\xAB\xA5\xAD\xA8\xEF "
    "\xE1\xA8\xAC\xA2\xAE\xAB\xAE\xA2 = 10\n"
    // Содержимое вектора после удаления символов:
    "\x91\xAE\xA4\xA5\xE0\xA6\xA8\xAC\xAE\xA5 "
    "\xA2\xA5\xAA\xE2\xAE\xE0\xA0 "
    "\xAF\xAE\xE1\xAB\xA5 "
    "\xE3\xA4\xA0\xAB\xA5\xAD\xA8\xEF "
    "\xE1\xA8\xAC\xA2\xAE\xAB\xAE\xA2:\n"
    "A B C D E F G H I J \n";

int main(void)
{
    const size_t size = sizeof kReport - 1;  // without the terminating NUL
    return write(STDOUT_FILENO, kReport, size) == (ssize_t)size ? 0 : 1;
}
