#pragma once

#include <chrono>
#include <functional>

namespace network_test {

// Runs MainThreadQueue::runPending() on the calling thread, as the director does each frame,
// until `done` holds or `bound` has passed. Returns whether `done` came true. The bound only
// keeps a broken test from hanging; no test measures time with it.
bool pumpMainQueueUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds bound = std::chrono::seconds(5));

// Waits, without running anything, until some task waits in the main queue.
bool waitUntilQueued(std::chrono::milliseconds bound = std::chrono::seconds(5));

// Posts a marker and pumps until it has run: everything queued before the call has then run.
bool drainMainQueue();

}  // namespace network_test
