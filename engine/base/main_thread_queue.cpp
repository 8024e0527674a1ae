/*
 * Tasks collect in a vector under a mutex until runPending() swaps out the whole batch and runs
 * it.
 */
#include "engine/base/main_thread_queue.hpp"

#include "engine/base/service_registry.hpp"

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance()
{
    return ServiceRegistry::get<MainThreadQueue>();
}

void MainThreadQueue::post(std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

size_t MainThreadQueue::runPending()
{
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        tasks.swap(m_tasks);
    }
    // The lock is already released here, so a task may call post() or empty() without deadlocking
    // on m_mutex.
    for (auto& task : tasks) {
        task();
    }
    return tasks.size();
}

bool MainThreadQueue::empty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.empty();
}

}  // namespace engine
