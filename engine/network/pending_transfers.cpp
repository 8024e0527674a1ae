/*
 * Keeps one process-wide count under a mutex: begin raises it, end lowers it and wakes the
 * waiters, and waitUntilNone sleeps until it reads zero. Each begin needs exactly one end.
 */
#include "engine/network/pending_transfers.hpp"

#include <condition_variable>
#include <mutex>

#include "engine/base/assert.hpp"

namespace engine {
namespace {

struct Counter {
    std::mutex mutex;
    std::condition_variable changed;
    size_t pending = 0;
};

Counter& counter()
{
    static Counter instance;
    return instance;
}

}  // namespace

void PendingTransfers::begin()
{
    std::lock_guard lock(counter().mutex);
    ++counter().pending;
}

void PendingTransfers::end()
{
    Counter& c = counter();
    {
        std::lock_guard lock(c.mutex);
        ENGINE_ASSERT(c.pending > 0, "a transfer ended that never began");
        --c.pending;
    }
    c.changed.notify_all();
}

size_t PendingTransfers::count()
{
    std::lock_guard lock(counter().mutex);
    return counter().pending;
}

bool PendingTransfers::waitUntilNone(const std::function<bool()>& interrupted,
                                     std::chrono::milliseconds slice)
{
    Counter& c = counter();
    std::unique_lock lock(c.mutex);
    while (c.pending > 0) {
        // Gives up the mutex while asleep, so that end can get in; a spurious wake-up only
        // rechecks the count.
        c.changed.wait_for(lock, slice);
        // Runs with the mutex held: `interrupted` must not call PendingTransfers.
        if (c.pending > 0 && interrupted && interrupted()) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
