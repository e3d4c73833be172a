// The cost benchmark's memory figure: runs a program and writes its maximum
// resident set size in KiB, as wait4 gives it, the figure of /usr/bin/time -v.
//
// The kernel keeps, across an exec, the larger of the new program's peak and
// that of the process it replaced: the copy of the measuring tool that fork
// made. /usr/bin/time's copy of itself on Debian 13 is larger than a small
// static program's whole run, so there its figure was the tool's, not the
// program's. This tool is a small C program, linked as the floor is, started
// with nothing read or allocated before the fork: its copy stays below the
// floor's own figure, and so below every figure the benchmark takes
// (tests/bench_verdict.sh checks that a program dearer than the floor reads
// dearer).
//
//   peak OUTPUT PROGRAM [ARGUMENT...]
//
// Ends with the program's status (128 and its signal's number where a signal
// ended it); where it cannot run the program, 127, and where it cannot
// measure it, 125, saying why. OUTPUT is written unless a signal ended the
// program.

#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

enum { kCannotMeasure = 125, kCannotRun = 127 };

static int fail(const char* what, const char* program)
{
    fprintf(stderr, "peak: %s %s: %s\n", what, program, strerror(errno));
    return kCannotMeasure;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fputs("usage: peak OUTPUT PROGRAM [ARGUMENT...]\n", stderr);
        return kCannotMeasure;
    }
    const char* output = argv[1];
    const char* program = argv[2];

    const pid_t child = fork();
    if (child < 0) {
        return fail("cannot start", program);
    }
    if (child == 0) {
        execv(program, argv + 2);
        fprintf(stderr, "peak: cannot run %s: %s\n", program, strerror(errno));
        _exit(kCannotRun);
    }

    int status = 0;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) != child) {
        return fail("lost", program);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    FILE* file = fopen(output, "w");
    if (file == NULL) {
        return fail("cannot write the peak memory of", program);
    }
    const int written = fprintf(file, "%ld\n", usage.ru_maxrss) > 0;
    if (fclose(file) != 0 || !written) {
        return fail("cannot write the peak memory of", program);
    }
    return WEXITSTATUS(status);
}
