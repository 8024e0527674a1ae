// Loaded into a program with LD_PRELOAD by first_picture: when the program presents its first
// picture, reports how long that took since the launcher started it and how much memory the
// process holds then, and ends the process at once, so teardown is never measured.
//
// The report goes to the file descriptor named by FIRST_PICTURE_FD as one line:
// "<nanoseconds since FIRST_PICTURE_T0_NS> <VmRSS kB> <VmHWM kB>". With FIRST_PICTURE_SMAPS
// set to a file name, the process's memory map (/proc/self/smaps) is copied there too, to see
// where the resident memory is.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long statusKilobytes(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return -1;
    }
    char line[256];
    long value = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return value;
}

void copyFile(const char* from, const char* to)
{
    FILE* in = std::fopen(from, "r");
    FILE* out = in ? std::fopen(to, "w") : nullptr;
    char buffer[65536];
    for (size_t n; out && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        std::fwrite(buffer, 1, n, out);
    }
    if (out) {
        std::fclose(out);
    }
    if (in) {
        std::fclose(in);
    }
}

[[noreturn]] void reportAndExit()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long nowNs = now.tv_sec * 1000000000LL + now.tv_nsec;
    const char* start = std::getenv("FIRST_PICTURE_T0_NS");
    const char* fd = std::getenv("FIRST_PICTURE_FD");
    const long long elapsed = start ? nowNs - std::atoll(start) : -1;
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%lld %ld %ld\n", elapsed,
                                statusKilobytes("VmRSS"), statusKilobytes("VmHWM"));
    if (const char* smaps = std::getenv("FIRST_PICTURE_SMAPS")) {
        copyFile("/proc/self/smaps", smaps);
    }
    if (fd != nullptr && n > 0) {
        [[maybe_unused]] const ssize_t written = write(std::atoi(fd), line, size_t(n));
    }
    _exit(0);
}

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

void SDL_RenderPresent(SDL_Renderer* renderer)
{
    static const auto present = real<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    present(renderer);
    reportAndExit();
}

void SDL_GL_SwapWindow(SDL_Window* window)
{
    static const auto swap = real<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    swap(window);
    reportAndExit();
}

}  // extern "C"
