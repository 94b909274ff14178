// Writes N lines of 100 bytes each (file:line:column: message, padded) to standard output.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// Each line is exactly 100 bytes, so the output size is the line count times 100.
int main(int argc, char **argv)
{
    // With no argument ten million lines are written; a non-numeric argument gives 0 from atol, so
    // nothing is written.
    const long lines = argc > 1 ? std::atol(argv[1]) : 10000000;
    // 1 MiB holds 10485 whole lines (1048576 / 100) before a flush is needed.
    static char buffer[1 << 20];
    size_t used = 0;
    for (long i = 0; i < lines; ++i) {
        char *line = buffer + used;
        int n = std::snprintf(line, 101, "src/module%02ld/file%04ld.c:%ld:%ld: warning: unused variable 'x%ld'", i % 97,
                              i % 9973, i % 100000 + 1, i % 80 + 1, i);
        // Pads with spaces up to column 99, which also overwrites the terminating NUL that
        // snprintf left at line + n.
        std::memset(line + n, ' ', size_t(99 - n));
        line[99] = '\n';
        used += 100;
        // Flushes once another line would not fit; with 100-byte lines that happens at used =
        // 1048500.
        if (used + 100 > sizeof buffer) {
            if (write(1, buffer, used) < 0)
                return 1;
            used = 0;
        }
    }
    // Writes the last, partly filled buffer, if any.
    if (used && write(1, buffer, used) < 0)
        return 1;
    return 0;
}
