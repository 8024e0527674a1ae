/*
 * Starts programs without waiting for them and keeps their process ids until they are reaped.
 * launch first clears out finished children, then spawns and records the new one; m_mutex guards
 * the list they share.
 */
#include "host/desktop/process_launcher.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace host {

ProcessLauncher::~ProcessLauncher() = default;

SpawnProcessLauncher::~SpawnProcessLauncher()
{
    reapFinished();
}

bool SpawnProcessLauncher::launch(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv[0].empty()) {
        return false;
    }
    // Must run before the lock below is taken: reapFinished locks the same mutex, which is not
    // recursive.
    reapFinished();

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) {
        // The pointers borrow the strings in argv, which outlive the spawn call; posix_spawnp
        // takes non-const pointers and needs the closing null.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return false;
    }
    // The browser's chatter must not mix with the game's own output.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // glibc reports a program that cannot be found or executed here, as an error number.
    if (rc != 0) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_children.push_back(pid);
    return true;
}

size_t SpawnProcessLauncher::reapFinished()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<pid_t> running;
    for (const pid_t pid : m_children) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // Zero means still running. A reaped child, or an error other than an interruption, drops
        // the id from the list.
        if (r == 0 || (r < 0 && errno == EINTR)) {
            running.push_back(pid);
        }
    }
    m_children.swap(running);
    return m_children.size();
}

void SpawnProcessLauncher::waitForAll()
{
    std::vector<pid_t> children;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the list out under the lock lets the blocking waits run without holding it.
        children.swap(m_children);
    }
    for (const pid_t pid : children) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace host
