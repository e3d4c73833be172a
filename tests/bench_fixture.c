// A program for the benchmark's test, whose cost the test sets run by run. It
// counts its runs in the file COUNTER (the first run is run 1) and takes
// its run's line of the file SCHEDULE, "KIB LOOPS": it touches KIB KiB of
// memory it allocates, spins LOOPS times, and then writes the report
// FIXTURE, with its last byte left out when built with WRONG_REPORT. A run
// that finds no line for itself, or no file, ends with status 3 and says why.
//
// The benchmark runs a program once under callgrind (run 1), once more
// uncounted (run 2) and five times under bench/peak.c (runs 3 to 7), so a
// schedule gives one run's instructions and each run's peak memory.

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kReportSize = 282, kPage = 4096, kLine = 64 };

static int fail(const char* message)
{
    // The status says it failed; a message that cannot be written adds nothing.
    const ssize_t written = write(STDERR_FILENO, message, strlen(message));
    (void)written;
    return 3;
}

// This run's number: one more than the file COUNTER holds, which it then holds.
static unsigned long count_run(void)
{
    char text[kLine] = {0};
    const int file = open(COUNTER, O_RDWR | O_CREAT, 0644);
    if (file < 0 || read(file, text, sizeof text - 1) < 0) {
        return 0;
    }
    const unsigned long run = strtoul(text, NULL, 10) + 1;
    const int length = snprintf(text, sizeof text, "%lu\n", run);
    const int written = pwrite(file, text, (size_t)length, 0) == length;
    return close(file) == 0 && written ? run : 0;
}

int main(void)
{
    const unsigned long run = count_run();
    if (run == 0) {
        return fail("bench_fixture: cannot count the run in " COUNTER "\n");
    }

    static char schedule[kLine * 16];
    const int file = open(SCHEDULE, O_RDONLY);
    const ssize_t length = file < 0 ? -1 : read(file, schedule, sizeof schedule - 1);
    if (length < 0) {
        return fail("bench_fixture: cannot read " SCHEDULE "\n");
    }
    const char* line = schedule;
    for (unsigned long i = 1; i < run && line != NULL; ++i) {
        line = strchr(line, '\n');
        line = line == NULL ? NULL : line + 1;
    }
    if (line == NULL || *line < '0' || *line > '9') {
        return fail("bench_fixture: no line for this run in " SCHEDULE "\n");
    }
    char* end = NULL;
    const unsigned long kib = strtoul(line, &end, 10);
    const unsigned long loops = strtoul(end, NULL, 10);

    volatile char* memory = malloc(kib * 1024 + 1);
    if (memory == NULL) {
        return fail("bench_fixture: out of memory\n");
    }
    for (unsigned long at = 0; at < kib * 1024; at += kPage) {
        memory[at] = 1;
    }
    for (volatile unsigned long i = 0; i < loops; ++i) {
    }

    char report[kReportSize + 1];
    const int fixture = open(FIXTURE, O_RDONLY);
    if (fixture < 0 || read(fixture, report, sizeof report) != kReportSize) {
        return fail("bench_fixture: cannot read the report " FIXTURE "\n");
    }
#ifdef WRONG_REPORT
    const size_t size = kReportSize - 1;
#else
    const size_t size = kReportSize;
#endif
    return write(STDOUT_FILENO, report, size) == (ssize_t)size ? 0 : 1;
}
