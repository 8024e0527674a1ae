#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Runs the real game binary and collects what it said.
struct ProcessResult {
    int exitCode = -1;      // 128 + the signal's number when a signal ended it
    std::string output;     // stdout and stderr together
    bool outlived = false;  // it was still running at the bound and was killed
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

// build/game/plimbo started with the arguments (an argv array, never through a shell), running
// while the test acts on it.
class RunningPlimbo {
public:
    RunningPlimbo(const std::vector<std::string>& arguments, const PlimboOptions& options);
    // Kills and reaps a process that is still running.
    ~RunningPlimbo();
    RunningPlimbo(const RunningPlimbo&) = delete;
    RunningPlimbo& operator=(const RunningPlimbo&) = delete;

    bool started() const { return m_pid > 0; }
    // Reads its output until it holds `text`, it ends or `bound` passes; true when it holds it.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds bound);
    void sendSignal(int signal);
    // Reads its output until it ends and collects its status; one still running after `bound`
    // is killed (and marked outlived). Bounds only keep a broken run from hanging the suite.
    ProcessResult finish(std::chrono::milliseconds bound = std::chrono::minutes(4));

private:
    bool readSome(int waitMilliseconds);  // false at the end of the output

    int m_pid = -1;
    int m_output = -1;
    ProcessResult m_result;
};

// Runs build/game/plimbo with the arguments to its end. Arguments are passed as an argv array,
// never through a shell.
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
