#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Runs the real game binary and collects what it said.
struct ProcessResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

struct PlimboOptions {
    // Removes DISPLAY and WAYLAND_DISPLAY from the program's environment.
    bool unsetDisplay = false;
    // Set (or replaced) in the program's environment.
    std::vector<std::pair<std::string, std::string>> environment;
    // The program's current directory; the test's own when empty.
    std::string workingDirectory;
    // Runs the program as the unprivileged user kUnprivilegedUser when the tests run as root, so
    // that file permissions bind it (they do not bind root); as any other user it runs as that
    // user.
    bool unprivileged = false;
};

inline constexpr unsigned kUnprivilegedUser = 65534;

// Runs build/game/plimbo with the arguments. Arguments are passed as an argv array, never
// through a shell.
ProcessResult runPlimbo(const std::vector<std::string>& arguments, const PlimboOptions& options);
ProcessResult runPlimbo(const std::vector<std::string>& arguments, bool unsetDisplay = false);

// A fresh empty directory under the build tree's test output.
std::string makeTempDir(const std::string& name);

// One line of a --trace run: "frame <n>: <text>".
struct TraceLine {
    uint64_t frame = 0;
    std::string text;
};
// The trace lines of a run's output, in order; other lines are skipped.
std::vector<TraceLine> traceLines(const std::string& output);
// The first trace line whose text starts with `prefix`.
std::optional<TraceLine> findTrace(const std::vector<TraceLine>& lines, const std::string& prefix);

void writeTextFile(const std::string& path, const std::string& text);
// "" when the file cannot be read.
std::string readTextFile(const std::string& path);
std::vector<std::string> readLines(const std::string& path);
