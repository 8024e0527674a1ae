#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work posted from any thread to run on the main thread, between frames.
// The director drains it once at the start of every frame.
class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();

    // Thread-safe. The task runs on the main thread at the next runPending().
    void post(std::function<void()> task);

    // Main thread only. Runs every task posted before the call, in posting order; tasks that
    // those tasks post wait for the next call. Returns how many ran.
    size_t runPending();

    bool empty() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
};

}  // namespace engine
