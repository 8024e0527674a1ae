// first_picture PROGRAM [ARGUMENTS...]
//
// Starts PROGRAM with the first-picture probe preloaded and prints, on one line, the time from
// just before starting it to the return of its first SDL_RenderPresent (or SDL_GL_SwapWindow),
// and its resident memory at that moment:
//
//   first_picture_ms=412.3 rss_kb=104512 peak_rss_kb=104600
//
// The program is ended right after its first picture. Exit status 1 when it ended without
// presenting one.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef FIRST_PICTURE_PROBE
#error "FIRST_PICTURE_PROBE must name the probe library"
#endif

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_picture PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    int report[2];
    if (pipe(report) != 0) {
        std::perror("first_picture: pipe");
        return 1;
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const long long startNs = start.tv_sec * 1000000000LL + start.tv_nsec;

    const pid_t child = fork();
    if (child < 0) {
        std::perror("first_picture: fork");
        return 1;
    }
    if (child == 0) {
        close(report[0]);
        setenv("FIRST_PICTURE_T0_NS", std::to_string(startNs).c_str(), 1);
        setenv("FIRST_PICTURE_FD", std::to_string(report[1]).c_str(), 1);
        setenv("LD_PRELOAD", FIRST_PICTURE_PROBE, 1);
        execvp(argv[1], argv + 1);
        std::perror("first_picture: exec");
        _exit(127);
    }
    close(report[1]);
    std::string line;
    char buffer[256];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) {
        line.append(buffer, size_t(n));
    }
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);

    long long elapsedNs = -1;
    long rss = -1, peak = -1;
    if (std::sscanf(line.c_str(), "%lld %ld %ld", &elapsedNs, &rss, &peak) != 3 || elapsedNs < 0) {
        std::fprintf(stderr, "first_picture: %s ended without presenting a picture\n", argv[1]);
        return 1;
    }
    std::printf("first_picture_ms=%.1f rss_kb=%ld peak_rss_kb=%ld\n", double(elapsedNs) / 1e6, rss,
                peak);
    return 0;
}
