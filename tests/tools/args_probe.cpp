// Prints its working folder and each argument on a line of its own, in brackets,
// so tests see exactly what a tool was given. With "--flood N" it writes N lines
// instead; with "--cyrillic-866" a line of Cyrillic in code page 866.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--flood") == 0) {
        const long n = std::atol(argv[2]);
        for (long i = 0; i < n; ++i)
            std::printf("src/file%ld.c:%ld:7: warning: something happened here\n", i % 100, i);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--cyrillic-866") == 0) {
        // "Привет" in code page 866
        std::fputs("\x8f\xe0\xa8\xa2\xa5\xe2\n", stdout);
        return 0;
    }
    char folder[4096];
    std::printf("cwd=%s\n", getcwd(folder, sizeof folder) ? folder : "?");
    for (int i = 1; i < argc; ++i)
        std::printf("[%s]\n", argv[i]);
    return 0;
}
