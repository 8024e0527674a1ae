#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace engine {

// Counts the HTTP requests and downloads whose results have not yet been handed to the main
// thread's queue: a transfer counts from its submission until its result is posted (or it is
// abandoned). Headless runs wait on it so that a result lands on the same frame in every run.
// Thread-safe.
class PendingTransfers {
public:
    static void begin();
    static void end();
    static size_t count();

    // Blocks until no transfer is pending; each transfer's own timeouts bound the wait. Every
    // `slice` it asks `interrupted` whether to give up. True when none is pending.
    static bool waitUntilNone(const std::function<bool()>& interrupted,
                              std::chrono::milliseconds slice = std::chrono::milliseconds(20));
};

}  // namespace engine
