/*
 * Starts the game binary as a child process with stdout and stderr joined in one pipe, and turns
 * what it writes into results and trace lines for the tests. The constructor spawns the child and
 * keeps the pipe's read end. waitForOutput and finish both pull from that pipe through readSome,
 * so text gathered by one call stays in m_result.output for the next. finish must come last,
 * because it reaps the child and clears m_pid; without it the destructor kills the child.
 */
#include "plimbo_process_support.hpp"

#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

// This process's environment with the options' changes.
std::vector<std::string> childEnvironment(const PlimboOptions& options)
{
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (options.unsetDisplay &&
            (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0)) {
            continue;
        }
        bool replaced = false;
        for (const auto& [name, value] : options.environment) {
            // The "=" belongs to the compared prefix, so an option named "AB" replaces "AB=1" but
            // leaves "ABC=1" alone.
            replaced = replaced || entry.rfind(name + "=", 0) == 0;
        }
        if (!replaced) {
            envStrings.push_back(entry);
        }
    }
    // Added after the filtering, so a DISPLAY given in the options reaches the program even with
    // unsetDisplay.
    for (const auto& [name, value] : options.environment) {
        envStrings.push_back(name + "=" + value);
    }
    return envStrings;
}

// The texts as the null-terminated array of pointers that exec takes; valid while they are.
std::vector<char*> nullTerminated(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& t : texts) {
        pointers.push_back(t.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ProcessResult runPlimbo(const std::vector<std::string>& arguments, bool unsetDisplay)
{
    PlimboOptions options;
    options.unsetDisplay = unsetDisplay;
    return runPlimbo(arguments, options);
}

ProcessResult runPlimbo(const std::vector<std::string>& arguments, const PlimboOptions& options)
{
    return RunningPlimbo(arguments, options).finish();
}

RunningPlimbo::RunningPlimbo(const std::vector<std::string>& arguments,
                             const PlimboOptions& options)
{
    const std::string binary = std::string(PLIMBO_BINARY_DIR) + "/game/plimbo";
    std::vector<std::string> args{binary};
    args.insert(args.end(), arguments.begin(), arguments.end());
    // The argument and environment arrays are built before the fork, since building them allocates
    // memory, which the forked child must not do.
    std::vector<char*> argv = nullTerminated(args);
    std::vector<std::string> envStrings = childEnvironment(options);
    std::vector<char*> envp = nullTerminated(envStrings);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        // m_pid stays -1 on this path, so started() is false and finish() hands back this text
        // with exit code -1.
        m_result.output = std::string("pipe failed: ") + std::strerror(errno);
        return;
    }
    pid_t pid = 0;
    int spawned = 0;
    if (options.unprivileged && ::geteuid() == 0) {
        // posix_spawn cannot change the user: fork, drop to the unprivileged user, exec. Only
        // async-signal-safe calls run in the child.
        pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::dup2(pipeFds[1], STDERR_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            // The order matters: the folder is entered with root's rights, and the groups go
            // before the user because after setuid the process may no longer change them. A
            // failure here exits with 126, a failed exec with 127.
            if ((!options.workingDirectory.empty() &&
                 ::chdir(options.workingDirectory.c_str()) != 0) ||
                ::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedUser) != 0 ||
                ::setuid(kUnprivilegedUser) != 0) {
                ::_exit(126);
            }
            ::execve(binary.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        // Covers a failed fork only; a child that fails later shows up as exit code 126 or 127.
        spawned = pid < 0 ? errno : 0;
    } else {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        if (!options.workingDirectory.empty()) {
            posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
        }
        spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
    }
    // The parent must give up its write end: while it is open the pipe never reports its end, and
    // the loop in finish() would not stop.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        m_result.output = std::string("spawn failed: ") + std::strerror(spawned);
        return;
    }
    m_pid = pid;
    m_output = pipeFds[0];
}

RunningPlimbo::~RunningPlimbo()
{
    // finish() sets m_pid to -1, so a child already reaped is not signalled again under a number
    // the system may have reused.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_output >= 0) {
        close(m_output);
    }
}

bool RunningPlimbo::readSome(int waitMilliseconds)
{
    if (m_output < 0) {
        return false;
    }
    // A closed pipe also wakes poll, through POLLHUP, which is reported without being asked for;
    // the read below then returns 0.
    pollfd ready{m_output, POLLIN, 0};
    if (poll(&ready, 1, waitMilliseconds) <= 0) {
        return true;  // nothing yet (or interrupted): still running
    }
    char buffer[4096];
    const ssize_t n = read(m_output, buffer, sizeof buffer);
    if (n > 0) {
        m_result.output.append(buffer, static_cast<size_t>(n));
        return true;
    }
    // Reached at the end of the pipe and on a read error alike. With m_output at -1, later calls
    // return false at once and the destructor does not close it twice.
    close(m_output);
    m_output = -1;
    return false;
}

bool RunningPlimbo::waitForOutput(const std::string& text, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // Searches everything gathered so far, so text that arrived during an earlier call counts, as
    // does text split over two reads.
    while (m_result.output.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline || !readSome(20)) {
            return m_result.output.find(text) != std::string::npos;
        }
    }
    return true;
}

void RunningPlimbo::sendSignal(int signal)
{
    // The guard is essential: kill with -1 would signal every process the test is allowed to
    // reach.
    if (m_pid > 0) {
        kill(m_pid, signal);
    }
}

ProcessResult RunningPlimbo::finish(std::chrono::milliseconds bound)
{
    if (m_pid <= 0) {
        return m_result;
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // After the kill the loop goes on until the pipe ends, keeping what the program wrote last.
    // Repeated kills hit the same child, as its number stays taken until waitpid.
    while (readSome(50)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(m_pid, SIGKILL);
            m_result.outlived = true;
        }
    }
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    // An exit with 3 gives 3; death by SIGKILL, signal 9, gives 128 + 9 = 137.
    m_result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_result;
}

std::string makeTempDir(const std::string& name)
{
    // CTest runs each test of a fixture as its own process, side by side: the test's own name
    // keeps one from removing the folder another is using.
    std::filesystem::path dir =
        std::filesystem::path(PLIMBO_BINARY_DIR) / "test-output" / "e2e" / name;
    // Null outside a running test, when the folder is just `name`.
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        dir /= std::string(test->test_suite_name()) + "." + test->name();
    }
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::vector<TraceLine> traceLines(const std::string& output)
{
    std::vector<TraceLine> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        const std::string head = "frame ";
        const size_t colon = line.find(": ");
        if (line.rfind(head, 0) != 0 || colon == std::string::npos) {
            continue;
        }
        // For "frame 12: game scene: ready" the first ": " is at 8, so the number is the 2
        // characters from 6, and the text starts at 10 and keeps its own colon.
        const std::string number = line.substr(head.size(), colon - head.size());
        // stoull alone would throw on an empty number and read "12x" as 12.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        lines.push_back({std::stoull(number), line.substr(colon + 2)});
    }
    return lines;
}

std::optional<TraceLine> findTrace(const std::vector<TraceLine>& lines, const std::string& prefix)
{
    for (const TraceLine& line : lines) {
        // rfind from position 0 matches only at the start of the text.
        if (line.text.rfind(prefix, 0) == 0) {
            return line;
        }
    }
    return std::nullopt;
}

void writeTextFile(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // program started next reads it.
    std::ofstream(path, std::ios::binary) << text;
}

std::string readTextFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        // Blank lines are dropped, so an index here need not be the line's position in the file.
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}
