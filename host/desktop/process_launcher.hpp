#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

namespace host {

// Starts programs for the desktop hosts (the browser), never through a shell: the argument
// vector reaches the program exactly as given, so no text in it is ever interpreted.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher();
    // Starts argv[0] (found through PATH) with the arguments argv[1...]; does not wait for it.
    // False when the program could not be started.
    virtual bool launch(const std::vector<std::string>& argv) = 0;
};

// The real launcher: posix_spawnp with the standard streams on /dev/null. Finished children are
// reaped on the next launch and when the launcher goes away, so none stays a zombie for long
// and no SIGCHLD handler is needed.
class SpawnProcessLauncher : public ProcessLauncher {
public:
    ~SpawnProcessLauncher() override;

    bool launch(const std::vector<std::string>& argv) override;

    // Reaps the children that have ended; returns how many are still running.
    size_t reapFinished();
    // Waits for every child started so far to end (tests; and the destructor does not wait).
    void waitForAll();

private:
    std::mutex m_mutex;
    std::vector<pid_t> m_children;
};

}  // namespace host
