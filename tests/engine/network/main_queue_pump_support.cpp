/*
 * Lets a test thread stand in for the main thread by polling one shared task queue every
 * millisecond against a steady-clock deadline. One wait runs tasks until a condition holds,
 * another only watches for the queue to fill, and draining is the first wait applied to a posted
 * marker.
 */
#include "main_queue_pump_support.hpp"

#include <memory>
#include <thread>

#include "engine/base/main_thread_queue.hpp"

namespace network_test {

bool pumpMainQueueUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        // Tasks run before `done` is asked, and the deadline is checked last, so even a zero bound
        // gets one full pass.
        engine::MainThreadQueue::getInstance().runPending();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool waitUntilQueued(std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (engine::MainThreadQueue::getInstance().empty()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool drainMainQueue()
{
    // Shared by the marker and the condition: if the pump times out, the marker may still run
    // after this call has returned.
    auto reached = std::make_shared<bool>(false);
    engine::MainThreadQueue::getInstance().post([reached] { *reached = true; });
    return pumpMainQueueUntil([reached] { return *reached; });
}

}  // namespace network_test
